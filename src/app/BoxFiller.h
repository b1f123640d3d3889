#pragma once

namespace orb {

class Engine;

/// Puts `count` free items of the spawnable sizes (levels 0 to 4 in turn, skin set 0) into the
/// running board's box, six a row from the bottom up: the full box of the benchmarks and of the
/// page's frame-cost hook, so both measure the same board. Each carries an item index of its own
/// at or above 100, so none merges and the count stays; contacts, handlers and the death test
/// still run for every one. Unsettled, they are free bodies that fall through the waiting
/// trigger state into a pile; `settled` makes them solid items at rest in the box at once, so
/// those above the line end the game as a full box does. Returns the items the board holds
/// then, or -1 when no board runs.
int FillBox(Engine& engine, int count, bool settled = false);

}  // namespace orb
