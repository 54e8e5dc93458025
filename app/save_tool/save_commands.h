// The save tool's commands on the profile of one data folder. Each returns the process exit status:
// 0 done, 1 nothing usable (no profile, another device's, damaged, refused import), 2 misuse.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class DataFolderLock;
}

class SaveCommands {
 public:
  static constexpr int OK = 0;
  static constexpr int FAILED = 1;
  static constexpr int USAGE = 2;

  explicit SaveCommands(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

  int Show() const;
  int Export(const std::filesystem::path& file) const;
  int Import(const std::filesystem::path& file) const;
  int Reset(bool confirmed) const;

 private:
  // Points the platform at the folder for reading; false when it holds no store. Nothing is
  // created.
  bool OpenForReading() const;
  // Points the platform at the folder (created if need be) for a write and takes the folder's lock;
  // null, with the reason on stderr, while the game holds it or when the store cannot be opened.
  std::unique_ptr<engine::DataFolderLock> OpenForWriting(const std::string& action) const;
  // The stored profile's JSON, or a message on stderr and false.
  bool ReadProfile(std::string& json) const;
  // True for the store's own files: exporting over them would destroy every entry.
  bool IsStoreFile(const std::filesystem::path& file) const;

  std::filesystem::path dataDir_;
};
