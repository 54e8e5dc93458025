// The cancel handle of a timed action: stops its frame task on the host that runs it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/disposable.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"

namespace Kandor {

class DisposableFrameTask : public engine::IDisposable {
 public:
  DisposableFrameTask(engine::Component* target, engine::TaskHandle routine)
      : target(target), routine(routine) {}

  // Harmless when the task has ended, has been stopped, or its host is gone.
  void Dispose() override;

  engine::Component* Target() const { return target.Get(); }
  engine::TaskHandle Routine() const { return routine; }

 private:
  engine::Ref<engine::Component> target;
  engine::TaskHandle routine;
};

}  // namespace Kandor
