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

SaveData Save::mLoad() { return SaveByJson::Load<SaveData>(); }

}  // namespace orb
