#include "services/Save.h"

#include "services/SaveByJson.h"

namespace orb {

void Save::Awake() { instance = Ref<Save>(this); }

void Save::Update() {
  if (!clearData) return;
  clearData = false;
  SaveByJson::DeleDataFile();
}

void Save::mSave(SaveData data) { SaveByJson::Save(data); }

SaveData Save::mLoad() {
  SaveData data = SaveByJson::Load<SaveData>();
  // No game scores below 0: a negative stored best is not the player's and reads as none.
  if (data.BestScore < 0) data.BestScore = 0;
  return data;
}

}  // namespace orb
