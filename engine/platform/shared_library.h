// A system library opened by the game at run time, the first time it needs it, rather than by the
// loader at launch: a run that never needs it (a headless one) never maps it, nor the libraries it
// depends on. Never closed: what it started (threads, callbacks) may outlive any caller.
#pragma once

#include <string>
#include <utility>

namespace engine {

class SharedLibrary {
 public:
  // `name` is a soname, found the way the loader finds any, or a path.
  explicit SharedLibrary(std::string name);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& Name() const { return name_; }
  // Why the library cannot be used: it did not open, or the first symbol it lacks. Empty while it
  // can.
  const std::string& Problem() const { return problem_; }

  // Resolves `symbol` into `out`; false (with Problem() said) when the library lacks it.
  template <typename F>
  bool Bind(const char* symbol, F& out) {
    out = reinterpret_cast<F>(Find(symbol));
    return out != nullptr;
  }

 private:
  void* Find(const char* symbol);

  std::string name_;
  void* handle_ = nullptr;
  std::string problem_;
};

// A library opened for the rest of the process, with the table of the functions the engine calls
// from it. `bind` fills the table from the library and says whether every function was there.
template <typename Table>
class LibraryTable {
 public:
  LibraryTable(std::string name, bool (*bind)(SharedLibrary&, Table&)) : library_(std::move(name)) {
    const bool bound = bind(library_, table_);
    ok_ = library_.IsOpen() && bound;
  }
  LibraryTable(const LibraryTable&) = delete;
  LibraryTable& operator=(const LibraryTable&) = delete;

  // The table, or null when the library cannot be used.
  const Table* Get() const { return ok_ ? &table_ : nullptr; }
  // Why Get() gives null; empty while it does not.
  const std::string& Problem() const { return library_.Problem(); }

 private:
  SharedLibrary library_;
  Table table_;
  bool ok_ = false;
};

}  // namespace engine
