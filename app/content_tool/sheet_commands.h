// The content tool's commands on the stat sheets and the sheet override entry.
#pragma once

#include <filesystem>

namespace sheet_commands {

// The asset's sheets as plain JSON, the form of the override entry.
int Show();
// Writes the stored-form asset from a plain file that names levels 0 to 13 of both kinds once.
int Build(const std::filesystem::path& plainFile, const std::filesystem::path& outFile);
// The sheets the game would load with that data folder's preference store.
int Effective(const std::filesystem::path& dataDir);
int WriteOverride(const std::filesystem::path& plainFile, const std::filesystem::path& dataDir);
int ClearOverride(const std::filesystem::path& dataDir);

}  // namespace sheet_commands
