/*
 * Runs one play from spawn to restart. Start builds the walls and the death line from the main
 * camera's view, links the two-phase turn ring and hooks the drag handlers. Update spawns an item
 * under the drop point in the create phase; a drag moves that point, the release frees the item,
 * and I_NextTurn waits before it reopens the create phase. `Putting`, `playing` and
 * `waitForPuttingItem` keep these steps in order. Merges add a higher item to the board list,
 * while sweeps and restart work through queues of references copied from it.
 */
#include "play/GameManager.h"

#include <algorithm>
#include <string>

#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "play/BallItem.h"
#include "play/EventTriggerListener.h"
#include "play/ScreenLinks.h"
#include "play/UtilsClass.h"
#include "services/AdmobAdsManager.h"
#include "services/AudioManager.h"
#include "services/ClipNames.h"

namespace orb {
GameManager::GameManager() {
  CreateNewItem.turnStateKind = GameTurn::_TurnState::_CreateNewItem;
  PutDownItem.turnStateKind = GameTurn::_TurnState::_PuttingDown;
}

void GameManager::Awake() {
  instance = this;
  item_now_in_box = BoardList();
}

void GameManager::Start() { Init(); }

void GameManager::Update() { GameTurnListener(); }

void GameManager::Init() {
  InitGameWall();
  InitBoxLine();
  InitGameTurn();
  mInput();
  InitAds();
}

Transform* GameManager::DropPoint() const {
  GameObject* o = CreateNewItem_Pos.get();
  return o ? &o->transform() : nullptr;
}

int GameManager::ChainLength() const {
  // A negative index becomes a huge unsigned value here, so it fails the bounds test like one past
  // the end and yields 0.
  auto index = static_cast<size_t>(NowItemsList_index);
  if (gameMode == _gameMode::_3D) return index < items_3D.size() ? static_cast<int>(items_3D[index].Item.size()) : 0;
  return index < items_2D.size() ? static_cast<int>(items_2D[index].Item.size()) : 0;
}

void GameManager::ShowScorePopup(Vec3 world, int value) {
  auto* popups = ScreenLinks::popups.get();
  if (!popups) return;
  Camera* cam = popups->PopupCamera();
  if (!cam) return;
  // An offset in pixels from the screen's centre; the halves are whole pixels.
  Vec3 screen = cam->WorldToScreenPoint(world);
  float x = screen.x - static_cast<float>(cam->pixelWidth() / 2);
  float y = screen.y - static_cast<float>(cam->pixelHeight() / 2);
  popups->MakeText(0, {x, y}, 0.2f, std::string("+").append(std::to_string(value)));
}

void GameManager::NoteLevel(int level) { highestLevel = std::max(highestLevel, level); }

// ---------------------------------------------------------------- ads (play counter)

void GameManager::InitAds() { AdmobAdsManager::CountPlayForInterstitial(); }

// ---------------------------------------------------------------- play field

void GameManager::InitGameWall() {
  Camera* cam = Camera::main();
  if (!cam) return;
  auto corners = UtilsClass::GetCameraFovPositionByDistance_2D(*cam);
  // Corner 0 supplies the top and the left edge, corner 1 the right edge and corner 2 the bottom,
  // so H is the view height.
  float H = corners[0].y - corners[2].y;
  Transform* drop = DropPoint();
  float z = drop ? drop->position().z : 0;
  bool mode3D = gameMode == _gameMode::_3D;
  const PrefabRef& left = mode3D ? Wall_L_3D : Wall_L_2D;
  const PrefabRef& right = mode3D ? Wall_R_3D : Wall_R_2D;
  const PrefabRef& down = mode3D ? Wall_D_3D : Wall_D_2D;
  // In 3D mode the walls take the depth of the drop point, so that they stand in the plane in
  // which the items are spawned and merged.
  Vec3 leftPos = mode3D ? Vec3{corners[0].x, corners[0].y, z} : corners[0];
  Vec3 rightPos = mode3D ? Vec3{corners[1].x, corners[1].y, z} : corners[1];
  Vec3 downPos = mode3D ? Vec3{0, corners[2].y, z} : Vec3{0, corners[2].y, 0};
  if (left) Instantiate(*left, leftPos, left->rotation).transform().SetLocalScale({1, H, 1});
  if (right) Instantiate(*right, rightPos, right->rotation).transform().SetLocalScale({1, H, 1});
  // The floor's x-scale is the view height; its template reaches far past the side walls.
  if (down) Instantiate(*down, downPos, down->rotation).transform().SetLocalScale({H, 1, 1});
}

void GameManager::InitBoxLine() {
  Camera* cam = Camera::main();
  if (!cam) return;
  float T = UtilsClass::GetCameraFovPositionByDistance_2D(*cam)[0].y;
  // Twice the top edge stands for the whole view height, which holds only while the view is
  // centred on world height 0. With T = 5 and a fraction of 0.2 the line lies at 5 - 2 = 3.
  BoxLine = T - 2 * T * BoxLine_Pos;
  if (GameObject* marker = BoxLine_Obj.get()) {
    Vec3 p = marker->transform().position();
    marker->transform().SetPosition({p.x, BoxLine, p.z});
  }
}

// ---------------------------------------------------------------- turn ring

void GameManager::InitGameTurn() {
  CreateNewItem.turnStateKind = GameTurn::_TurnState::_CreateNewItem;
  PutDownItem.turnStateKind = GameTurn::_TurnState::_PuttingDown;
  CreateNewItem.nextTurn = &PutDownItem;
  PutDownItem.nextTurn = &CreateNewItem;
  // Reads the current phase when it runs, not when it is set, so the same action serves both
  // phases of the ring.
  auto advance = [this] { NowGameTurn = NowGameTurn->nextTurn; };
  CreateNewItem.SetFinishAction(advance);
  PutDownItem.SetFinishAction(advance);
  NowGameTurn = &CreateNewItem;
}

void GameManager::GameTurnListener() {
  // `Putting` stays set from the spawn until the release, so the create phase cannot spawn a
  // second item while one is still held.
  if (!NowGameTurn || NowGameTurn->turnStateKind != GameTurn::_TurnState::_CreateNewItem || Putting) return;
  Putting = true;
  if (gameMode == _gameMode::_3D)
    CreativeNewItem_3D();
  else
    CreativeNewItem_2D();
  NowGameTurn->SetFinish(true);
}

// Recentres the drop point, waits, then moves the ring on to the create phase. The released item
// must be detached before this starts, or it would be carried back to x = 0. `playing` keeps the
// drag handlers shut until the phase has changed.
Task GameManager::I_NextTurn() {
  playing = true;
  if (Transform* drop = DropPoint()) {
    Vec3 p = drop->position();
    drop->SetPosition({0, p.y, p.z});
  }
  co_await WaitForSeconds(0.5f);
  NowGameTurn->SetFinish(true);
  playing = false;
}

// ---------------------------------------------------------------- spawning

int GameManager::CheckRandomSpwanNewItem() {
  std::vector<BallItem*> items = item_now_in_box.Items();
  if (items.empty()) return 0;
  int M = 0;
  for (BallItem* b : items) M = std::max(M, b->item_Index);
  // The bound comes from the items on the board now, not from the highest level ever reached, and
  // is itself excluded. With a highest level of 4 and a cap of 5, B is 4 and the spawned levels
  // are 0 to 3.
  int B = std::min(M, RandomItem_IndexMAX);
  return Random::Range(0, B);
}

void GameManager::CreativeNewItem_2D() {
  Transform* drop = DropPoint();
  int level = CheckRandomSpwanNewItem();
  if (!drop || static_cast<size_t>(level) >= item_body_2D.size() || !item_body_2D[static_cast<size_t>(level)]) return;
  GameObject& item = Instantiate(*item_body_2D[static_cast<size_t>(level)], drop->position(), Quat::Identity());
  // As a child of the drop point the item follows every drag without being moved itself.
  item.transform().SetParent(drop, true);
  // A trigger shape pushes nothing while the item waits; checkState turns it solid once it is
  // below the death line.
  if (auto* circle = item.GetComponent<CircleCollider2D>()) circle->SetIsTrigger(true);
  auto* ball = item.GetComponent<BallItem>();
  auto set = static_cast<size_t>(NowItemsList_index);
  // The 2D bodies are shared by all skin sets, so the sprite, and with it the item's level, has to
  // be set on each new copy.
  if (ball && set < items_2D.size() && static_cast<size_t>(level) < items_2D[set].Item.size())
    ball->_2D_SetItemSprite(items_2D[set].Item[static_cast<size_t>(level)], level);
  waitForPuttingItem = &item;
  if (ball) {
    item_now_in_box.Add(*ball);
    ++spawnCount;
  }
  NoteLevel(level);
}

void GameManager::CreativeNewItem_3D() {
  Transform* drop = DropPoint();
  int level = CheckRandomSpwanNewItem();
  auto set = static_cast<size_t>(NowItemsList_index);
  if (!drop || set >= items_3D.size() || static_cast<size_t>(level) >= items_3D[set].Item.size()) return;
  const PrefabRef& templ = items_3D[set].Item[static_cast<size_t>(level)];
  if (!templ) return;
  GameObject& item = Instantiate(*templ, drop->position(), Quat::Identity());
  item.transform().SetParent(drop, true);
  // A kinematic body ignores gravity, which keeps the item at the drop point until ReleaseInput
  // switches this off.
  if (auto* body = item.GetComponent<Rigidbody>()) body->SetIsKinematic(true);
  if (auto* sphere = item.GetComponent<SphereCollider>()) sphere->SetIsTrigger(true);
  auto* ball = item.GetComponent<BallItem>();
  if (ball) ball->item_Index = level;
  waitForPuttingItem = &item;
  if (ball) {
    item_now_in_box.Add(*ball);
    ++spawnCount;
  }
  NoteLevel(level);
}

// ---------------------------------------------------------------- merging

void GameManager::CombineNewItem_2D(int oldItem_Index, Vec2 pos) {
  auto setIndex = static_cast<size_t>(NowItemsList_index);
  if (setIndex >= items_2D.size()) return;
  const Items_2D& set = items_2D[setIndex];
  // The size is cast to int before the subtraction, so an empty set gives -1 instead of wrapping
  // round. In a set of 10 the top level is 9, and 9 >= 9 ends the call.
  if (oldItem_Index >= static_cast<int>(set.Item.size()) - 1) return;
  int n = oldItem_Index + 1;
  if (static_cast<size_t>(n) >= item_body_2D.size() || !item_body_2D[static_cast<size_t>(n)]) return;
  const Prefab& templ = *item_body_2D[static_cast<size_t>(n)];
  GameObject& item = Instantiate(templ, {pos.x, pos.y, 0}, templ.rotation);
  auto* ball = item.GetComponent<BallItem>();
  if (ball && MergesScore()) score += ball->score;
  if (ball) ball->_2D_SetItemSprite(set.Item[static_cast<size_t>(n)], n);
  if (auto* body = item.GetComponent<Rigidbody2D>()) {
    body->SetBodyType(Rigidbody2D::BodyType::Dynamic);
    // The sideways part is a whole number from -10 to 9, so that merged items do not all rise
    // straight up.
    body->AddForce({static_cast<float>(Random::Range(-10, 10)), 100});
  }
  if (ball) item_now_in_box.Add(*ball);
  ++mergeCount;
  NoteLevel(n);
  if (auto* audio = AudioManager::instance.get()) audio->Vibrate(AudioManager::kMergeBuzz);
}

void GameManager::CombineNewItem_3D(int oldItem_Index, Vec2 pos) {
  auto setIndex = static_cast<size_t>(NowItemsList_index);
  if (setIndex >= items_3D.size()) return;
  const Items_3D& set = items_3D[setIndex];
  if (oldItem_Index >= static_cast<int>(set.Item.size()) - 1) return;
  if (auto* audio = AudioManager::instance.get()) audio->Play(clip_names::kItemsMerge, 1, mAudioClip::_bgmKind::PLAY_ONCE, 0);
  int n = oldItem_Index + 1;
  const PrefabRef& templ = set.Item[static_cast<size_t>(n)];
  if (!templ) return;
  Transform* drop = DropPoint();
  float z = drop ? drop->position().z : 0;
  GameObject& item = Instantiate(*templ, {pos.x, pos.y, z}, templ->rotation);
  auto* ball = item.GetComponent<BallItem>();
  int value = ball ? ball->score : 0;
  const bool scores = MergesScore();
  if (scores) score += value;
  // The meter depends on `skill_Score_Add` and not on MergesScore, so a merge made after a death
  // still fills it while the score stands still.
  if (skill_Score_Add)
    if (auto* meter = ScreenLinks::skillMeter.get())
      if (Slider* slider = meter->MeterSlider()) slider->SetValue(slider->value() + static_cast<float>(value));
  if (ball) ball->item_Index = n;
  if (auto* body = item.GetComponent<Rigidbody>()) {
    body->SetIsKinematic(false);
    body->AddForce({static_cast<float>(Random::Range(-10, 10)), 10, 0});
  }
  if (ball) item_now_in_box.Add(*ball);
  ++mergeCount;
  NoteLevel(n);
  if (auto* audio = AudioManager::instance.get()) audio->Vibrate(AudioManager::kMergeBuzz);

  if (ball && ball->CombineParticle) {
    // The pool size picks the source of the burst. Below 5 entries a new copy is made and added;
    // from 5 to 24 itemDestoryParticle reuses an inactive entry or adds a copy; from 25 on this
    // merge shows no burst.
    size_t c = p_list.size();
    GameObject* burst = nullptr;
    Vec3 at = item.transform().position();
    if (c < static_cast<size_t>(p_list_count_MAX)) {
      burst = &Instantiate(*ball->CombineParticle, {at.x, at.y, at.z - 2}, item.transform().rotation());
      p_list.emplace_back(burst);
    } else if (c <= 24) {
      // `at` is passed without the depth shift, because itemDestoryParticle takes off the 2 units
      // itself.
      burst = itemDestoryParticle(at, *ball->CombineParticle);
    }
    if (burst) StartCoroutine(I_ParticleLifeListener(Ref<GameObject>(burst)));
  }
  if (scores) ShowScorePopup({pos.x, pos.y, 0}, value);
}

GameObject* GameManager::itemDestoryParticle(Vec3 item_new, const Prefab& parPrefabs) {
  Vec3 at{item_new.x, item_new.y, item_new.z - 2};
  for (auto& entry : p_list) {
    GameObject* p = entry.get();
    // Entries whose object is gone are passed over, and active ones are still showing an earlier
    // burst.
    if (!p || p->activeSelf()) continue;
    p->transform().SetPosition(at);
    p->SetActive(true);
    ParticleBurst::PlayAllIn(*p);
    return p;
  }
  GameObject& copy = Instantiate(parPrefabs, at, parPrefabs.rotation);
  p_list.emplace_back(&copy);
  return &copy;
}

// Switches the burst off instead of destroying it, which is what makes its pool entry reusable.
// The reference lets the wait end harmlessly if the object has gone in the meantime.
Task GameManager::I_ParticleLifeListener(Ref<GameObject> p) {
  co_await WaitForSeconds(1.f);
  if (GameObject* burst = p.get()) burst->SetActive(false);
}

// ---------------------------------------------------------------- clearing and restart

void GameManager::AllDestory() { AllDestory(false); }

void GameManager::AllDestory(bool fromRevive) {
  std::deque<Ref<BallItem>> queue;
  GameObject* waiting = waitForPuttingItem.get();
  for (BallItem* item : item_now_in_box.Items()) {
    // The lock stops queued items from merging in 3D mode before their turn comes. The waiting
    // item is queued as well but stays unlocked.
    if (&item->gameObject() != waiting) item->UnlockCombie = true;
    queue.emplace_back(item);
  }
  // A count rather than a flag, since sweeps can overlap: the death test stays held until the last
  // revive sweep has ended. It is raised before the coroutine starts, so the hold begins with this
  // call.
  if (fromRevive) ++reviveSweepsRunning;
  ++sweepsRunning;
  StartCoroutine(I_AllDestory(std::move(queue), fromRevive));
}

// Takes the queue by value so that the coroutine owns it across its waits; a reference to the
// caller's local would dangle after the first one.
Task GameManager::I_AllDestory(std::deque<Ref<BallItem>> queue, bool fromRevive) {
  while (!queue.empty()) {
    Ref<BallItem> next = queue.front();
    queue.pop_front();
    // An item merged away or removed since it was queued reads as none (or consumed) here.
    BallItem* item = next.get();
    // Compares with the item waiting now, not the one waiting when the sweep began. An item
    // dropped in the meantime is therefore swept when its entry comes up. Skipped entries still
    // cost their 0.05 s.
    if (item && !item->consumed() && &item->gameObject() != waitForPuttingItem.get()) item->destoryItem();
    co_await WaitForSeconds(0.05f);
  }
  if (fromRevive) --reviveSweepsRunning;
  --sweepsRunning;
}

void GameManager::Restart() {
  std::deque<Ref<BallItem>> queue;
  for (BallItem* item : item_now_in_box.Items()) {
    item->UnlockCombie = true;
    queue.emplace_back(item);
  }
  for (auto& entry : queue) {
    BallItem* item = entry.get();
    if (!item) continue;
    // Destroyed objects last until the end of the frame, so the mark keeps the item out of any
    // contact handled before then.
    item->MarkConsumed();
    if (item_now_in_box.Remove(item)) ++removedCount;
    Destroy(item->gameObject());
  }
  std::string scene = gameObject().engine().activeSceneName();
  if (auto* fader = ScreenLinks::fader.get())
    fader->LoadScene_Async(scene, 0);
  else
    gameObject().engine().LoadScene(scene);
}

// ---------------------------------------------------------------- aim and drop

float GameManager::LimitPosOffset(float c, float v, bool rOutLine, bool lOutLine) {
  if (v == c) return c;
  if (v < c && rOutLine) c = v;
  if (v > c && lOutLine) c = v;
  if (!rOutLine && !lOutLine) c = v;
  return c;
}

void GameManager::mInput() {
  Button* button = InputButton.get();
  if (!button) return;
  EventTriggerListener& relay = EventTriggerListener::Get(button->gameObject());
  relay.onBeginDrag = [this](GameObject& go, const PointerEventData&) { OnBeginDragInput(go); };
  relay.onDrag = [this](GameObject& go, const PointerEventData&) { OnDragInput(go); };
  relay.onEndDrag = [this](GameObject& go, const PointerEventData&) { ReleaseInput(go); };
  // A drag's end can arrive both as an end of drag and as a pointer up. Whichever comes first
  // clears `startDrag`, and the gate then turns the other away.
  relay.onUp = [this](GameObject& go) { ReleaseInput(go); };
}

// Beginning a drag needs `startDrag` clear; dragging and releasing need it set, so a press without
// a drag drops nothing. A true result also guarantees a live waiting item, which OnDragInput and
// ReleaseInput dereference without a test of their own.
bool GameManager::InputGate(const GameObject& from, bool releaseHandler, bool needDrag) const {
  Button* button = InputButton.get();
  if (!button || &button->gameObject() != &from) return false;
  if (GameState != _gameState::PLAY) return false;
  if (releaseHandler ? NowGameTurn != &PutDownItem
                     : (!NowGameTurn || NowGameTurn->turnStateKind != GameTurn::_TurnState::_PuttingDown))
    return false;
  if (!waitForPuttingItem) return false;
  if (playing) return false;
  return startDrag == needDrag;
}

void GameManager::OnBeginDragInput(GameObject& from) {
  if (!InputGate(from, false, false)) return;
  Transform* drop = DropPoint();
  if (!drop) return;
  startDrag = true;
  Vec3 p = drop->position();
  // Keeps where the pointer and the drop point started. The drag applies only the pointer's
  // movement since then, so the item does not jump to the pointer when it is grabbed off-centre.
  mouse_startPos = {UtilsClass::GetMouseWorldPosition().x, p.y};
  startSpwanPosPos = {p.x, p.y};
}

void GameManager::OnDragInput(GameObject& from) {
  if (!InputGate(from, false, true)) return;
  Transform* drop = DropPoint();
  Camera* cam = Camera::main();
  if (!drop || !cam) return;
  float X = drop->position().x;
  auto* ball = waitForPuttingItem->GetComponent<BallItem>();
  float e = ball ? ball->extend_X : 0;
  auto corners = UtilsClass::GetCameraFovPositionByDistance_2D(*cam);
  // The 0.15 margin raises the flag shortly before contact. With the right wall at 3 and a radius
  // of 0.5 it is set from X = 2.35 on.
  R_OutLine = X + e + 0.15f >= corners[1].x;
  L_OutLine = X - e - 0.15f <= corners[0].x;
  SetPosOffset_x(UtilsClass::GetMouseWorldPosition().x - mouse_startPos.x);
  // The limits are tested before the move, so one fast flick could carry the item past a wall:
  // the drop point stops with the item against the wall's inner face instead. An item wider
  // than the box has no such place and keeps following the pointer.
  float x = startSpwanPosPos.x + posOffset_x();
  float lowest = corners[0].x + e, highest = corners[1].x - e;
  if (lowest <= highest && (x < lowest || x > highest)) {
    x = std::clamp(x, lowest, highest);
    // The clamped offset is stored back, so the next LimitPosOffset call compares with where the
    // item really is. With walls at -3 and 3, a radius of 0.5 and a start at 0, an offset of 4
    // gives x = 2.5 and is stored as 2.5.
    _posOffset_x = x - startSpwanPosPos.x;
  }
  Vec3 p = drop->position();
  drop->SetPosition({x, p.y, p.z});
}

void GameManager::ReleaseInput(GameObject& from) {
  if (!InputGate(from, true, true)) return;
  startDrag = false;
  GameObject* item = waitForPuttingItem.get();
  // Detaches the item where it is, before I_NextTurn moves the drop point back to the middle.
  item->transform().SetParent(nullptr, true);
  if (gameMode == _gameMode::_3D) {
    if (auto* body = item->GetComponent<Rigidbody>()) body->SetIsKinematic(false);
  } else if (auto* body = item->GetComponent<Rigidbody2D>()) {
    body->SetBodyType(Rigidbody2D::BodyType::Dynamic);
  }
  // Clearing `Putting` does not spawn at once: the ring is still in the put-down phase until
  // I_NextTurn has waited. From the reset below, the item counts as an ordinary board item for the
  // sweep.
  Putting = false;
  waitForPuttingItem.Reset();
  if (!playing) {
    playing = true;
    StartCoroutine(I_NextTurn());
  }
}

}  // namespace orb
