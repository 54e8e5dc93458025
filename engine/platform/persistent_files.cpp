#include "engine/platform/persistent_files.h"

namespace engine {

void PersistentFiles::Changed() {}

}  // namespace engine
