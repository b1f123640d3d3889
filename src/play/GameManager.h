#pragma once
#include <deque>
#include <vector>

#include "platform/core/Engine.h"
#include "play/BoardList.h"
#include "play/GameTurn.h"
#include "play/Items.h"

namespace orb {

class BallItem;
class Button;
struct PointerEventData;

/// The single controller of the play scene: score, game state, mode, board list, the turn ring,
/// the waiting item and its drag, the catalogue, the walls, merging, clearing and restart.
class GameManager : public Behaviour {
 public:
  /// The state of one play; only items set DEAD and only a revive sets PLAY again.
  enum class _gameState { PLAY = 0, STOP = 1, DEAD = 2 };
  /// The presentation mode of every mode-dependent step.
  enum class _gameMode { _2D = 0, _3D = 1 };

  /// The manager of the current play scene; none outside it.
  static inline Ref<GameManager> instance;

  /// Names the two phases of the ring; the ring is linked when the scene starts.
  GameManager();

  /// The per-frame step of the turn ring: spawns one item on entering the create phase.
  void GameTurnListener();
  /// Creates the 2D item of the level above `oldItem_Index` at `pos` (world x, y), pushes it and
  /// adds its score. Does nothing for the top level. The two old items are the caller's.
  void CombineNewItem_2D(int oldItem_Index, Vec2 pos);
  /// The 3D merge: as the 2D one, plus sound, skill meter, pooled burst and popup.
  void CombineNewItem_3D(int oldItem_Index, Vec2 pos);
  /// Shows a burst at `item_new` (2 units nearer the camera) from the pool, reusing the first
  /// inactive entry or copying `parPrefabs`; returns the burst object, owned by the scene.
  GameObject* itemDestoryParticle(Vec3 item_new, const Prefab& parPrefabs);
  /// Hooks the four drag handlers onto the input area's pointer relay.
  void mInput();
  /// The level of the next spawned item: uniform in [0, min(highest level on board, cap)).
  int CheckRandomSpwanNewItem();
  /// Sweeps the board item by item, 0.05 s of game time apart, sparing the waiting item.
  void AllDestory();
  /// The same sweep; when `fromRevive` the death test is held until the sweep has ended, so the
  /// items that ended the game cannot end it again before they are swept.
  void AllDestory(bool fromRevive);
  /// Destroys every item at once, with no score, and reloads the active scene.
  void Restart();

  /// Whether a merge adds its value to the score now: not between a death and the player's
  /// choice, while the box keeps running behind the revive offer, so that the top bar keeps the
  /// score the end screen, the share text and the stored best were given at the death.
  bool MergesScore() const { return GameState != _gameState::DEAD; }

  /// Shows "+value" over the world point through the popups' camera; nothing without popups.
  static void ShowScorePopup(Vec3 world, int value);

  /// The limit rule of the drag offset: stored value `c`, new value `v`, limit flags tested
  /// on the position before the move. Returns the value to store.
  static float LimitPosOffset(float c, float v, bool rOutLine, bool lOutLine);

  // Read-only views for the screens, the bot and the tests (our own additions).
  /// The item waiting at the drop point, or none.
  GameObject* WaitingItem() const { return waitForPuttingItem.get(); }
  /// Whether a drag of the waiting item is under way.
  bool Dragging() const { return startDrag; }
  /// Whether the after-drop wait runs.
  bool AfterDropWaitRunning() const { return playing; }
  /// Number of sweeps started by a revive that are still running.
  int ReviveSweepsRunning() const { return reviveSweepsRunning; }
  /// Whether the death test of the items is held (a revive's sweep runs).
  bool DeathTestHeld() const { return reviveSweepsRunning > 0; }
  /// Merges made in this play scene.
  int MergeCount() const { return mergeCount; }
  /// Items spawned at the drop point in this play scene.
  int SpawnCount() const { return spawnCount; }
  /// Items taken off the board one by one (the sweep's removals and the restart's).
  int RemovedCount() const { return removedCount; }
  /// Sweeps (bomb or revive) still running.
  int SweepsRunning() const { return sweepsRunning; }
  /// Counts one item taken off the board outside a merge.
  void NoteRemoved() { ++removedCount; }
  /// Highest item level that has been on the board in this play scene.
  int HighestLevel() const { return highestLevel; }
  /// The burst pool in list order; entries are never removed.
  const std::vector<Ref<GameObject>>& BurstPool() const { return p_list; }
  /// Length of the skin set in use for the active mode (0 when it is missing).
  int ChainLength() const;
  /// The current phase of the turn ring, or none before the scene has started.
  const GameTurn* CurrentTurn() const { return NowGameTurn; }
  /// The drop point's transform, or none.
  Transform* DropPoint() const;

