#pragma once
#include <functional>

#include "platform/core/Engine.h"

namespace orb {

class Canvas;
class RectTransform;

/// The curtain of a scene change: two overlay blocks that slide together to cover the screen and
/// apart to reveal it, each move run by a timed task of its own.
class BlockFader : public Behaviour {
 public:
  /// The overlay that holds the blocks; its height in pixels sizes the travel. Authored.
  Ref<Canvas> FaderCanvas;
  /// The upper block; covers the upper half of the screen at anchored offset (0, 0). Authored.
  Ref<RectTransform> block_up;
  /// The lower block; covers the lower half at (0, 0). Authored.
  Ref<RectTransform> block_down;
  /// The curtain is closing (set until the closing's end action has run).
  bool ining = false;
  /// The curtain is opening (set until the opening's end action has run).
  bool outing = false;

  /// Closes the curtain from just off screen, then runs `endaction` 0.3 s plus `dalyTime` s
  /// (game time) after the lower block has arrived. Stops any move still running, so the end
  /// action of an interrupted move never runs.
  void blockFaderIn(std::function<void()> endaction, float dalyTime);
  /// Opens the curtain from fully closed, then runs `endaction` 0.3 s after the lower block has
  /// left. Stops any move still running.
  void blockFaderOut(std::function<void()> endaction);

  /// The upper block's closing move towards (0, 0).
  Task I_Block_up_FaderIn();
  /// The lower block's closing move; runs `endaction` at its end.
  Task I_Block_down_FaderIn(std::function<void()> endaction, float dalyTime);
  /// The upper block's opening move towards (0, y_max + 1).
  Task I_Block_up_FaderOut();
  /// The lower block's opening move towards (0, y_min - 1); runs `endaction` at its end.
  Task I_Block_down_FaderOut(std::function<void()> endaction);

  /// Offset in overlay pixels at which the upper block is just off screen: half the overlay
  /// height plus 1; 0 until the first move.
  float yMax() const { return y_max; }
  /// Minus yMax(): the same for the lower block.
  float yMin() const { return y_min; }
  /// Whether any of the four moves is still running.
  bool Moving() const;

  /// An opened curtain stays parked just off screen when the overlay's height changes (a window
  /// resized or switched to full screen), instead of showing its edges.
  void Update() override;

  /// A closing block snaps home once within this many overlay units.
  static constexpr float kCloseSnap = 1;
  /// An opening block jumps to its target once within this many overlay units.
  static constexpr float kOpenSnap = 100;
  /// The pause between two steps, in seconds of game time (at most one step per frame).
  static constexpr float kStepWait = 0.01f;
  /// The pause between a block's arrival and its end action, in seconds of game time.
  static constexpr float kEndWait = 0.3f;

 private:
  void StopMoves();
  /// Switches both blocks on and works out y_max and y_min from the overlay's height.
  void Prepare();
  /// One closing step of a block towards (0, 0); true when it must step again after a wait.
  bool CloseStep(RectTransform& block) const;
  /// One opening step of a block towards `target`; true when it must step again after a wait.
  bool OpenStep(RectTransform& block, Vec2 target) const;

  float y_max = 0;
  float y_min = 0;
  /// The fraction of the remaining distance a closing block covers in one step.
  float posTurnRate = 0.3f;
  TaskId upIn = 0, downIn = 0, upOut = 0, downOut = 0;
  bool opened = false;  // the last request was an opening
};

}  // namespace orb
