/*
 * Carries out the save tool's four commands on the preference store of one data folder. Show and
 * Export go through ReadProfile, which opens the folder for reading and turns every state but a
 * readable profile into a message. Import and Reset go through OpenForWriting and hold the
 * folder's lock until they return. Import finishes all its checks on the file before it touches
 * the folder. Problems go to stderr through Fail, results to stdout.
 */
#include "app/save_tool/save_commands.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include <fmt/format.h>

#include "app/save_tool/profile_check.h"
#include "content/asset_locator.h"
#include "content/playable_levels.h"
#include "content/serializable_set.h"
#include "engine/platform/data_folder_lock.h"
#include "engine/platform/file_writer.h"
#include "engine/platform/platform.h"
#include "engine/platform/text_excerpt.h"
#include "engine/store/pref_store.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"

namespace {

using Kandor::LocalData;

constexpr const char* PREFS_FILE = "prefs.sqlite3";
// Long enough for a path and a reason; an offending value is shown by its start only.
constexpr std::size_t MAX_MESSAGE_LENGTH = 600;

void Fail(const std::string& message) {
  std::cerr << "mergeforge-save: " << engine::TextExcerpt::Cut(message, MAX_MESSAGE_LENGTH) << "\n";
}

// The whole file, or a reason: a folder or an unreadable file is a refusal, not a crash.
std::optional<std::string> ReadText(const std::filesystem::path& file, std::string& problem) {
  // The error code overload does not throw; a path that cannot be examined counts as no folder
  // here, and opening it below gives the reason.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    problem = "it is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // errno has to be read straight after the failed open, before another call can overwrite it.
    problem = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), {});
  } catch (const std::exception& e) {
    problem = std::string("it cannot be read: ") + e.what();
    return std::nullopt;
  }
  if (in.bad()) {
    problem = "it cannot be read";
    return std::nullopt;
  }
  return text;
}

}  // namespace

bool SaveCommands::OpenForReading() const {
  // Tested before the platform is pointed at the folder, so a folder without a store is left as it
  // is.
  if (!std::filesystem::exists(dataDir_ / PREFS_FILE)) return false;
  engine::Platform::OpenDataPathForReading(dataDir_);
  return true;
}

// The platform gets the path first, then the lock is taken, and only then is the store asked
// whether it is open, so the store is not used while another process holds the folder. The caller
// owns the returned lock and must keep it until its write is done.
std::unique_ptr<engine::DataFolderLock> SaveCommands::OpenForWriting(
    const std::string& action) const {
  engine::Platform::SetDataPath(dataDir_);
  engine::DataFolderLock::Attempt attempt = engine::DataFolderLock::TryTake(dataDir_);
  if (attempt.outcome != engine::DataFolderLock::Outcome::Taken) {
    // The advice to close the game is added only when the lock is busy; another failure carries
    // just its own reason.
    Fail(fmt::format(
        "cannot {}: {}{}", action, attempt.problem,
        attempt.outcome == engine::DataFolderLock::Outcome::Busy ? "; close the game first" : ""));
    return nullptr;
  }
  if (!engine::PrefStore::OfDataFolder().IsOpen()) {
    Fail(fmt::format("cannot {}: {}", action, engine::PrefStore::OfDataFolder().Problem()));
    return nullptr;
  }
  return std::move(attempt.lock);
}

// Fills `json` only when it returns true; on each failure listed here a message has already been
// printed, so callers just return FAILED.
bool SaveCommands::ReadProfile(std::string& json) const {
  const std::string where = dataDir_.string();
  if (!OpenForReading()) {
    Fail(fmt::format("there is no profile in {}", where));
    return false;
  }
  // Asked before the entry is inspected, so that a store that did not open is reported with its
  // own reason and not as a missing profile.
  if (!engine::PrefStore::OfDataFolder().IsOpen()) {
    Fail(engine::PrefStore::OfDataFolder().Problem());
    return false;
  }
  LocalData::Entry entry = LocalData::Inspect<UserData>();
  switch (entry.state) {
    case LocalData::EntryState::Missing:
      Fail(fmt::format("there is no profile in {}", where));
      return false;
    case LocalData::EntryState::OtherDevice:
      Fail(
          fmt::format("the profile in {} belongs to another device (or its device tag was "
                      "altered); the game starts a fresh profile here",
                      where));
      return false;
    case LocalData::EntryState::Damaged:
      Fail(fmt::format("the profile in {} is damaged: {}", where, entry.problem));
      return false;
    case LocalData::EntryState::Readable:
      json = std::move(entry.json);
      return true;
  }
  return false;
}

// Prints nothing but the profile on stdout, so the output can be piped into a file or another
// program.
int SaveCommands::Show() const {
  std::string json;
  if (!ReadProfile(json)) return FAILED;
  std::cout << json << "\n";
  return OK;
}

