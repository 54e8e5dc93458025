/*
 * Judges the data folder left by a killed writer. The SQLite file is checked first, and a fault
 * there ends the inspection before the profile is read. Otherwise the profile is loaded through
 * the game's own persistence code and compared with the one the save writer builds for the same
 * version.
 */
#include "tests/crash/trial_check.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "engine/platform/platform.h"
#include "persistence/json_wrapper.h"
#include "persistence/local_data.h"
#include "tests/crash/save_writer.h"

namespace {

std::string IntegrityProblem(const std::filesystem::path& store) {
  sqlite3* db = nullptr;
  // Opened read-write, as the game would: the first connection replays the WAL.
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string error = db ? sqlite3_errmsg(db) : "out of memory";
    // The message is copied before the close because its memory belongs to the connection, and a
    // failed open can still return a connection to close.
    sqlite3_close(db);
    return "the store does not open: " + error;
  }
  std::string result;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
    // A sound database gives the single row "ok"; a damaged one can give several, which are
    // joined.
    while (sqlite3_step(st) == SQLITE_ROW) {
      result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
  } else {
    result = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return result == "ok" ? "" : "integrity_check: " + result;
}

}  // namespace

TrialCheck::Found TrialCheck::Inspect(const std::filesystem::path& dataDir) {
  const std::filesystem::path store = dataDir / "prefs.sqlite3";
  // No file means no save to judge, so both members stay empty.
  if (!std::filesystem::exists(store)) return {};
  if (std::string p = IntegrityProblem(store); !p.empty()) return {p, std::nullopt};

  engine::Platform::SetDataPath(dataDir);
  Kandor::LocalData::ResetForTests();
  UserData::ResetForTests();
  const Kandor::LocalData::Entry entry = Kandor::LocalData::Inspect<UserData>();
  Found found;
  switch (entry.state) {
    case Kandor::LocalData::EntryState::Missing:
      break;
    case Kandor::LocalData::EntryState::OtherDevice:
      found.problem = "the profile carries another device's tag";
      break;
    case Kandor::LocalData::EntryState::Damaged:
      found.problem = "the profile is damaged: " + entry.problem;
      break;
    case Kandor::LocalData::EntryState::Readable: {
      const UserData profile = Kandor::JsonWrapper::FromJson<UserData>(entry.json);
      found.version = profile.lastLogin;
      // The record names its own version, so the expected profile can be rebuilt from it:
      // lastLogin 22 calls for coin 174218, level 22, adsCount 9 and one unit.
      if (!(profile == SaveWriter::Profile(profile.lastLogin))) {
        found.problem = fmt::format("the profile of version {} is mixed: {}", profile.lastLogin,
                                    entry.json.substr(0, 300));
      }
      break;
    }
  }
  // Let go of the store before the next writer starts.
  engine::Platform::SetDataPath(dataDir.parent_path());
  return found;
}
