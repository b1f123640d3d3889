/*
 * Builds one line of JSON that describes the running game: the scene and clock, the board, the
 * stored preferences, the best-score file, the UI elements, and lists of sounds, log lines, opened
 * addresses, shares and ads. Small helpers each build one part, and the ordered JSON type keeps
 * the keys in the order they are added here.
 */
#include "app/StateReport.h"

#include <nlohmann/json.hpp>

#include "play/BallItem.h"
#include "play/GameManager.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/Application.h"
#include "platform/os/ShareSheet.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "services/AudioManager.h"
#include "services/SaveByJson.h"

namespace orb {
namespace {

using Json = nlohmann::ordered_json;

// No default label, so a compiler that checks switches can warn when a state is added; "?" covers
// a value outside the list.
const char* StateName(GameManager::_gameState s) {
  switch (s) {
    case GameManager::_gameState::PLAY: return "PLAY";
    case GameManager::_gameState::STOP: return "STOP";
    case GameManager::_gameState::DEAD: return "DEAD";
  }
  return "?";
}

const char* ItemStateName(BallItem::_State s) {
  switch (s) {
    case BallItem::_State::WaitDrop: return "WaitDrop";
    case BallItem::_State::Droping: return "Droping";
    case BallItem::_State::StayBox: return "StayBox";
  }
  return "?";
}

// Without a game manager the board keys are left out altogether rather than set to null, so a
// reader of the report must allow for their absence.
void AddBoard(Json& j) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  j["score"] = gm->score;
  j["gameState"] = StateName(gm->GameState);
  j["gameMode"] = gm->gameMode == GameManager::_gameMode::_3D ? "3D" : "2D";
  j["boxLine"] = gm->BoxLine;
  Json items = Json::array();
  for (BallItem* item : gm->item_now_in_box.Items()) {
    Vec3 p = item->transform().position();
    // Pairs that each begin with a string make this an object, not a nested array. "waiting"
    // compares addresses, so it marks that very object and not one of equal level.
    items.push_back({{"level", item->item_Index},
                     {"x", p.x},
                     {"y", p.y},
                     {"state", ItemStateName(item->state)},
                     {"waiting", &item->gameObject() == gm->WaitingItem()}});
  }
  j["items"] = std::move(items);
}

Json PrefsJson() {
  // Made an object at once, so that no preferences print as {} and not null.
  Json prefs = Json::object();
  for (const auto& [key, value] : PlayerPrefs::All()) {
    // Ints and floats keep their own JSON type. A value of a third type would make std::get throw.
    if (std::holds_alternative<int>(value))
      prefs[key] = std::get<int>(value);
    else
      prefs[key] = std::get<float>(value);
  }
  return prefs;
}

Json UiJson(Engine& engine) {
  Json ui = Json::object();
  for (GameObject* o : engine.System<UiSystem>().Elements()) {
    // Names are the keys, so elements without one are skipped and the first of several with the
    // same name is the one shown.
    if (o->name().empty() || ui.contains(o->name())) continue;
    Json e = {{"active", o->activeInHierarchy()}};
    // These keys appear only when the element has the component: a missing "interactable" means no
    // Button, while false means a Button that is switched off.
    if (auto* b = o->GetComponent<Button>()) e["interactable"] = b->interactable;
    if (auto* t = o->GetComponent<Text>()) e["text"] = t->text;
    if (auto* s = o->GetComponent<Slider>()) e["value"] = s->value();
    ui[o->name()] = std::move(e);
  }
  return ui;
}

}  // namespace

std::string BuildStateJson(Engine& engine) {
  Json j;
  j["scene"] = engine.activeSceneName();
  j["frame"] = engine.frameCount();
  j["time"] = engine.time();
  j["timeScale"] = engine.timeScale();
  AddBoard(j);
  j["prefs"] = PrefsJson();
  // Capped as the loader caps it: a huge file is shown as too large, never copied into the line.
  auto best = DataFolder::ReadAll(SaveByJson::FilePath(), SaveByJson::kMaxFileBytes);
  // The value has three shapes to tell apart: null when nothing could be read, an object when the
  // file is over the cap, and otherwise its text. A file of exactly the cap is still shown.
  if (!best)
    j["bestScoreFile"] = nullptr;
  else if (best->size() > SaveByJson::kMaxFileBytes)
    j["bestScoreFile"] = {{"tooLarge", true}, {"capBytes", SaveByJson::kMaxFileBytes}};
  else
    j["bestScoreFile"] = *best;
  j["ui"] = UiJson(engine);
  j["sounds"] = AudioManager::TakePlayedClipNames();
  j["log"] = LogSink::TakeRecent();
  j["opened"] = TakeOpenedUrls();
  // An explicit array prints as [] when nothing was shared; a plain Json would print null.
  Json shared = Json::array();
  for (const auto& [subject, text] : ShareSheet::TakeShareRequests()) shared.push_back({{"subject", subject}, {"text", text}});
  j["shared"] = std::move(shared);
  Json ads = Json::array();
  for (const auto& shown : engine.System<ads::LocalAdNetwork>().TakeShownAds())
    ads.push_back({{"kind", ads::KindName(shown.kind)}, {"unit", shown.unit}});
  j["ads"] = std::move(ads);
  // The indent of -1 keeps everything on one line. Bytes that are not valid UTF-8, which the raw
  // score file may hold, become the replacement character; the default handler would throw and
  // lose the whole report.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace orb