// Compares resolved paths, not spelled ones, so a relative path, a ".." or a symbolic link that
// leads to the store is recognised too. weakly_canonical also accepts a path whose last parts do
// not exist yet, which is usual for an export target.
bool SaveCommands::IsStoreFile(const std::filesystem::path& file) const {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
  // SQLite keeps its write-ahead log and shared memory beside the database under these suffixes,
  // so prefs.sqlite3-wal counts as the store as well.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path store = dataDir_ / PREFS_FILE;
    store += suffix;
    if (std::filesystem::weakly_canonical(store, ec) == target && !ec) return true;
  }
  return false;
}

int SaveCommands::Export(const std::filesystem::path& file) const {
  if (IsStoreFile(file)) {
    Fail(fmt::format("{} is the preference store itself; export to another file", file.string()));
    return FAILED;
  }
  std::string json;
  // The profile is read before the target is written, so a failed read leaves an existing export
  // file untouched.
  if (!ReadProfile(json)) return FAILED;
  if (std::string error = engine::FileWriter::Write(file, json); !error.empty()) {
    Fail(error);
    return FAILED;
  }
  std::cout << fmt::format("exported the profile of {} to {}\n", dataDir_.string(), file.string());
  return OK;
}

// Works in a fixed order: read the text, parse it, load the playable levels, validate, lock,
// store. A refusal at any of the first four steps leaves the stored profile as it was.
int SaveCommands::Import(const std::filesystem::path& file) const {
  std::string problem;
  std::optional<std::string> text = ReadText(file, problem);
  if (!text) {
    Fail(fmt::format("cannot read {}: {}", file.string(), problem));
    return FAILED;
  }
  Kandor::Json profile;
  try {
    profile = Kandor::JsonWrapper::Parse(*text);
  } catch (const Kandor::Json::out_of_range& e) {
    // A number beyond what a double holds, such as 1e400.
    Fail(fmt::format("{} is refused: it holds a number out of range: {}", file.string(), e.what()));
    return FAILED;
  } catch (const Kandor::Json::exception& e) {
    Fail(fmt::format("{} is refused: it is not JSON: {}", file.string(), e.what()));
    return FAILED;
  }
  std::set<std::int32_t> playable;
  try {
    // The levels come from the stat sheets and not from a fixed range. Without them no unit level
    // can be judged, so a failure to load stops the import.
    playable =
        PlayableLevels::Held(SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE)));
  } catch (const std::exception& e) {
    Fail(
        fmt::format("{} is not imported: the stat sheets that say which unit levels the game plays "
                    "cannot be read: {}",
                    file.string(), e.what()));
    return FAILED;
  }
  if (std::string p = ProfileCheck::Problem(profile, playable); !p.empty()) {
    Fail(fmt::format("{} is refused: {}", file.string(), p));
    return FAILED;
  }
  // The name keeps the lock alive to the end of the function, past the save; a discarded result
  // would release it at once.
  auto lock = OpenForWriting("import " + file.string());
  if (!lock) return FAILED;
  try {
    // Both the conversion to UserData and the save can throw, so one handler covers them.
    profile.get<UserData>().Save();
  } catch (const std::exception& e) {
    Fail(fmt::format("the profile cannot be stored in {}: {}", dataDir_.string(), e.what()));
    return FAILED;
  }
  std::cout << fmt::format("imported {} as the profile of {}\n", file.string(), dataDir_.string());
  return OK;
}

// Finding nothing to delete is success, with status 0; a missing confirmation is misuse, with
// status 2, and is settled before the folder is looked at.
int SaveCommands::Reset(bool confirmed) const {
  if (!confirmed) {
    Fail(fmt::format("reset deletes the profile in {} for good; run it with --yes to confirm",
                     dataDir_.string()));
    return USAGE;
  }
  // Must precede OpenForWriting, which creates the folder if need be: a reset of an absent profile
  // should leave nothing new behind.
  if (!std::filesystem::exists(dataDir_ / PREFS_FILE)) {
    std::cout << fmt::format("there is no profile in {}; nothing was deleted\n", dataDir_.string());
    return OK;
  }
  // An unreadable store, or another program's database, reads every key as missing: that proves
  // nothing about the profile, so it is a failure, not "nothing to delete".
  auto lock = OpenForWriting("reset the profile in " + dataDir_.string());
  if (!lock) {
    Fail("nothing was deleted");
    return FAILED;
  }
  // The store is known to be open here, so an absent key really means that no profile is stored.
  if (!engine::PrefStore::OfDataFolder().HasKey(
          LocalData::GetKey(Kandor::TypeName::Simple<UserData>()))) {
    std::cout << fmt::format("there is no profile in {}; nothing was deleted\n", dataDir_.string());
    return OK;
  }
  try {
    LocalData::Delete<UserData>();
  } catch (const std::exception& e) {
    Fail(fmt::format("the profile in {} cannot be deleted: {}", dataDir_.string(), e.what()));
    return FAILED;
  }
  std::cout << fmt::format("deleted the profile in {}\n", dataDir_.string());
  return OK;
}
