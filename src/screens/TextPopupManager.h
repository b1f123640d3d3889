#pragma once
#include "platform/core/Engine.h"
#include "play/ScreenLinks.h"

#include <string>
#include <vector>

namespace orb {

class Camera;
class Canvas;
class Text;

/// The floating score texts of the play scene: a pool of labels on the overlay, each shown
/// rising and fading by a timed task of this manager, then freed for reuse.
class TextPopupManager : public Behaviour, public PopupLink {
 public:
  /// The manager of the current play scene, or none; set at creation.
  static inline Ref<TextPopupManager> instance;

  /// The camera that callers use to turn world positions into screen points; authored.
  Ref<Camera> MainCamera;
  /// The overlay that new labels are placed under; its units should be its pixels.
  Ref<Canvas> MainCanvas;
  /// Label templates; each copy's root needs a Text and a RectTransform. Authored, shared.
  std::vector<PrefabRef> TextPrefabs;
  /// The pool in the order the labels were made; a label is busy while it is active. Only grows.
  std::vector<Ref<Text>> texts;
  /// Below this many pooled labels MakeText always makes a new one.
  static constexpr int textNum_MAX = 5;
  /// Upward move of a label per step, in overlay units (pixels).
  const float textUpMove_offset = 5;
  /// The fraction of a label's remaining opacity that each step removes.
  const float a_rate = 0.07f;

  /// Shows `text` at `pos`, overlay pixels from the label's anchor, rising and fading for
  /// `lifeTime` seconds of game time. Drops the popup silently with no template, an index out
  /// of range, or 25 busy labels.
  void MakeText(int text_Prefabs_Index, Vec2 pos, float lifeTime, const std::string& text) override;
  /// The task that animates `text` in steps of 0.01 s, then hides it and restores its opacity.
  Task I_TextLife(Ref<Text> text, float LifeTime);

  /// Registers `instance` and the board's popup link.
  void Awake() override;
  /// The authored MainCamera, for the board's popups.
  Camera* PopupCamera() const override { return MainCamera.get(); }

 private:
  /// A new label from the template under MainCanvas at scale 1, appended to the pool; none when
  /// the template cannot make one.
  Text* NewLabel(int text_Prefabs_Index);
  static void Place(Text& label, Vec2 pos);
};

}  // namespace orb
