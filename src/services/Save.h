#pragma once
#include "platform/core/Engine.h"
#include "services/SaveData.h"

namespace orb {

/// The scene's door to the best-score file, with the maintenance switch that deletes it.
class Save : public Behaviour {
 public:
  /// The most recently created Save component, or none; it dies with its scene.
  static inline Ref<Save> instance;

  /// Maintenance switch: when on at a frame, it turns itself off and deletes the best-score file.
  bool clearData = false;

  /// Writes `data` to the best-score file.
  void mSave(SaveData data);
  /// The best-score file's record; BestScore 0 (and a log line) when there is no file.
  SaveData mLoad();

  /// Registers `instance`.
  void Awake() override;
  /// Looks at the `clearData` switch.
  void Update() override;
};

}  // namespace orb
