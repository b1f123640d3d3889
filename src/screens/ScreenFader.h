#pragma once
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "play/ScreenLinks.h"

namespace orb {

class BlockFader;

/// The scene changer of one scene: closes the scene's curtain, loads the next scene behind it
/// and, in a scene that starts covered, opens the curtain as the scene starts.
class ScreenFader : public Behaviour, public FaderLink {
 public:
  /// The fader of the current scene, or none; set at creation.
  static inline Ref<ScreenFader> instance;

  /// The scene's curtain. Authored.
  Ref<BlockFader> blockFader;
  /// When set, the curtain opens as the scene starts (the scene starts covered). Authored.
  bool awakeBlockFaderIn = false;

  /// Changes to the scene `name` behind the curtain, waiting `endDalyTime` extra seconds of game
  /// time between the curtain closing and the load starting. Ignored while a change runs.
  void LoadScene_Async(const std::string& name, float endDalyTime) override;
  /// The load: starts loading `name` with its activation held back, and releases it 0.1 s of
  /// game time after the load is done or has reached progress 0.9.
  Task I_LoadScene_Async(std::string name);

  /// A change is under way; further requests are ignored until the new scene replaces this one.
  bool isLoading() const { return loading; }
  /// The load started by the last change, or none.
  const std::shared_ptr<AsyncSceneLoad>& pendingLoad() const { return async; }

  /// The opening curtain's end action: enables the play screen's settings button when a play
  /// screen is alive; does nothing elsewhere.
  static void EnableSettingButton();

  /// The progress from which a held-back load counts as ready.
  static constexpr float kReadyProgress = 0.9f;
  /// The pause between a load being ready and its release, in seconds of game time.
  static constexpr float kReleaseWait = 0.1f;

  /// Registers `instance` and the board's fader link.
  void Awake() override;
  /// Opens the curtain when `awakeBlockFaderIn` is set.
  void Start() override;

 private:
  std::shared_ptr<AsyncSceneLoad> async;
  bool loading = false;
};

}  // namespace orb
