// The preference store: text and integer entries in one SQLite file (WAL, synchronous=NORMAL),
// table prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value). Every write is committed before the
// call returns. Keys and values are always bound as SQL parameters.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

// Raised by a write the store could not make; the file is left as it was.
class PrefStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tools that only read open the store read-only: a missing file stays missing, and a store in a
// folder the user may not write to can still be shown.
enum class StoreAccess { ReadWrite, ReadOnly };

class PrefStore {
 public:
  // Opens (or, read-write, creates) the file. A file that cannot be opened, or a database of some
  // other program (tables, but no prefs table of our shape), is logged once as an error and left
  // untouched; the store then reads every key as missing and every write raises PrefStoreError.
  explicit PrefStore(std::filesystem::path file, StoreAccess access = StoreAccess::ReadWrite);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  // Why the store is not open, for a message to the user; empty when it is.
  const std::string& Problem() const { return problem_; }
  const std::filesystem::path& File() const { return file_; }

  bool HasKey(std::string_view key) const;
  // Missing, or an entry of the other type, reads as nullopt / the fallback.
  std::optional<std::string> GetString(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view fallback) const;
  std::optional<std::int32_t> GetInt(std::string_view key) const;
  std::int32_t GetInt(std::string_view key, std::int32_t fallback) const;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int32_t value);
  void DeleteKey(std::string_view key);

 private:
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::string problem_;
};

}  // namespace engine
