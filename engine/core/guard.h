// Containment of errors in game code: whatever a handler, task step or callback throws is written
// to the log at error level with its text, and the caller goes on with the frame.
#pragma once

#include <exception>

namespace engine {

class Component;

// what: the handler's name ("Update", "tween completion"); component: its owner, when there is one.
void ReportFailure(const char* what, const Component* component, const char* text);

// Returns false when fn threw.
template <typename F>
bool Guarded(const char* what, const Component* component, F&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    ReportFailure(what, component, e.what());
  } catch (...) {
    ReportFailure(what, component, "unknown exception");
  }
  return false;
}

}  // namespace engine
