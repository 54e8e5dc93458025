#include "engine/platform/platform.h"

namespace engine {

// The desktop's readers open the files where they lie; its console carries the log alone.
void Platform::ShowOnConsole(std::string_view) {}

}  // namespace engine
