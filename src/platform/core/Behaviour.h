#pragma once
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace orb {

/// A component with game logic: the engine calls its hooks in the frame order and runs its
/// timed tasks. Every hook has an empty default, so a behaviour overrides only what it needs.
class Behaviour : public Component {
 public:
  ~Behaviour() override;

  /// Scene-start call: once, before the first per-frame call, after every object of the
  /// scene has had its creation call.
  virtual void Start() {}
  /// Per-frame call (runs at any time scale).
  virtual void Update() {}
  /// Physics-step call, before the worlds step.
  virtual void FixedUpdate() {}
  /// First contact with another body in the 2D world, delivered after the step.
  virtual void OnCollisionEnter2D(GameObject& /*other*/) {}
  /// First contact with another body in the 3D world, delivered after the step.
  virtual void OnCollisionEnter(GameObject& /*other*/) {}
  /// Every later step in which the 3D contact lasts.
  virtual void OnCollisionStay(GameObject& /*other*/) {}

  /// Starts a task owned by this behaviour; it has already run up to its first wait on return.
  TaskId StartCoroutine(Task task);
  /// Stops a task of this behaviour; safe to call from inside the task itself.
  void StopCoroutine(TaskId id);
  void StopAllCoroutines();
  /// Whether the task is still running.
  bool IsRunning(TaskId id) const;

  bool started() const { return started_; }

 private:
  friend class Engine;
  bool started_ = false;
};

}  // namespace orb
