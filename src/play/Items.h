#pragma once
#include <memory>
#include <vector>

#include "platform/core/Prefab.h"
#include "platform/render/Texture.h"

namespace orb {

/// The look of a 2D item: a shared, code-painted image.
using Sprite = TexturePtr;

/// One 2D skin set: the sprite of each item level, indexed by level.
class Items_2D {
 public:
  /// Sprites by item level; shared with every item that shows them.
  std::vector<Sprite> Item;
};

/// One 3D skin set: a complete item template per item level (model, sphere body, `BallItem`).
class Items_3D {
 public:
  /// Item templates by item level.
  std::vector<PrefabRef> Item;
};

}  // namespace orb
