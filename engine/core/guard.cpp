/*
 * Writes a caught failure to the error log, naming the component's runtime type and object when
 * there is one, and only the handler otherwise.
 */
#include "engine/core/guard.h"

#include "engine/core/component.h"
#include "engine/core/type_name.h"
#include "engine/platform/log.h"

namespace engine {

void ReportFailure(const char* what, const Component* component, const char* text) {
  if (component) {
    Log::Error("Exception in {}.{} on \"{}\": {}", SimpleTypeName(typeid(*component)), what,
               component->name(), text);
  } else {
    Log::Error("Exception in {}: {}", what, text);
  }
}

}  // namespace engine
