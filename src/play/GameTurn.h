#pragma once
#include <functional>

namespace orb {

/// One phase of the two-phase turn ring that `GameManager` owns: finishing a phase runs its
/// finish action, which advances the ring.
class GameTurn {
 public:
  /// Which phase a turn is.
  enum class _TurnState { _CreateNewItem = 0, _PuttingDown = 1 };

  /// A new turn is a create phase with no successor and the shared do-nothing finish action.
  GameTurn();

  /// Always false: setting the flag to true clears it before the action runs.
  bool finish() const { return _finish; }
  /// Setting true clears the stored flag, then runs the finish action once; false does nothing.
  void SetFinish(bool value);
  /// Replaces the finish action; an empty callback is treated as "do nothing".
  void SetFinishAction(std::function<void()> action);

  /// Which phase this is.
  _TurnState turnStateKind = _TurnState::_CreateNewItem;
  /// The phase that follows this one; not owned, may be none.
  GameTurn* nextTurn = nullptr;

 private:
  bool _finish = false;
  std::function<void()> finishAction;
};

}  // namespace orb
