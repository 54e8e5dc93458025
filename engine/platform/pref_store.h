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

class PrefStore {
 public:
  // Opens (or creates) the file. A file that cannot be opened is logged once as an error; the store
  // then reads every key as missing and every write raises PrefStoreError.
  explicit PrefStore(std::filesystem::path file);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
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
};

}  // namespace engine
