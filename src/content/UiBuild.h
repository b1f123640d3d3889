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

/// What a text label shows and how.
struct TextDef {
  /// The text.
  std::string text;
  /// Font size, reference units.
  float size = 48;
  /// Text colour.
  Color color{1, 1, 1, 1};
  /// Bold face.
  bool bold = false;
};

/// Adds a Text to `o`.
inline Text& AddLabel(GameObject& o, const TextDef& def) {
  auto& t = o.AddComponent<Text>();
  t.text = def.text;
  t.fontSize = def.size;
  t.color = def.color;
  t.bold = def.bold;
  return t;
}

/// A new child of `parent` that fills it and holds a Text.
inline Text& Label(Engine& engine, const std::string& name, Transform& parent, const TextDef& def) {
  GameObject& o = Element(engine, name, parent);
  Rt(o).StretchToParent();
  return AddLabel(o, def);
}

/// Adds a raised, rounded Image of `color` to `o`; `radius` is the corner radius in reference units.
inline Image& Face(GameObject& o, Color color, float radius, const Look& look = {}) {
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

/// A rounded button with a centred bold label; its corners are half its height.
struct PillDef {
  /// Anchor point in the parent, 0 to 1 on each axis.
  Vec2 anchor{0.5f, 1};
  /// The button's centre, reference units from the anchor point (y up).
  Vec2 at{0, 0};
  /// Size, reference units.
  Vec2 size{600, 140};
  /// The face's colour, which reads as what the button does.
  Color face{1, 1, 1, 1};
  /// The label's text.
  std::string label;
  /// The label's colour; a light one gets the look's text shadow.
  Color labelColor{1, 1, 1, 1};
  /// The label's font size, reference units.
  float fontSize = 54;
};

/// A rounded button (child `name`_Label holds the label).
inline Button& PillButton(Engine& engine, const std::string& name, Transform& parent, const PillDef& def,
                          const Look& look = {}) {
  GameObject& o = Element(engine, name, parent);
  PlaceCentre(o, def.anchor, def.at, def.size);
  Face(o, def.face, def.size.y * 0.5f, look);
  auto& button = o.AddComponent<Button>();
  GameObject& text = Element(engine, name + "_Label", o.transform());
  Rt(text).StretchBetween({0, 0}, {1, 1}, look.labelInset, 0, look.labelInset, 0);
  Text& t = AddLabel(text, {.text = def.label, .size = def.fontSize, .color = def.labelColor, .bold = true});
  t.shrinkToFit = true;
  t.shadowColor = def.labelColor.r > 0.5f ? look.textShadow : Color{0, 0, 0, 0};
  return button;
}

/// A text that acts as a button (a prompt's quiet choice).
struct TextButtonDef {
  /// Its centre, reference units below the middle of the parent's top edge (y up, so negative).
  Vec2 at{0, 0};
  /// Size, reference units.
  Vec2 size{440, 100};
  /// The text and its look.
  TextDef label;
};

/// A text centred `def.at` from the parent's top that acts as a button.
inline Button& TextButton(Engine& engine, const std::string& name, Transform& parent, const TextButtonDef& def) {
  GameObject& o = Element(engine, name, parent);
  PlaceCentre(o, {0.5f, 1}, def.at, def.size);
  Text& t = AddLabel(o, def.label);
  t.raycastTarget = true;
  return o.AddComponent<Button>();
}

/// A full-screen panel that takes every pointer event beneath it, with a centred card (`name`_Card) put in `card`.
inline GameObject& ModalPanel(Engine& engine, const std::string& name, Transform& parent, Vec2 cardSize,
                              GameObject*& card, const Look& look = {}) {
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

/// A text line of a card.
struct CardLineDef {
  /// The object's name.
  std::string name;
  /// Its centre, reference units below the card's top.
  float y = 0;
  /// Its box, reference units.
  Vec2 box{700, 100};
  /// The text.
  std::string text;
  /// Font size, reference units.
  float size = 48;
  /// Text colour.
  Color color{1, 1, 1, 1};
  /// Bold face; bold lines get the look's text shadow.
  bool bold = false;
};

/// A text line of `card`, centred across it.
inline Text& CardLine(GameObject& card, const CardLineDef& def, const Look& look = {}) {
  GameObject& o = Element(card.engine(), def.name, card.transform());
  PlaceCentre(o, {0.5f, 1}, {0, -def.y}, def.box);
  Text& t = AddLabel(o, {.text = def.text, .size = def.size, .color = def.color, .bold = def.bold});
  t.shadowColor = def.bold ? look.textShadow : Color{0, 0, 0, 0};
  return t;
}

}  // namespace orb::ui_build
