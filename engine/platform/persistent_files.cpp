/*
 * Files already last on the desktop, so nothing is done here.
 */
#include "engine/platform/persistent_files.h"

namespace engine {

void PersistentFiles::Changed() {}

bool PersistentFiles::CopiesWholeFiles() {
  return false;
}

}  // namespace engine
