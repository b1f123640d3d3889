#pragma once
#include <string>

namespace orb {

/// The authored values that the command line may replace before the scenes are built.
struct ContentOptions {
  /// The play scene's authored `gameMode`: true for 3D (the default), false for 2D.
  bool mode3D = true;
  /// The play scene's authored `NowItemsList_index`.
  int skin = 0;
  /// The scene that the first scene hands over to.
  std::string firstTarget = "StartMenu";

  static ContentOptions& Get() {
    static ContentOptions options;
    return options;
  }
};

}  // namespace orb
