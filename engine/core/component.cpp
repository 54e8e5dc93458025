/*
 * Forwards a component's transform, name and task calls to its owner and the world's task
 * scheduler, with the component itself passed as the tasks' host.
 */
#include "engine/core/component.h"

#include "engine/core/task_scheduler.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

Transform& Component::transform() const {
  return owner_->transform();
}

const std::string& Component::name() const {
  static const std::string detached;
  return owner_ ? owner_->name() : detached;
}

TaskHandle Component::StartCoroutine(Task task) {
  if (!task.valid()) return {};
  // The owner is tested before it is used; name() copes with a missing one, so the warning is
  // possible for a detached component too.
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy()) {
    Log::Warning("A task cannot start on \"{}\": its object is inactive", name());
    return {};
  }
  return owner_->world_.tasks().Start(*this, std::move(task));
}

void Component::StopCoroutine(TaskHandle handle) {
  if (handle && owner_) owner_->world_.tasks().Stop(handle, *this);
}

void Component::StopAllCoroutines() {
  if (owner_) owner_->world_.tasks().StopAll(*this);
}

}  // namespace engine
