#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace orb::ui_test {

/// Writes every event it takes into a shared log as "<tag>.<kind>", and takes only the kinds
/// it is given (all by default).
class Recorder : public PointerHandler {
 public:
  Recorder(std::string tag, std::vector<std::string>* log, std::vector<PointerEventKind> kinds = {})
      : tag_(std::move(tag)), log_(log), kinds_(std::move(kinds)) {}
  bool Handles(PointerEventKind kind) const override {
    if (kinds_.empty()) return true;
    for (auto k : kinds_)
      if (k == kind) return true;
    return false;
  }
  void OnPointerDown(const PointerEventData& d) override { Note("down", d); }
  void OnPointerUp(const PointerEventData& d) override { Note("up", d); }
  void OnPointerClick(const PointerEventData& d) override { Note("click", d); }
  void OnPointerEnter(const PointerEventData& d) override { Note("enter", d); }
  void OnPointerExit(const PointerEventData& d) override { Note("exit", d); }
  void OnBeginDrag(const PointerEventData& d) override { Note("begindrag", d); }
  void OnDrag(const PointerEventData& d) override { Note("drag", d); }
  void OnEndDrag(const PointerEventData& d) override { Note("enddrag", d); }

  /// The data of the latest event, and of the latest event of each kind ("drag", "up", ...).
  PointerEventData last;
  std::map<std::string, PointerEventData> byKind;

 private:
  void Note(const char* kind, const PointerEventData& d) {
    last = d;
    byKind[kind] = d;
    log_->push_back(tag_ + "." + kind);
  }
  std::string tag_;
  std::vector<std::string>* log_;
  std::vector<PointerEventKind> kinds_;
};

/// A pointer sink below the overlay that counts what reaches it.
class LowerSink : public EngineSystem, public PointerSink {
 public:
  explicit LowerSink(Engine&) {}
  int SinkOrder() const override { return 0; }
  bool OnPointer(const PointerEvent& e) override {
    phases.push_back(e.phase);
    return true;
  }
  std::vector<PointerEvent::Phase> phases;
};

/// A 540 x 960 screen (canvas scale 0.5) with one canvas; helpers make elements and drive the
/// pointer through the input system, one frame per event.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    engine.SetScreenSize(540, 960);
    canvasObject = &engine.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
  }

  /// A point-anchored element centred at `center` (reference units from the bottom-left) of
  /// `size` reference units, under `parent` (the canvas by default).
  GameObject& Element(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = engine.CreateObject(name, &(parent ? *parent : *canvasObject).transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.AnchorAt({0, 0}, size);
    rt.pivot = {0.5f, 0.5f};
    rt.offset = center;
    return o;
  }
  Image& Panel(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    return Element(name, center, size, parent).AddComponent<Image>();
  }
  /// A button with its own Image.
  Button& MakeButton(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = Element(name, center, size, parent);
    o.AddComponent<Image>();
    return o.AddComponent<Button>();
  }
  /// Reference units (bottom-left origin) to the target pixels the window reports (top-left).
  Vec2 Screen(Vec2 reference) const {
    float s = canvas->scaleFactor();
    return {reference.x * s, static_cast<float>(engine.screenHeight()) - reference.y * s};
  }

  void Pointer(PointerEvent::Phase phase, Vec2 topLeft) {
    engine.System<InputSystem>().Queue({phase, topLeft});
    engine.Frame(1.f / 60);
  }
  void Press(Vec2 p) { Pointer(PointerEvent::Phase::Down, p); }
  void Move(Vec2 p) { Pointer(PointerEvent::Phase::Move, p); }
  void Release(Vec2 p) { Pointer(PointerEvent::Phase::Up, p); }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }

  Engine engine;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::string> log;
};

}  // namespace orb::ui_test
