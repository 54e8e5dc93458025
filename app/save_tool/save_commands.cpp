#include "app/save_tool/save_commands.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "app/save_tool/profile_check.h"
#include "engine/platform/platform.h"
#include "engine/platform/pref_store.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"

namespace {

using Kandor::LocalData;

constexpr const char* PREFS_FILE = "prefs.sqlite3";

void Fail(const std::string& message) {
  std::cerr << "mergeforge-save: " << message << "\n";
}

}  // namespace

bool SaveCommands::OpenStore(bool create) const {
  if (!create && !std::filesystem::exists(dataDir_ / PREFS_FILE)) return false;
  engine::Platform::SetDataPath(dataDir_);
  return true;
}

bool SaveCommands::ReadProfile(std::string& json) const {
  const std::string where = dataDir_.string();
  if (!OpenStore(false)) {
    Fail(fmt::format("there is no profile in {}", where));
    return false;
  }
  if (!engine::Platform::Prefs().IsOpen()) {
    Fail(fmt::format("the preference store in {} cannot be opened", where));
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

int SaveCommands::Show() const {
  std::string json;
  if (!ReadProfile(json)) return FAILED;
  std::cout << json << "\n";
  return OK;
}

bool SaveCommands::IsStoreFile(const std::filesystem::path& file) const {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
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
  if (!ReadProfile(json)) return FAILED;
  if (!engine::Platform::WriteAllBytes(file, std::as_bytes(std::span(json)))) {
    Fail(fmt::format("cannot write {}", file.string()));
    return FAILED;
  }
  std::cout << fmt::format("exported the profile of {} to {}\n", dataDir_.string(), file.string());
  return OK;
}

int SaveCommands::Import(const std::filesystem::path& file) const {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Fail(fmt::format("cannot read {}", file.string()));
    return FAILED;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  Kandor::Json profile;
  try {
    profile = Kandor::Json::parse(text);
  } catch (const Kandor::Json::parse_error& e) {
    Fail(fmt::format("{} is refused: it is not JSON: {}", file.string(), e.what()));
    return FAILED;
  }
  if (std::string problem = ProfileCheck::Problem(profile); !problem.empty()) {
    Fail(fmt::format("{} is refused: {}", file.string(), problem));
    return FAILED;
  }
  OpenStore(true);
  try {
    profile.get<UserData>().Save();
  } catch (const std::exception& e) {
    Fail(fmt::format("the profile cannot be stored in {}: {}", dataDir_.string(), e.what()));
    return FAILED;
  }
  std::cout << fmt::format("imported {} as the profile of {}\n", file.string(), dataDir_.string());
  return OK;
}

int SaveCommands::Reset(bool confirmed) const {
  if (!confirmed) {
    Fail(fmt::format("reset deletes the profile in {} for good; run it with --yes to confirm",
                     dataDir_.string()));
    return USAGE;
  }
  const bool hasStore = OpenStore(false);
  if (hasStore && !engine::Platform::Prefs().IsOpen()) {
    // An unreadable store reads every key as missing: that proves nothing about the profile.
    Fail(fmt::format("the preference store in {} cannot be opened; nothing was deleted",
                     dataDir_.string()));
    return FAILED;
  }
  if (!hasStore ||
      !engine::Platform::Prefs().HasKey(LocalData::GetKey(Kandor::TypeName::Simple<UserData>()))) {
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
