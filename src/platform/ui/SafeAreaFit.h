#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace orb {

/// Keeps the RectTransform on its object (a child of a canvas) spanning the screen's safe area
/// (Engine::safeArea), from its creation on and whenever the area changes: elements below it
/// anchor to the edges no notch or gesture bar covers, while the canvas's other elements (a
/// menu's full-screen shade) still cover the whole screen.
class SafeAreaFit : public Behaviour {
 public:
  void Awake() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
  bool applied_ = false;
  ScreenInsets insets_;
};

}  // namespace orb
