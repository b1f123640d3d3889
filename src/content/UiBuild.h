#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

/// Widget builders shared by the scenes' screen code; every object they make belongs to its scene.
namespace orb::ui_build {

/// The few constants in which one scene's widgets differ from another's.
struct Look {
  /// Rim of a button face.
  Color faceOutline{1, 1, 1, 0.16f};
  /// Drop shadow under a button face.
  Color faceShadow{0, 0, 0, 0.35f};
  /// Offset of that shadow, reference units (y up).
  Vec2 faceShadowOffset{0, -8};
  /// Blur of that shadow, reference units.
  float faceShadowBlur = 22;
  /// Left and right inset of a button's label, reference units.
  float labelInset = 24;
  /// Shadow under light button labels and bold card lines.
  Color textShadow{0, 0, 0, 0.35f};
  /// Full-screen shade behind a modal card.
  Color scrim{0.03f, 0.04f, 0.10f, 0.66f};
  /// A modal card's face.
  Color card = Color::FromHex("#30367A");
  /// A modal card's rim.
  Color cardEdge{1, 1, 1, 0.10f};
};

/// A new child of `parent` with a RectTransform; owned by the scene.
inline GameObject& Element(Engine& engine, const std::string& name, Transform& parent) {
  GameObject& o = engine.CreateObject(name, &parent);
  o.AddComponent<RectTransform>();
  return o;
}

/// The RectTransform of an object made by `Element`; unsafe on an object without one.
inline RectTransform& Rt(GameObject& o) { return *o.GetComponent<RectTransform>(); }

/// Places an element by its centre, `at` reference units from the anchor point of the parent.
inline void PlaceCentre(GameObject& o, Vec2 anchor, Vec2 at, Vec2 size) {
  RectTransform& r = Rt(o);
  r.anchorMin = r.anchorMax = anchor;
  r.pivot = {0.5f, 0.5f};
  r.sizeDelta = size;
  r.offset = at;
}

/// Adds a Text to `o`; `size` is the font size in reference units.
inline Text& AddLabel(GameObject& o, const std::string& text, float size, Color color, bool bold) {
  auto& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  return t;
}

/// A new child of `parent` that fills it and holds a Text.
inline Text& Label(Engine& engine, const std::string& name, Transform& parent, const std::string& text, float size,
                   Color color, bool bold) {
  GameObject& o = Element(engine, name, parent);
  Rt(o).StretchToParent();
  return AddLabel(o, text, size, color, bold);
}

/// Adds a raised, rounded Image of `color` to `o`; `radius` is the corner radius in reference units.
inline Image& Face(GameObject& o, Color color, float radius, const Look& look) {
  auto& image = o.AddComponent<Image>();
  image.color = color;
  image.cornerRadius = radius;
  image.gradient = 0.18f;
  image.outlineWidth = 3;
  image.outlineColor = look.faceOutline;
  image.shadowColor = look.faceShadow;
  image.shadowOffset = look.faceShadowOffset;
  image.shadowBlur = look.faceShadowBlur;
  return image;
}

/// A rounded button with a centred bold label (child `name`_Label); the face's colour reads as what it does.
inline Button& PillButton(Engine& engine, const std::string& name, Transform& parent, Vec2 anchor, Vec2 at,
                          Vec2 size, Color face, const std::string& label, Color labelColor, float fontSize,
                          const Look& look) {
  GameObject& o = Element(engine, name, parent);
  PlaceCentre(o, anchor, at, size);
  Face(o, face, size.y * 0.5f, look);
  auto& button = o.AddComponent<Button>();
  GameObject& text = Element(engine, name + "_Label", o.transform());
  Rt(text).StretchBetween({0, 0}, {1, 1}, look.labelInset, 0, look.labelInset, 0);
  Text& t = AddLabel(text, label, fontSize, labelColor, true);
  t.shrinkToFit = true;
  t.shadowColor = labelColor.r > 0.5f ? look.textShadow : Color{0, 0, 0, 0};
  return button;
}

/// A text centred `at` reference units below the parent's top that acts as a button (a prompt's quiet choice).
inline Button& TextButton(Engine& engine, const std::string& name, Transform& parent, Vec2 at, Vec2 size,
                          const std::string& label, float fontSize, Color color, bool bold) {
  GameObject& o = Element(engine, name, parent);
  PlaceCentre(o, {0.5f, 1}, at, size);
  Text& t = AddLabel(o, label, fontSize, color, bold);
  t.raycastTarget = true;
  return o.AddComponent<Button>();
}

/// A full-screen panel that takes every pointer event beneath it, with a centred card (`name`_Card) put in `card`.
inline GameObject& ModalPanel(Engine& engine, const std::string& name, Transform& parent, Vec2 cardSize,
                              const Look& look, GameObject*& card) {
  GameObject& panel = Element(engine, name, parent);
  Rt(panel).StretchToParent();
  panel.AddComponent<Image>().color = look.scrim;
  card = &Element(engine, name + "_Card", panel.transform());
  PlaceCentre(*card, {0.5f, 0.5f}, {0, 0}, cardSize);
  auto& image = card->AddComponent<Image>();
  image.color = look.card;
  image.cornerRadius = 64;
  image.gradient = 0.14f;
  image.outlineWidth = 3;
  image.outlineColor = look.cardEdge;
  image.shadowColor = Color{0, 0, 0, 0.5f};
  image.shadowOffset = {0, -18};
  image.shadowBlur = 60;
  return panel;
}

/// A text line of a card, centred `y` reference units below the card's top; bold lines get the look's shadow.
inline Text& CardLine(Engine& engine, const std::string& name, GameObject& card, float y, Vec2 size,
                      const std::string& text, float fontSize, Color color, bool bold, const Look& look) {
  GameObject& o = Element(engine, name, card.transform());
  PlaceCentre(o, {0.5f, 1}, {0, -y}, size);
  Text& t = AddLabel(o, text, fontSize, color, bold);
  t.shadowColor = bold ? look.textShadow : Color{0, 0, 0, 0};
  return t;
}

}  // namespace orb::ui_build
