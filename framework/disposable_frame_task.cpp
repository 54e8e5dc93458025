/*
 * Cancels a timed action by stopping its coroutine on the host.
 */
#include "framework/disposable_frame_task.h"

namespace Kandor {

void DisposableFrameTask::Dispose() {
  if (!routine) return;
  if (engine::Component* host = target.Get()) host->StopCoroutine(routine);
}

}  // namespace Kandor
