/*
 * Passes a behaviour's coroutine calls to its object's engine, and stops its tasks in the
 * destructor so that none resumes with a dead owner.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"

namespace orb {

Behaviour::~Behaviour() {
  if (attached()) gameObject().engine().StopTasksOf(*this);
}

TaskId Behaviour::StartCoroutine(Task task) {
  // 0 is never a live task's id.
  if (gameObject().destroyed()) return 0;
  return gameObject().engine().StartTask(*this, std::move(task));
}

void Behaviour::StopCoroutine(TaskId id) { gameObject().engine().StopTask(id); }

void Behaviour::StopAllCoroutines() { gameObject().engine().StopTasksOf(*this); }

bool Behaviour::IsRunning(TaskId id) const { return gameObject().engine().TaskRunning(id); }

}  // namespace orb
