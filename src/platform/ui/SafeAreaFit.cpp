/*
 * Runs on Awake and every Update, but re-anchors only when the insets differ from those last
 * applied.
 */
#include "platform/ui/SafeAreaFit.h"

#include "platform/ui/RectTransform.h"

namespace orb {

void SafeAreaFit::Apply() {
  const ScreenInsets& insets = gameObject().engine().safeArea();
  auto* rect = gameObject().GetComponent<RectTransform>();
  // applied_ lets the first pass through even if the insets equal the initial ones.
  if (!rect || (applied_ && insets == insets_)) return;
  applied_ = true;
  insets_ = insets;
  rect->StretchBetween({insets.left, insets.bottom}, {1 - insets.right, 1 - insets.top});
}

}  // namespace orb
