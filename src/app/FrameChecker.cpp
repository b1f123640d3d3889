#include "app/FrameChecker.h"

#include <cmath>

#include "play/BallItem.h"
#include "play/GameManager.h"
#include "play/UtilsClass.h"
#include "screens/TextPopupManager.h"
#include "services/AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace orb {
namespace {

std::string At(Engine& engine, const std::string& what) {
  return "check: frame " + std::to_string(engine.frameCount()) + ": " + what;
}

}  // namespace

std::vector<std::string> FrameChecker::Check(Engine& engine) {
  std::vector<std::string> out;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return out;
  if (manager_.get() != gm) {  // a new play scene starts from nothing
    manager_ = gm;
    lastScore_ = 0;
    lastBurstPool_ = 0;
  }
  CheckBoard(engine, *gm, out);
  CheckPools(engine, *gm, out);
  breaches_ += static_cast<std::int64_t>(out.size());
  return out;
}

void FrameChecker::CheckBoard(Engine& engine, GameManager& gm, std::vector<std::string>& out) {
  std::vector<BallItem*> listed = gm.item_now_in_box.Items();
  std::set<const BallItem*> onList(listed.begin(), listed.end());
  if (onList.size() != listed.size()) out.push_back(At(engine, "an item is on the board list twice"));

  // Every live item of the scene is on the list, and the list holds nothing else.
  std::size_t live = 0;
  for (const auto& o : engine.objects()) {
    if (o->destroyed()) continue;
    auto* item = o->GetComponent<BallItem>();
    if (!item) continue;
    ++live;
    if (!onList.count(item)) out.push_back(At(engine, "live item '" + o->name() + "' is not on the board list"));
  }
  for (BallItem* item : listed)
    if (item->gameObject().destroyed() || item->consumed())
      out.push_back(At(engine, "the board list hands out a removed item"));
  if (live != listed.size())
    out.push_back(At(engine, "board list holds " + std::to_string(listed.size()) + " items, the scene " +
                                 std::to_string(live)));

  // The box is the camera's view: walls on its side edges, the floor on its bottom edge.
  float floorY = -1e9f, leftX = -1e9f, rightX = 1e9f;
  if (Camera* camera = Camera::main()) {
    auto corners = UtilsClass::GetCameraFovPositionByDistance_2D(*camera);
    floorY = corners[2].y;
    leftX = corners[0].x;
    rightX = corners[1].x;
  }
  for (BallItem* item : listed) {
    Vec3 p = item->transform().position();
    std::string what = "a level " + std::to_string(item->item_Index) + " item";
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      out.push_back(At(engine, "an item has a coordinate that is not finite"));
    else if (p.y < floorY - kFloorTolerance)
      out.push_back(At(engine, what + " fell below the floor (y " + std::to_string(p.y) + ")"));
    else if (p.x < leftX || p.x > rightX)
      out.push_back(At(engine, what + " is outside the walls (x " + std::to_string(p.x) + ")"));
  }

  // Every item on the board was spawned or made by a merge, and left only by a merge (two at a
  // time) or a removal. An item merged twice would leave one item too many.
  long expected = static_cast<long>(gm.SpawnCount()) - gm.MergeCount() - gm.RemovedCount();
  if (static_cast<long>(listed.size()) != expected)
    out.push_back(At(engine, "board holds " + std::to_string(listed.size()) + " items, spawns and merges account for " +
                                 std::to_string(expected) + " (an item merged twice?)"));

  if (gm.score < lastScore_)
    out.push_back(At(engine, "the score fell from " + std::to_string(lastScore_) + " to " + std::to_string(gm.score)));
  lastScore_ = gm.score;
}

void FrameChecker::CheckPools(Engine& engine, GameManager& gm, std::vector<std::string>& out) {
  // Merges stop adding bursts at 25 entries; only the sweep's path may grow the pool beyond.
  std::size_t pool = gm.BurstPool().size();
  if (pool > lastBurstPool_ && lastBurstPool_ >= 25 && gm.SweepsRunning() == 0)
    out.push_back(At(engine, "the burst pool grew past 25 entries outside a sweep"));
  lastBurstPool_ = pool;

  if (auto* popups = TextPopupManager::instance.get(); popups && popups->texts.size() > 25)
    out.push_back(At(engine, "the popup pool holds " + std::to_string(popups->texts.size()) + " labels"));
  if (auto* audio = AudioManager::instance.get();
      audio && audio->audioObjNum_MAX > 0 && audio->pool().size() > static_cast<size_t>(audio->audioObjNum_MAX))
    out.push_back(At(engine, "the sound pool holds " + std::to_string(audio->pool().size()) + " sources"));
}

}  // namespace orb
