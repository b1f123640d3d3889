#include "play/GameTurn.h"

namespace orb {
namespace {

// Every fresh turn shares this one callback, so finishing a turn nobody wired is harmless.
const std::function<void()>& DoNothing() {
  static const std::function<void()> action = [] {};
  return action;
}

}  // namespace

GameTurn::GameTurn() : finishAction(DoNothing()) {}

void GameTurn::SetFinish(bool value) {
  if (!value) return;
  _finish = false;
  // Copy first: the action may rewire this very turn.
  std::function<void()> action = finishAction;
  action();
}

void GameTurn::SetFinishAction(std::function<void()> action) {
  finishAction = action ? std::move(action) : DoNothing();
}

}  // namespace orb
