#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace orb {

class GameObject;

/// A template object: an authored recipe that builds a new object tree. The engine places the
/// copy and runs the creation calls of the whole copy once it is built.
struct Prefab {
  std::string name;
  /// The template's own placement, used when a copy is made "with the template's rotation".
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  /// Adds the components and children of the copy to `root`.
  std::function<void(GameObject& root)> build;
};

using PrefabRef = std::shared_ptr<const Prefab>;

}  // namespace orb