  /// Sets `instance` and makes the board list.
  void Awake() override;
  /// The scene-start steps: walls, death line, turn ring, drop input, the play counter of ads.
  void Start() override;
  /// The turn ring's step, in every game state.
  void Update() override;

  // Authored and shared fields.
  /// Score of the current play: merges and swept items add to it.
  int score = 0;
  /// PLAY at the start; aiming, dropping and the death test need PLAY.
  _gameState GameState = _gameState::PLAY;
  /// Authored: 2D (sprites, circle bodies) or 3D (models, sphere bodies).
  _gameMode gameMode = _gameMode::_2D;
  /// Authored 2D skin sets: sprites by item level.
  std::vector<Items_2D> items_2D;
  /// Authored 2D item bodies by item level, shared by every 2D skin set.
  std::vector<PrefabRef> item_body_2D;
  /// Authored 3D skin sets: complete item templates by item level.
  std::vector<Items_3D> items_3D;
  /// Authored exclusive cap on the level of spawned items.
  int RandomItem_IndexMAX = 0;
  /// Authored index of the skin set in use, in the active mode's sets.
  int NowItemsList_index = 0;
  /// The input area; its object carries the pointer relay.
  Ref<Button> InputButton;
  /// The current phase of the turn ring; points at one of the two private phases.
  GameTurn* NowGameTurn = nullptr;
  /// Every item in play in order of entry, the waiting one included.
  BoardList item_now_in_box;
  /// The drop point: where items spawn and their parent while they wait.
  Ref<GameObject> CreateNewItem_Pos;
  /// Authored place of the death line, a fraction of the view height down from the top (0..1).
  float BoxLine_Pos = 0.2f;
  /// World height of the death line, computed when the scene starts.
  float BoxLine = 0;
  /// Authored wall templates of the 2D mode: left, right, bottom.
  PrefabRef Wall_L_2D, Wall_R_2D, Wall_D_2D;
  /// Authored wall templates of the 3D mode: left, right, bottom.
  PrefabRef Wall_L_3D, Wall_R_3D, Wall_D_3D;
  /// Whether 3D merges also fill the bomb meter; the meter clears it while it is full.
  bool skill_Score_Add = true;
  /// Authored marker of the death line; moved to `BoxLine` when the scene starts.
  Ref<GameObject> BoxLine_Obj;

 private:
  void Init();
  void InitAds();
  void InitGameWall();
  void InitBoxLine();
  void InitGameTurn();
  void CreativeNewItem_2D();
  void CreativeNewItem_3D();
  float posOffset_x() const { return _posOffset_x; }
  void SetPosOffset_x(float v) { _posOffset_x = LimitPosOffset(_posOffset_x, v, R_OutLine, L_OutLine); }
  Task I_NextTurn();
  Task I_AllDestory(std::deque<Ref<BallItem>> queue, bool fromRevive);
  Task I_ParticleLifeListener(Ref<GameObject> p);

  /// The shared gate of the four drag handlers.
  bool InputGate(const GameObject& from, bool releaseHandler, bool needDrag) const;
  void OnBeginDragInput(GameObject& from);
  void OnDragInput(GameObject& from);
  void ReleaseInput(GameObject& from);
  void NoteLevel(int level);

  GameTurn CreateNewItem;
  GameTurn PutDownItem;
  Ref<GameObject> waitForPuttingItem;
  bool Putting = false;
  std::vector<Ref<GameObject>> p_list;
  static constexpr int p_list_count_MAX = 5;
  bool startDrag = false;
  bool R_OutLine = false;
  bool L_OutLine = false;
  float _posOffset_x = 0;
  Vec2 mouse_startPos{};
  Vec2 startSpwanPosPos{};
  bool playing = false;

  int reviveSweepsRunning = 0;
  int mergeCount = 0;
  int spawnCount = 0;
  int removedCount = 0;
  int sweepsRunning = 0;
  int highestLevel = 0;
};

}  // namespace orb
