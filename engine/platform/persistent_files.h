// Makes what was just written to the data folder last. On the desktop a written file is on disk
// already. A browser keeps the folder in memory and copies it into IndexedDB only when asked: each
// committed save asks, a copy under way finishes before the next begins, and the page asks again
// when it is hidden or closed (the shell's own handlers).
#pragma once

namespace engine {

class PersistentFiles {
 public:
  static void Changed();
  // Whether lasting storage takes whole files (a browser): then one small file serves best.
  static bool CopiesWholeFiles();
};

}  // namespace engine
