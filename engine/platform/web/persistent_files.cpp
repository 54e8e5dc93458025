#include "engine/platform/persistent_files.h"

#include <emscripten.h>

namespace engine {

void PersistentFiles::Changed() {
  // The page's shell copies the data folder into IndexedDB (web/shell/mergeforge.js).
  EM_ASM({
    if (Module.mfPersist) Module.mfPersist();
  });
}

bool PersistentFiles::CopiesWholeFiles() {
  return true;
}

}  // namespace engine
