/*
 * Converts stat sheets between plain JSON, the stored asset and the override entry in a data
 * folder's preferences. Input is parsed and checked in full before anything is written, so a bad
 * sheet leaves the old asset or override as it was. The commands that change the preferences first
 * take the folder's lock and hold it until they return, while those that only read take none.
 * Exceptions from loading, parsing and storing become a message and a failing exit status.
 */
#include "app/content_tool/sheet_commands.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "app/content_tool/tool_output.h"
#include "content/asset_locator.h"
#include "content/deserializer.h"
#include "content/json_file.h"
#include "content/security.h"
#include "content/sheet_checker.h"
#include "engine/platform/data_folder_lock.h"
#include "engine/platform/file_writer.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"

namespace sheet_commands {
namespace {

using Json = nlohmann::ordered_json;

constexpr int JSON_INDENT = 2;
// Looked for on disk to tell a folder without preferences from one whose store fails to open, so
// it must match the file name the preference store uses.
constexpr const char* PREFS_FILE = "prefs.sqlite3";

void PrintJson(const Json& json) {
  fmt::print("{}\n", json.dump(JSON_INDENT));
}

// Reports every problem, not just the first, so a sheet can be corrected in one go. It returns the
// failing status even for an empty list, so callers test the list first.
int FailProblems(const std::string& file, const std::vector<std::string>& problems) {
  for (const std::string& p : problems) Fail(file + ": " + p);
  return EXIT_FAILED;
}

template <typename Row>
std::vector<Row> Rows(const std::map<std::int32_t, Row>& dic) {
  // The map is walked in ascending key order, so the rows come out sorted by level.
  std::vector<Row> rows;
  for (const auto& [level, row] : dic) rows.push_back(row);
  return rows;
}

// The data folder must exist for the commands that only read or remove.
bool DataDirExists(const std::filesystem::path& dataDir) {
  // With an error code the call does not throw; a folder that cannot be examined counts as
  // missing.
  std::error_code ec;
  if (std::filesystem::is_directory(dataDir, ec)) return true;
  Fail("the data folder " + dataDir.string() + " does not exist");
  return false;
}

// Points the platform at the folder for a write and takes the folder's lock: null, with the reason
// on stderr, while the game holds it (it would keep using the sheets it read at start) or when the
// store cannot be opened.
std::unique_ptr<engine::DataFolderLock> LockForWriting(const std::filesystem::path& dataDir,
                                                       const std::string& action) {
  // The order matters: OfDataFolder takes no path and depends on the one set here, and the lock is
  // taken before the store is opened. The caller must keep the returned pointer until its write is
  // done, because destroying it gives up the lock.
  engine::Platform::SetDataPath(dataDir);
  engine::DataFolderLock::Attempt attempt = engine::DataFolderLock::TryTake(dataDir);
  if (attempt.outcome != engine::DataFolderLock::Outcome::Taken) {
    Fail(
        "cannot " + action + ": " + attempt.problem +
        (attempt.outcome == engine::DataFolderLock::Outcome::Busy ? "; close the game first" : ""));
    return nullptr;
  }
  if (!engine::PrefStore::OfDataFolder().IsOpen()) {
    // An unreadable store reads every key as missing; saying "no override" would hide the fault.
    Fail("cannot " + action + ": " + engine::PrefStore::OfDataFolder().Problem());
    return nullptr;
  }
  // The explicit move is needed: a member of a local object is not moved implicitly on return, and
  // a unique_ptr cannot be copied.
  return std::move(attempt.lock);
}

}  // namespace

// Prints what the asset holds, with no override applied; Effective is the command that takes one
// into account.
int Show() {
  try {
    PrintJson(SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE)).ToPlainJson());
    return EXIT_OK;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

// Reads plain sheets, checks them and writes them in stored form. The output file is not touched
// until parsing and checking have both succeeded.
int Build(const std::filesystem::path& plainFile, const std::filesystem::path& outFile) {
  SerializableSet set;
  try {
    set =
        JsonFile::Load(plainFile, [](const Json& j) { return SerializableSet::FromPlainJson(j); });
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  if (auto problems = SheetChecker::Check(set); !problems.empty()) {
    return FailProblems(plainFile.string(), problems);
  }
  const std::string text = set.ToStoredJson().dump(JSON_INDENT) + "\n";
  // Write reports failure through its return value: an empty string means the file was written.
  if (std::string error = engine::FileWriter::Write(outFile, text); !error.empty()) {
    return Fail(error);
  }
  fmt::print("wrote {} ({} melee rows, {} ranged rows)\n", outFile.string(), set.MeleeDatas.size(),
             set.RangedDatas.size());
  return EXIT_OK;
}

// Runs the asset through Deserializer and reads the result back from the sheets' dictionaries, so
// what is printed comes from the loading code and not from a second merge written here.
int Effective(const std::filesystem::path& dataDir) {
  if (!DataDirExists(dataDir)) return EXIT_FAILED;
  // Read-only: a folder without a store gets none, and the game may be running on it.
  engine::Platform::OpenDataPathForReading(dataDir);
  // No preference file is a normal state, a folder without an override. A file that is there but
  // does not open is an error, since going on would print the asset's sheets as if no override
  // existed.
  if (std::filesystem::exists(dataDir / PREFS_FILE) &&
      !engine::PrefStore::OfDataFolder().IsOpen()) {
    return Fail(engine::PrefStore::OfDataFolder().Problem());
  }
  try {
    Deserializer::Deserialize(SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE)));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // Has to follow Deserialize, which fills the two dictionaries read here.
  SerializableSet effective{Rows(MeleeDataSheet::GetDictionary()),
                            Rows(RangedDataSheet::GetDictionary())};
  PrintJson(effective.ToPlainJson());
  return EXIT_OK;
}

// Accepts one sheet or both. The entry is rebuilt from the parsed rows, so other keys in the plain
// file are left out of it.
int WriteOverride(const std::filesystem::path& plainFile, const std::filesystem::path& dataDir) {
  Json over = Json::object();
  std::vector<std::string> problems;
  try {
    Json json = JsonFile::Read(plainFile);
    if (!json.is_object()) return Fail(plainFile.string() + ": an override must be a JSON object");
    if (json.contains(MeleeDataSheet::SHEET_NAME)) {
      auto rows = SerializableSet::RowsFromPlain<MeleeDataSheet>(json[MeleeDataSheet::SHEET_NAME],
                                                                 MeleeDataSheet::SHEET_NAME);
      problems = SheetChecker::Check(rows);
      over[MeleeDataSheet::SHEET_NAME] = SerializableSet::RowsToPlain(rows);
    }
    if (json.contains(RangedDataSheet::SHEET_NAME)) {
      auto rows = SerializableSet::RowsFromPlain<RangedDataSheet>(json[RangedDataSheet::SHEET_NAME],
                                                                  RangedDataSheet::SHEET_NAME);
      // Appended to the melee problems, so a file with faults in both sheets reports them
      // together.
      for (std::string& p : SheetChecker::Check(rows)) problems.push_back(std::move(p));
      over[RangedDataSheet::SHEET_NAME] = SerializableSet::RowsToPlain(rows);
    }
  } catch (const std::exception& e) {
    return Fail(plainFile.string() + ": " + e.what());
  }
  if (!problems.empty()) return FailProblems(plainFile.string(), problems);
  // Catches `{}` and misspelt sheet names, which would otherwise replace the current override with
  // an empty one.
  if (over.empty())
    return Fail(plainFile.string() + ": neither MeleeDatas nor RangedDatas is there");
  // Taken after the checks, so a rejected file never touches the data folder.
  auto lock = LockForWriting(dataDir, "write the override");
  if (!lock) return EXIT_FAILED;
  try {
    // The value stored is the result of Encrypt on the compact JSON, not the plain text.
    engine::PrefStore::OfDataFolder().SetString(Deserializer::OverrideKey(),
                                                Tabulo::Security::Encrypt(over.dump()));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // `over` holds at least one sheet by now, so without MeleeDatas it must be RangedDatas.
  fmt::print(
      "override written for version {} ({})\n", engine::Platform::AppVersion(),
      over.contains(MeleeDataSheet::SHEET_NAME) && over.contains(RangedDataSheet::SHEET_NAME)
          ? "both sheets"
          : (over.contains(MeleeDataSheet::SHEET_NAME) ? "MeleeDatas only" : "RangedDatas only"));
  return EXIT_OK;
}

// Removing an override that is not there counts as success, so the command can be repeated.
int ClearOverride(const std::filesystem::path& dataDir) {
  if (!DataDirExists(dataDir)) return EXIT_FAILED;
  // Answered before LockForWriting, so a folder without preferences is neither locked nor has a
  // store opened in it.
  if (!std::filesystem::exists(dataDir / PREFS_FILE)) {
    fmt::print("no override for version {}\n", engine::Platform::AppVersion());
    return EXIT_OK;
  }
  auto lock = LockForWriting(dataDir, "clear the override");
  if (!lock) return EXIT_FAILED;
  engine::PrefStore& prefs = engine::PrefStore::OfDataFolder();
  const std::string key = Deserializer::OverrideKey();
  // Asked only once LockForWriting has found the store open; in an unreadable one the key would
  // seem to be missing.
  if (!prefs.HasKey(key)) {
    fmt::print("no override for version {}\n", engine::Platform::AppVersion());
    return EXIT_OK;
  }
  try {
    prefs.DeleteKey(key);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  fmt::print("override removed for version {}\n", engine::Platform::AppVersion());
  return EXIT_OK;
}

}  // namespace sheet_commands
