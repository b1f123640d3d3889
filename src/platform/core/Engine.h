#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Order.h"
#include "platform/core/Prefab.h"
#include "platform/core/Task.h"

namespace orb {

class Engine;

/// A service of the engine layer that takes part in the frame (input routing, physics worlds,
/// drawing lists). Made on first use by Engine::System<T>().
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Frame start: read queued input and route it.
  virtual void BeginFrame() {}
  /// One fixed step of `dt` seconds, after every behaviour's physics-step call.
  virtual void PhysicsStep(float /*dt*/) {}
  /// After all worlds stepped: deliver the contacts collected during the step.
  virtual void AfterPhysicsStep() {}
  /// A scene was replaced; drop per-scene state that no object owns.
  virtual void OnSceneChanged() {}
  /// Where the system takes its frame calls: a slot of order::system (platform/core/Order.h).
  virtual int Order() const { return order::system::kDefault; }
};

/// The local calendar date.
/// How far a notch, rounded corners or a gesture bar reach into the drawing target from each
/// edge, as fractions of its width (left, right) and height (top, bottom).
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};

struct LocalDate {
  int year = 1970, month = 1, day = 1;
};

/// A scene load that runs over several frames and waits for its activation to be released.
struct AsyncSceneLoad {
  std::string sceneName;
  float progress = 0;
  bool isDone = false;
  /// While false the load stops at progress 0.9 and the old scene stays.
  bool allowSceneActivation = true;
};

using SceneBuilder = std::function<void(Engine&)>;

