#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/guard.h"

namespace engine {

int Button::AddListener(std::function<void()> listener) {
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

bool Button::RemoveListener(int id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [id](const auto& entry) { return entry.first == id; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

void Button::RemoveAllListeners() {
  listeners_.clear();
}

void Button::Click() {
  if (!interactable || !gameObject().activeInHierarchy()) return;
  // A listener may add or remove listeners (a refresh replaces its own handler): the click goes to
  // the ones there were when it landed.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    if (listener) Guarded("button click", this, listener);
  }
}

}  // namespace engine
