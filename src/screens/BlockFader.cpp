/*
 * Runs the two curtain blocks as coroutines. A request stops earlier moves, sets the flags, has
 * Prepare switch the blocks on and size the travel, puts both at their start offsets and starts
 * one task per block. Each task repeats CloseStep or OpenStep, with a wait between, until the step
 * reports arrival. Only the lower block's task carries the end action and clears the flag, while
 * Update parks an opened curtain again once no task runs.
 */
#include "screens/BlockFader.h"

#include <utility>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace orb {
namespace {

float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

void SwitchOn(const Ref<RectTransform>& block) {
  if (RectTransform* b = block.get()) b->gameObject().SetActive(true);
}

void Place(const Ref<RectTransform>& block, Vec2 offset) {
  if (RectTransform* b = block.get()) b->anchoredPosition = offset;
}

}  // namespace

// ---------------------------------------------------------------- requests

void BlockFader::blockFaderIn(std::function<void()> endaction, float dalyTime) {
  StopMoves();
  opened = false;
  // Both flags are set here because an interrupted task never reaches the line that clears its
  // own.
  ining = true;
  outing = false;
  // Must run before the blocks are placed, since it works out y_max and y_min.
  Prepare();
  Place(block_up, {0, y_max});
  Place(block_down, {0, y_min});
  upIn = StartCoroutine(I_Block_up_FaderIn());
  downIn = StartCoroutine(I_Block_down_FaderIn(std::move(endaction), dalyTime));
}

void BlockFader::blockFaderOut(std::function<void()> endaction) {
  StopMoves();
  opened = true;
  ining = false;
  outing = true;
  Prepare();
  Place(block_up, {0, 0});
  Place(block_down, {0, 0});
  upOut = StartCoroutine(I_Block_up_FaderOut());
  downOut = StartCoroutine(I_Block_down_FaderOut(std::move(endaction)));
}

bool BlockFader::Moving() const {
  return IsRunning(upIn) || IsRunning(downIn) || IsRunning(upOut) || IsRunning(downOut);
}

void BlockFader::Update() {
  if (!opened || Moving()) return;
  Canvas* canvas = FaderCanvas.get();
  if (!canvas) return;
  float park = static_cast<float>(canvas->pixelHeight()) * 0.5f + 1;
  // Prepare uses the same formula, so an unchanged height compares exactly equal. A height of 1080
  // gives 541, and the blocks rest one further out at 542 and -542, as after an opening.
  if (park == y_max) return;
  y_max = park;
  y_min = -park;
  Place(block_up, {0, y_max + 1});
  Place(block_down, {0, y_min - 1});
}

void BlockFader::StopMoves() {
  for (TaskId* id : {&upIn, &downIn, &upOut, &downOut}) {
    if (*id) StopCoroutine(*id);
    *id = 0;
  }
}

void BlockFader::Prepare() {
  SwitchOn(block_up);
  SwitchOn(block_down);
  float h = 0;
  if (Canvas* canvas = FaderCanvas.get()) h = static_cast<float>(canvas->pixelHeight());
  y_max = h * 0.5f + 1;
  y_min = -y_max;
}

// ---------------------------------------------------------------- steps

bool BlockFader::CloseStep(RectTransform& block) const {
  Vec2 p = block.anchoredPosition;
  // At rate 0.3 a block at 541 moves to 378.7 in one step. A step that lands within the snap range
  // goes home at once, without another wait.
  if (Distance(p, {0, 0}) > kCloseSnap) {
    p = {Lerp(p.x, 0, posTurnRate), Lerp(p.y, 0, posTurnRate)};
    block.anchoredPosition = p;
    if (Distance(p, {0, 0}) >= kCloseSnap) return true;
  }
  block.anchoredPosition = {0, 0};
  return false;
}

bool BlockFader::OpenStep(RectTransform& block, Vec2 target) const {
  Vec2 p = block.anchoredPosition;
  // From 0 towards 542 the first step covers 0.06 of the gap, about 32.5 units.
  if (Distance(p, target) > kOpenSnap) {
    // Across it moves at half the closing rate, up or down at a fifth: a slow, soft parting.
    p = {Lerp(p.x, target.x, posTurnRate * 0.5f), Lerp(p.y, target.y, posTurnRate / 5)};
    block.anchoredPosition = p;
    if (Distance(p, target) >= kOpenSnap) return true;
  }
  block.anchoredPosition = target;
  return false;
}

// ---------------------------------------------------------------- the four moves

Task BlockFader::I_Block_up_FaderIn() {
  // The reference is read again after each wait, because the block may be destroyed meanwhile.
  while (RectTransform* b = block_up.get()) {
    if (!CloseStep(*b)) break;
    co_await WaitForSeconds(kStepWait);
  }
}

Task BlockFader::I_Block_down_FaderIn(std::function<void()> endaction, float dalyTime) {
  ining = true;
  while (RectTransform* b = block_down.get()) {
    if (!CloseStep(*b)) break;
    co_await WaitForSeconds(kStepWait);
  }
  co_await WaitForSeconds(kEndWait);
  co_await WaitForSeconds(dalyTime);
  if (endaction) endaction();
  ining = false;
}

Task BlockFader::I_Block_up_FaderOut() {
  // Fixed for the whole move; Update corrects the position afterwards if the overlay's height
  // changed on the way.
  const Vec2 target{0, y_max + 1};
  while (RectTransform* b = block_up.get()) {
    if (!OpenStep(*b, target)) break;
    co_await WaitForSeconds(kStepWait);
  }
}

Task BlockFader::I_Block_down_FaderOut(std::function<void()> endaction) {
  outing = true;
  const Vec2 target{0, y_min - 1};
  while (RectTransform* b = block_down.get()) {
    if (!OpenStep(*b, target)) break;
    co_await WaitForSeconds(kStepWait);
  }
  co_await WaitForSeconds(kEndWait);
  if (endaction) endaction();
  outing = false;
}

}  // namespace orb