/// Owns the objects of the active scene and of the surviving ones, runs the frame, the timed
/// tasks, time, random numbers, scene loading and the engine systems.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine that the awaiters, singletons and free helpers use: the most recent one made.
  static Engine& Current();
  /// Whether an engine is alive to be Current() (free helpers outside a frame ask first).
  static bool HasCurrent();

  // ---- the frame ----
  /// Runs one frame of `dt` real seconds (capped at 0.1 s), in the order: input, fixed physics
  /// steps (behaviour calls, worlds, contacts), scene-start and per-frame calls, timed tasks,
  /// destructions, a pending scene change, then one write of the preference changes made
  /// since the last frame (PlayerPrefs::Flush).
  void Frame(float dt);
  /// While suspended, Frame() only writes the preference changes (a full-screen ad covers the
  /// app, and the ad's notifications still change counters).
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  /// Whether frames are suspended (see SetSuspended()).
  bool suspended() const { return suspended_; }

  // ---- time ----
  /// One physics step, in seconds of scaled game time: a frame runs as many whole steps as its
  /// scaled time holds (the rest carries over to the next frame).
  static constexpr float kFixedDeltaTime = 0.02f;
  /// The longest frame, in real seconds: a longer pause (a stall, a hidden page) counts as this.
  static constexpr float kMaxFrameTime = 0.1f;
  /// This frame's length in scaled seconds (real length times the time scale); inside a physics
  /// step, kFixedDeltaTime.
  float deltaTime() const { return deltaTime_; }
  /// This frame's length in real seconds, capped at kMaxFrameTime; the time scale does not act on it.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled game time since the engine was made, in seconds: what timed waits and the physics follow.
  double time() const { return time_; }
  /// Real time since the engine was made, in seconds: the sum of the frames' capped lengths.
  double unscaledTime() const { return unscaledTime_; }
  /// The factor from real to game time: 1 plays, 0 pauses the game (physics and timed waits).
  float timeScale() const { return timeScale_; }
  /// Sets the time scale; a negative one counts as 0.
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  /// Frames run since the engine was made; a suspended frame does not count.
  std::int64_t frameCount() const { return frameCount_; }
  /// Physics steps run since the engine was made, and the real seconds they took (fixed
  /// updates, the systems' steps and the contact calls): a frame's share of them tells a
  /// benchmark where a slow frame's time went.
  std::int64_t physicsStepCount() const { return physicsStepCount_; }
  /// The physics steps that the next `frames` frames of `dt` real seconds each would run at the
  /// current time scale: a host that plays several frames at once can tell which carry a step.
  int PhysicsStepsAhead(int frames, float dt) const;
  double physicsSeconds() const { return physicsSeconds_; }

  // ---- screen ----
  /// Pixel size of the drawing target (window or offscreen surface); cameras and the overlay
  /// read it. Headless runs keep a logical size even when nothing is drawn.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  /// Sets the pixel size (the host does, as the window changes); sizes below 1 count as 1.
  void SetScreenSize(int w, int h) {
    screenWidth_ = w > 0 ? w : 1;
    screenHeight_ = h > 0 ? h : 1;
  }
  /// The screen's safe area, as insets from its edges: the host sets it from the platform before
  /// a frame (none on a desktop window). The controls and the play field keep inside it; the
  /// backdrops run under the rest. Each inset is held to [0, 0.4] of its side.
  const ScreenInsets& safeArea() const { return safeArea_; }
  void SetSafeArea(const ScreenInsets& insets);

  // ---- random ----
  /// Restarts the engine's one random sequence from `seed` (the command line's --seed).
  void SeedRandom(std::uint64_t seed) { rng_.seed(seed); }
  /// Uniform int in [a, b); [a, a) gives a.
  int RandomInt(int a, int b);
  /// Uniform float in [a, b], both ends included.
  float RandomFloat(float a, float b);

  // ---- local date ----
  /// The local calendar date: the clock's, or the one SetDate() gave.
  LocalDate Today() const;
  /// Replaces the clock's date (scripts and tests); std::nullopt returns to the real clock.
  void SetDate(std::optional<LocalDate> date) { dateOverride_ = date; }

  // ---- objects ----
  /// A new empty object in the active scene. Its components get their creation call as they
  /// are added, except while a scene or a template copy is being built.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Copies a template at a world position and rotation, optionally under a parent (keeping
  /// that world placement). The whole copy has had its creation calls on return.
  GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
  /// Copies a template at its own placement, as a child of `parent` in local terms.
  GameObject& Instantiate(const Prefab& prefab, Transform* parent);
  /// Marks the object and its children destroyed at once; carried out at the end of the frame.
  void Destroy(GameObject& object);
  /// Keeps a root object (and its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);
  /// Every object, in creation order (destroyed ones until the end of the frame).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  /// The first live object of that name, in creation order, or null.
  GameObject* Find(const std::string& name) const;
  /// The first component of type T on a live object, in creation order, or null.
  template <class T>
  T* FindComponent() const {
    for (auto& o : objects_)
      if (!o->destroyed())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  // ---- scenes ----
  /// Makes a scene known by name; content registers its scenes at start-up.
  static void RegisterScene(const std::string& name, SceneBuilder builder);
  /// Whether a scene of that name was registered.
  static bool SceneExists(const std::string& name);
  /// Builds a scene right now, replacing the current one (start-up and tests).
  void LoadSceneNow(const std::string& name);
  /// Replaces the scene at the end of the current frame.
  void LoadScene(const std::string& name);
  /// Starts a load that advances every frame; it activates once progress is 0.9 and activation
  /// is allowed. Returns none for an unknown scene.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
  /// The name of the scene built last (empty before the first).
  const std::string& activeSceneName() const { return activeScene_; }

  // ---- systems ----
  /// The engine's one system of type T, made on first use (T takes the engine in its
  /// constructor) and placed by its Order().
  template <class T>
  T& System() {
    auto key = std::type_index(typeid(T));
    for (auto& [k, s] : systems_)
      if (k == key) return static_cast<T&>(*s);
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    AddSystem(key, std::move(owned));
    return ref;
  }
  /// The system of type T if it was made, else null; never makes one.
  template <class T>
  T* FindSystem() const {
    auto key = std::type_index(typeid(T));
    for (auto& [k, s] : systems_)
      if (k == key) return static_cast<T*>(s.get());
    return nullptr;
  }

  /// A number that changes whenever a system is added and differs between engines: what a
  /// caller found among the systems (SystemsOf) holds while it stays.
  std::uint64_t systemsVersion() const { return systemsVersion_; }
  /// Every system that also implements the interface T (drawing layers, pointer sinks).
  template <class T>
  std::vector<T*> SystemsOf() const {
    std::vector<T*> out;
    for (auto& [k, s] : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) out.push_back(t);
    return out;
  }

  // ---- tasks (used by Behaviour) ----
  /// Keeps `task` (already run up to its first wait) and resumes it after the frame's per-frame
  /// calls once its wait is over; returns 0 for a task that ended without waiting.
  TaskId StartTask(Behaviour& owner, Task task);
  /// Ends the task at once; an id that is not running is ignored.
  void StopTask(TaskId id);
  /// Ends every task of `owner`.
  void StopTasksOf(const Behaviour& owner);
  /// Whether the task is still running.
  bool TaskRunning(TaskId id) const;
  /// How many tasks are running, for the tests' checks that nothing is left behind.
  size_t runningTaskCount() const;

 private:
  friend class GameObject;
  struct TaskEntry {
    TaskId id;
    const Behaviour* owner;
    Task::Handle handle;
    bool running = false;
    bool cancelled = false;
  };

  void AddSystem(std::type_index key, std::unique_ptr<EngineSystem> system);
  void AwakeTree(GameObject& root);
  void AwakeComponent(Component& c);
  void RunPendingStarts();
  void RunPhysicsStep();
  void RunUpdates();
  void RunTasks();
  void FlushDestroyed();
  void AdvanceAsyncLoad();
  void SwitchScene(const std::string& name);
  void MarkDestroyed(GameObject& object);
  void DestroyTaskEntry(TaskEntry& e);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
  std::uint64_t systemsVersion_;
  std::vector<std::unique_ptr<TaskEntry>> tasks_;
  TaskId nextTaskId_ = 1;
  int deferAwake_ = 0;
  bool pendingDestroy_ = false;
  bool suspended_ = false;

  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  double time_ = 0, unscaledTime_ = 0;
  float fixedAccumulator_ = 0;
  std::int64_t frameCount_ = 0;
  std::int64_t physicsStepCount_ = 0;
  double physicsSeconds_ = 0;

  int screenWidth_ = 540, screenHeight_ = 960;
  ScreenInsets safeArea_;
  std::mt19937_64 rng_{0x5eed};
  std::optional<LocalDate> dateOverride_;

  std::string activeScene_;
  std::optional<std::string> pendingScene_;
  std::shared_ptr<AsyncSceneLoad> asyncLoad_;
};

/// Free helpers for behaviour code, all on Engine::Current().
namespace Time {
inline float deltaTime() { return Engine::Current().deltaTime(); }
inline double time() { return Engine::Current().time(); }
inline float timeScale() { return Engine::Current().timeScale(); }
inline void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
}  // namespace Time

namespace Random {
inline int Range(int a, int b) { return Engine::Current().RandomInt(a, b); }
inline float Range(float a, float b) { return Engine::Current().RandomFloat(a, b); }
}  // namespace Random

inline GameObject& Instantiate(const Prefab& p, Vec3 pos, Quat rot, Transform* parent = nullptr) {
  return Engine::Current().Instantiate(p, pos, rot, parent);
}
inline void Destroy(GameObject& o) { Engine::Current().Destroy(o); }

}  // namespace orb
