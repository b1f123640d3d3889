/*
 * Advances the game frame by frame and owns what lives in it: objects, coroutine tasks, systems
 * and scene changes. Removal takes two stages: Destroy and StopTask leave the entry in its list,
 * and FlushDestroyed or RunTasks takes it out later, so the index loops survive calls that create
 * or destroy. Creation is staged too: deferAwake_ holds back Awake calls while a prefab or scene
 * is being built, AwakeTree then makes them from parent to child, and RunPendingStarts calls Start
 * ahead of the physics and per-frame calls.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace orb {
namespace {

// Set by the constructor, Frame and SwitchScene, so among several live engines the one made or run
// last is current.
Engine* g_current = nullptr;

// A function-local static exists from its first use, so scenes can be registered during static
// initialization, whatever the order of the source files.
std::map<std::string, SceneBuilder>& SceneRegistry() {
  static std::map<std::string, SceneBuilder> registry;
  return registry;
}

// Timed waits compare accumulated float frame times; this absorbs their rounding.
constexpr double kTimeEpsilon = 1e-5;

// One counter serves the whole process, so two engines never hold the same number. The first
// number given out is 1.
std::uint64_t NextSystemsVersion() {
  static std::atomic<std::uint64_t> versions{0};
  return ++versions;
}

}  // namespace

Engine::Engine() : systemsVersion_(NextSystemsVersion()) { g_current = this; }

Engine::~Engine() {
  // Objects go before the systems, so OnDestroy calls and component destructors can still reach a
  // system.
  for (auto& o : objects_) MarkDestroyed(*o);
  FlushDestroyed();
  for (auto& t : tasks_) DestroyTaskEntry(*t);
  tasks_.clear();
  systems_.clear();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
  assert(g_current && "no engine");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// ---------------------------------------------------------------- frame

void Engine::SetSafeArea(const ScreenInsets& insets) {
  // A NaN from a page that could not measure falls to 0 too.
  auto held = [](float v) { return v > 0 ? std::min(v, 0.4f) : 0.f; };
  // Opposite edges take at most 0.4 each, so at least 0.2 of the width and of the height stays
  // usable.
  safeArea_ = {held(insets.left), held(insets.top), held(insets.right), held(insets.bottom)};
}

void Engine::Frame(float dt) {
  if (suspended_) {
    PlayerPrefs::Flush();
    return;
  }
  g_current = this;
  ++frameCount_;
  dt = std::clamp(dt, 0.f, kMaxFrameTime);
  unscaledDeltaTime_ = dt;
  unscaledTime_ += dt;
  deltaTime_ = dt * timeScale_;
  time_ += deltaTime_;

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->BeginFrame();

  fixedAccumulator_ += deltaTime_;
  // The margin lets a sum that rounding left just under 0.02 count as a whole step. At time scale
  // 1, a frame of 0.05 s from an empty accumulator runs two steps and carries 0.01; the next such
  // frame holds 0.06 and runs three.
  while (fixedAccumulator_ + 1e-6f >= kFixedDeltaTime) {
    fixedAccumulator_ -= kFixedDeltaTime;
    RunPhysicsStep();
  }
  // A paused game drops its remainder, so it resumes with a full step to fill.
  if (timeScale_ == 0) fixedAccumulator_ = 0;

  // A call inside the physics steps may have changed the time scale. The per-frame calls see the
  // new one, while time_ keeps the advance already made.
  deltaTime_ = dt * timeScale_;
  RunPendingStarts();
  RunUpdates();
  RunTasks();
  FlushDestroyed();
  AdvanceAsyncLoad();
  if (pendingScene_) {
    // The request is copied and cleared before the switch, so a LoadScene call made by the new
    // scene's builder is kept for the next frame's end.
    std::string name = *pendingScene_;
    pendingScene_.reset();
    SwitchScene(name);
  }
  // All of this frame's preference changes in one file replacement, at its very end.
  PlayerPrefs::Flush();
}

int Engine::PhysicsStepsAhead(int frames, float dt) const {
  if (suspended_) return 0;  // Frame() runs nothing then
  // The same arithmetic as Frame()'s, on a copy of its accumulator.
  float accumulator = fixedAccumulator_;
  // With 0.01 carried over and three frames of 0.016 at scale 1, the sums are 0.026, 0.022 and
  // 0.018: one step, one step, none, so the result is 2.
  const float scaled = std::clamp(dt, 0.f, kMaxFrameTime) * timeScale_;
  int steps = 0;
  for (int f = 0; f < frames; ++f) {
    accumulator += scaled;
    while (accumulator + 1e-6f >= kFixedDeltaTime) {
      accumulator -= kFixedDeltaTime;
      ++steps;
    }
  }
  return steps;
}

void Engine::RunPhysicsStep() {
  auto started = std::chrono::steady_clock::now();
  RunPendingStarts();
  float saved = deltaTime_;
  deltaTime_ = kFixedDeltaTime;
  // The count is taken once, so objects made during these calls wait for the next step. Growing
  // the vector moves only the pointers, so the reference to the current object holds.
  size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject& o = *objects_[i];
    // Most objects (the overlay's above all) have no behaviour: skipped before their flags.
    if (o.behaviours_.empty() || o.destroyed() || !o.activeInHierarchy()) continue;
    for (size_t c = 0; c < o.behaviours_.size() && !o.destroyed(); ++c)
      if (Behaviour* b = o.behaviours_[c]; b->started_) b->FixedUpdate();
  }
  // Every system steps before contacts are delivered, so a contact call sees all worlds at the
  // same step.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->PhysicsStep(kFixedDeltaTime);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->AfterPhysicsStep();
  deltaTime_ = saved;
  ++physicsStepCount_;
  physicsSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void Engine::RunPendingStarts() {
  // Live size: objects made by a scene-start call start in the same pass.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o->unstartedBehaviours_ == 0 || o->destroyed() || !o->awoken_ || !o->activeInHierarchy()) continue;
    for (size_t c = 0; c < o->behaviours_.size() && !o->destroyed(); ++c) {
      Behaviour* b = o->behaviours_[c];
      if (!b->started_) {
        // Marked before the call, so nothing that Start() triggers can start this behaviour a
        // second time. The counter must fall with each flag, since the loop above skips objects by
        // it.
        b->started_ = true;
        --o->unstartedBehaviours_;
        b->Start();
      }
    }
  }
}

void Engine::RunUpdates() {
  // Objects made during this pass get their first Update in the next frame, after RunPendingStarts
  // has started them.
  size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject& o = *objects_[i];
    if (o.behaviours_.empty() || o.destroyed() || !o.activeInHierarchy()) continue;
    for (size_t c = 0; c < o.behaviours_.size() && !o.destroyed(); ++c)
      if (Behaviour* b = o.behaviours_[c]; b->started_) b->Update();
  }
}

// ---------------------------------------------------------------- tasks

TaskId Engine::StartTask(Behaviour& owner, Task task) {
  if (task.done()) return 0;  // ran to its end without waiting
  auto e = std::make_unique<TaskEntry>();
  e->id = nextTaskId_++;
  e->owner = &owner;
  // From here the entry owns the coroutine frame, and DestroyTaskEntry or RunTasks must destroy
  // it.
  e->handle = task.Release();
  TaskId id = e->id;
  tasks_.push_back(std::move(e));
  return id;
}

void Engine::DestroyTaskEntry(TaskEntry& e) {
  e.cancelled = true;
  // A task that stops itself is destroyed after it returns control to the scheduler.
  if (e.handle && !e.running) {
    e.handle.destroy();
    e.handle = {};
  }
}

void Engine::StopTask(TaskId id) {
  // Ids count up from 1, so StopTask(0), with the id of a task that never waited, matches nothing.
  for (auto& t : tasks_)
    if (t->id == id && !t->cancelled) DestroyTaskEntry(*t);
}

void Engine::StopTasksOf(const Behaviour& owner) {
  for (auto& t : tasks_)
    if (t->owner == &owner && !t->cancelled) DestroyTaskEntry(*t);
}

bool Engine::TaskRunning(TaskId id) const {
  for (auto& t : tasks_)
    if (t->id == id) return !t->cancelled && t->handle && !t->handle.done();
  return false;
}

size_t Engine::runningTaskCount() const {
  size_t n = 0;
  // Cancelled entries stay in the list until RunTasks sweeps it, so its size would count too many.
  for (auto& t : tasks_)
    if (!t->cancelled) ++n;
  return n;
}

void Engine::RunTasks() {
  // Index loop: a resumed task may start (append) or stop (mark) others.
  for (size_t i = 0; i < tasks_.size(); ++i) {
    TaskEntry* e = tasks_[i].get();
    if (e->cancelled || !e->handle) continue;
    auto& p = e->handle.promise();
    // A task with suspendFrame 10 is passed over in frame 10 and resumes in frame 11 at the
    // earliest, even if its wake time has come. This also keeps a task started during the loop
    // from resuming in the same pass.
    if (frameCount_ <= p.suspendFrame) continue;
    // With a wake time of 1.0, a clock at 0.999995 is close enough: adding 0.00001 gives 1.000005,
    // so the task resumes now instead of a frame late.
    if (p.wait == Task::WaitKind::Seconds && time_ + kTimeEpsilon < p.wakeTime) continue;
    e->running = true;
    e->handle.resume();
    e->running = false;
    // A task stopped during its own resume still has its handle here, because DestroyTaskEntry
    // leaves a running one alone.
    if (e->cancelled || e->handle.done()) {
      e->cancelled = true;
      e->handle.destroy();
      e->handle = {};
    }
  }
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->cancelled; }),
               tasks_.end());
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  auto o = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *o;
  objects_.push_back(std::move(o));
  if (parent) ref.transform().SetParent(parent, false);
  // Outside a build the object is live at once: components added later awake as they come.
  if (deferAwake_ == 0) ref.awoken_ = true;
  return ref;
}

GameObject& Engine::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
  // A counter, not a flag: a build function may instantiate further prefabs, and only the
  // outermost call wakes the tree. Awake then sees the finished object at its final placement.
  ++deferAwake_;
  GameObject& root = CreateObject(prefab.name);
  root.transform().SetLocalScale(prefab.scale);
  if (prefab.build) prefab.build(root);
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  if (parent) root.transform().SetParent(parent, true);
  --deferAwake_;
  if (deferAwake_ == 0) AwakeTree(root);
  return root;
}

GameObject& Engine::Instantiate(const Prefab& prefab, Transform* parent) {
  ++deferAwake_;
  GameObject& root = CreateObject(prefab.name);
  if (prefab.build) prefab.build(root);
  // Parented first, so the prefab's own position, rotation and scale are applied relative to the
  // parent.
  if (parent) root.transform().SetParent(parent, false);
  root.transform().SetLocalPosition(prefab.position);
  root.transform().SetLocalRotation(prefab.rotation);
  root.transform().SetLocalScale(prefab.scale);
  --deferAwake_;
  if (deferAwake_ == 0) AwakeTree(root);
  return root;
}

void Engine::AwakeComponent(Component& c) {
  // The flag makes repeated visits harmless: AwakeTree may meet a component that was already woken
  // when it was added.
  if (c.awoken_ || c.gameObject().destroyed()) return;
  c.awoken_ = true;
  c.Awake();
}

void Engine::AwakeTree(GameObject& root) {
  root.awoken_ = true;
  for (size_t i = 0; i < root.components_.size() && !root.destroyed(); ++i) AwakeComponent(*root.components_[i]);
  auto children = root.transform().children();  // copy: an awake call may re-parent
  for (auto* child : children) AwakeTree(child->gameObject());
}

void Engine::MarkDestroyed(GameObject& object) {
  if (object.destroyed()) return;
  // Set before the recursion and the task stops, so a repeated Destroy of the same object returns
  // at once.
  object.life_->destroyed = true;
  pendingDestroy_ = true;
  for (Behaviour* b : object.behaviours_) StopTasksOf(*b);
  for (auto* child : object.transform().children()) MarkDestroyed(child->gameObject());
}

void Engine::Destroy(GameObject& object) { MarkDestroyed(object); }

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->transform().parent()) root = &root->transform().parent()->gameObject();
  // Only the root carries the flag, and SwitchScene looks it up there. Calling this on a child
  // therefore keeps the whole tree.
  root->persistent_ = true;
}

GameObject* Engine::Find(const std::string& name) const {
  for (auto& o : objects_)
    if (!o->destroyed() && o->name() == name) return o.get();
  return nullptr;
}

void Engine::FlushDestroyed() {
  if (!pendingDestroy_) return;
  // Cleared first, so that a Destroy made by an OnDestroy call sets it again and the check at the
  // end runs another pass.
  pendingDestroy_ = false;
  // Destruction calls first, while every doomed object still exists, then the memory.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (!o.destroyed()) continue;
    for (auto& c : o.components_)
      if (c->awoken_) c->OnDestroy();
  }
  for (auto& o : objects_) {
    if (!o->destroyed()) continue;
    Transform& t = o->transform();
    // Only a surviving parent needs its child list mended; a doomed parent's list goes with it.
    if (t.parent_ && !t.parent_->owner_.destroyed()) {
      auto& siblings = t.parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    }
  }
  // The partition is stable because updates and Find rely on creation order. The doomed objects
  // leave objects_ before their destructors run, so code called from those sees a list of
  // survivors only.
  std::vector<std::unique_ptr<GameObject>> doomed;
  auto it = std::stable_partition(objects_.begin(), objects_.end(), [](auto& o) { return !o->destroyed(); });
  std::move(it, objects_.end(), std::back_inserter(doomed));
  objects_.erase(it, objects_.end());
  doomed.clear();
  // An OnDestroy call may have destroyed more objects.
  if (pendingDestroy_) FlushDestroyed();
}

// ---------------------------------------------------------------- random, date

int Engine::RandomInt(int a, int b) {
  // An empty range draws no number, so it does not shift a seeded sequence.
  if (b <= a) return a;
  // The distribution includes both ends, hence b - 1: RandomInt(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(a, b - 1);
  return d(rng_);
}

float Engine::RandomFloat(float a, float b) {
  if (b <= a) return a;
  // 53 random bits scaled onto [0, 1], so both ends can come out.
  double u = static_cast<double>(rng_() >> 11) / static_cast<double>((1ULL << 53) - 1);
  return static_cast<float>(a + (b - a) * u);
}

LocalDate Engine::Today() const {
  if (dateOverride_) return *dateOverride_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { SceneRegistry()[name] = std::move(builder); }

bool Engine::SceneExists(const std::string& name) { return SceneRegistry().count(name) > 0; }

void Engine::LoadSceneNow(const std::string& name) { SwitchScene(name); }

void Engine::LoadScene(const std::string& name) {
  if (!SceneExists(name)) {
    Log("Scene '" + name + "' is not registered");
    return;
  }
  // A later request in the same frame replaces this one.
  pendingScene_ = name;
}

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  if (!SceneExists(name)) {
    Log("Scene '" + name + "' is not registered");
    return nullptr;
  }
  // A new request replaces a load still under way, whose handle then stops advancing.
  asyncLoad_ = std::make_shared<AsyncSceneLoad>();
  asyncLoad_->sceneName = name;
  return asyncLoad_;
}

void Engine::AdvanceAsyncLoad() {
  // A plain scene change due this frame goes first; the load keeps its progress and moves on in
  // the next frame.
  if (!asyncLoad_ || pendingScene_) return;
  auto load = asyncLoad_;
  // Building a scene here is quick; the progress steps keep the asynchronous contract honest.
  load->progress = std::min(0.9f, load->progress + 0.3f);
  // Progress reaches 0.3, 0.6 and 0.9 in three calls, and the third may switch. The member is
  // reset before the switch, so a load begun by the new scene's builder survives; the local copy
  // keeps this one alive to be marked done.
  if (load->progress >= 0.9f && load->allowSceneActivation) {
    asyncLoad_.reset();
    SwitchScene(load->sceneName);
    load->progress = 1.f;
    load->isDone = true;
  }
}

void Engine::SwitchScene(const std::string& name) {
  auto it = SceneRegistry().find(name);
  // Checked before anything is destroyed, so an unknown name leaves the current scene intact.
  if (it == SceneRegistry().end()) {
    Log("Scene '" + name + "' is not registered");
    return;
  }
  for (auto& o : objects_)
    if (!o->persistent_) {
      GameObject* root = o.get();
      while (root->transform().parent()) root = &root->transform().parent()->gameObject();
      if (!root->persistent_) MarkDestroyed(*o);
    }
  // The old objects are gone before systems drop their state and the builder runs, so the new
  // scene cannot find them by name.
  FlushDestroyed();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnSceneChanged();
  activeScene_ = name;
  g_current = this;
  size_t first = objects_.size();
  ++deferAwake_;
  it->second(*this);
  --deferAwake_;
  // Every object of the scene gets its creation call before any scene-start call.
  for (size_t i = first; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (o.awoken_ || o.destroyed()) continue;
    // A child of a sleeping parent is left for that parent's AwakeTree, so parents wake first. One
    // built under a surviving, awake object is woken here.
    if (!o.transform().parent() || o.transform().parent()->owner_.awoken_) AwakeTree(o);
  }
  // Catches leftovers, such as a child that an Awake call moved to another parent after its turn
  // had passed.
  for (size_t i = first; i < objects_.size(); ++i)
    if (!objects_[i]->awoken_) AwakeTree(*objects_[i]);
}

void Engine::AddSystem(std::type_index key, std::unique_ptr<EngineSystem> system) {
  int order = system->Order();
  // Inserting before the first higher order keeps equals in the order they were added: a new 10
  // among 0, 10, 20 lands just before 20.
  auto pos = std::find_if(systems_.begin(), systems_.end(), [&](auto& s) { return s.second->Order() > order; });
  systems_.insert(pos, {key, std::move(system)});
  systemsVersion_ = NextSystemsVersion();
}

}  // namespace orb
