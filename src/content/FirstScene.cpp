/*
 * Assembles the launch scene from three objects with one component each, and lists art to paint
 * early for the scene that follows. Both functions read firstTarget, so the command line's choice
 * must be stored before either runs.
 */
#include "content/FirstScene.h"

#include "content/Clips.h"
#include "content/ContentOptions.h"
#include "content/StartMenu.h"
#include "screens/InitScene_Start.h"
#include "services/AdmobAdsManager.h"
#include "services/AudioManager.h"

namespace orb {

void BuildFirstScene(Engine& engine) {
  auto& audio = engine.CreateObject("AudioManager").AddComponent<AudioManager>();
  for (const NamedClip& c : Clips::GameClips()) audio.mAudioClips.push_back({c.clip, c.name, 0});
  audio.initNum = 4;
  audio.audioObjNum_MAX = 8;

  engine.CreateObject("AdmobAdsManager").AddComponent<AdmobAdsManager>().TEST_ADS = true;

  engine.CreateObject("InitScene_Start").AddComponent<InitScene_Start>().firstTarget =
      ContentOptions::Get().firstTarget;
}

std::vector<void (*)()> FirstSceneArtAhead() {
  // The match is exact; any other target gets an empty list.
  if (ContentOptions::Get().firstTarget == "StartMenu") return StartMenuArtAhead();
  return {};
}

}  // namespace orb
