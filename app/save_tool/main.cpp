// mergeforge-save: the player profile of a data folder, for players and testers.
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/save_tool/save_commands.h"
#include "config/build_settings.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"

// Parses the command line into one subcommand and its options, then hands over to SaveCommands,
// whose result becomes the exit status. The order matters: the data folder is only judged after
// parsing, because --data-dir may replace the default.
int main(int argc, char** argv) {
  CLI::App app{"Shows, exports, imports and resets the MergeForge player profile."};
  app.require_subcommand(1);
  app.set_version_flag("--version",
                       std::string("mergeforge-save ") + engine::Platform::AppVersion(),
                       "Print the version and quit");
  app.footer(R"(Environment:
  XDG_DATA_HOME  an absolute folder that holds the default data folder (else ~/.local/share)

Exit status:
  0  done
  1  no profile, a profile of another device or a damaged one, a refused import, a file that
     could not be written, or a running game that holds the data folder
  2  a bad command or option, or reset without --yes)");
  // Worked out before parsing so that the help text can show it as the option's default.
  std::string dataDir = engine::Platform::DefaultDataPath(config::APP_NAME).string();
  app.add_option("--data-dir", dataDir, "The game's data folder")->capture_default_str();

  CLI::App* show = app.add_subcommand("show", "Print the profile as its stored JSON text");
  CLI::App* exportCmd = app.add_subcommand("export", "Write the profile's JSON text to a file");
  std::string exportFile;
  exportCmd->add_option("FILE", exportFile, "The file to write")->required();
  CLI::App* importCmd =
      app.add_subcommand("import", "Check a JSON profile and store it as this device's profile");
  std::string importFile;
  importCmd->add_option("FILE", importFile, "The JSON profile to read")->required();
  CLI::App* reset = app.add_subcommand("reset", "Delete the profile");
  bool yes = false;
  reset->add_flag("--yes", yes, "Confirm the deletion");
  // Lets a subcommand pass options it does not know up to the app, so --data-dir also works after
  // it, as in "show --data-dir DIR".
  for (CLI::App* sub : {show, exportCmd, importCmd, reset}) sub->fallthrough();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as parse errors with status 0; its various nonzero codes
    // for real mistakes all become 2.
    const int status = app.exit(e);
    return status == 0 ? 0 : SaveCommands::USAGE;
  }
  if (dataDir.empty()) {
    std::cerr << "mergeforge-save: " << engine::Platform::NoDataPathReason() << "\n";
    return SaveCommands::FAILED;
  }

  // The tool's own messages are its output; the game's log lines would only clutter them.
  engine::Log::SetConsole(false);
  const SaveCommands commands{dataDir};
  // Exactly one subcommand has been parsed, so when the first three are ruled out it is reset.
  if (*show) return commands.Show();
  if (*exportCmd) return commands.Export(exportFile);
  if (*importCmd) return commands.Import(importFile);
  return commands.Reset(yes);
}
