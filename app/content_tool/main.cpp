// mergeforge-content: the designers' tool for the stat sheets, the sheet override entry and the
// level layouts. Output goes to stdout, reasons and log lines to stderr.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <limits>

#include "app/common/whole_number.h"
#include "app/content_tool/balance_command.h"
#include "app/content_tool/campaign_command.h"
#include "app/content_tool/level_commands.h"
#include "app/content_tool/sheet_commands.h"
#include "app/content_tool/tool_output.h"
#include "content/asset_locator.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"

namespace {

// Bounds that keep every run finite: past the last shipped level the last one is played again.
constexpr std::uint64_t MAX_LEVELS = 10000;
// The bounds multiply: 10000 levels with 1000 attempts each allow 10 million fights in a single
// run, so the limits make a run finite, not short.
constexpr std::uint64_t MAX_ATTEMPTS = 1000;
// Must stay within the range of an int, the type of Options::trials.
constexpr std::uint64_t MAX_TRIALS = 1000000;
constexpr std::uint64_t MAX_SEEDS = 1000;
constexpr std::uint64_t MAX_JOBS = 64;

// The three statuses listed here must be kept in step with EXIT_OK, EXIT_FAILED and EXIT_USAGE,
// which the commands and main return.
constexpr const char* HELP_FOOTER = R"(Run a command with --help for its options.

Environment:
  MF_ASSETS_DIR  the assets folder used when --assets is not given (else the installed assets)

Exit status:
  0  the command did what it was asked
  1  it failed: a file could not be read or written, a layout broke a rule, a level was lost
  2  a bad command, option or value, refused before anything was done)";

// Targets of the parsed options. CLI11 keeps references to these fields, so the object has to
// outlive the parse. An empty string means the option was not given. Commands share plainFile and
// dataDir without a clash because one command runs per call.
struct Options {
  std::string assetsDir;
  std::string plainFile;
  std::string outFile;
  std::string dataDir;
  int trials = balance_command::DEFAULT_TRIALS;
  campaign_command::Options campaign;
};

// Registers the two command groups that work on stat sheets. Each group requires exactly one
// subcommand, which Dispatch relies on when it takes the last one of a group without testing for
// it.
void AddSheetCommands(CLI::App& app, Options& o) {
  CLI::App* sheets = app.add_subcommand("sheets", "the stat sheets")->require_subcommand(1);
  sheets->add_subcommand("show", "print the asset's sheets as plain JSON");
  CLI::App* build = sheets->add_subcommand("build", "write the stored-form asset from plain JSON");
  // A missing input file is caught while parsing and so ends with the usage status, before a
  // command starts.
  build->add_option("PLAIN", o.plainFile, "plain sheets file")
      ->required()
      ->check(CLI::ExistingFile);
  build->add_option("--out", o.outFile, "output file (default: the assets' sheets.json)");
  CLI::App* effective =
      sheets->add_subcommand("effective", "print the sheets the game would use with a data folder");
  // Not checked for existence here: the command does that itself and reports a missing folder as a
  // failure, not as bad usage.
  effective->add_option("--data-dir", o.dataDir, "the game's data folder")->required();

  CLI::App* over = app.add_subcommand("override", "the sheet override entry of this app version");
  over->require_subcommand(1);
  CLI::App* write = over->add_subcommand("write", "store plain sheets as the override");
  write->add_option("PLAIN", o.plainFile, "plain sheets file")
      ->required()
      ->check(CLI::ExistingFile);
  write->add_option("--data-dir", o.dataDir, "the game's data folder")->required();
  over->add_subcommand("clear", "remove the override")
      ->add_option("--data-dir", o.dataDir, "the game's data folder")
      ->required();
}

void AddCampaignCommand(CLI::App& app, Options& o) {
  CLI::App* campaign =
      app.add_subcommand("campaign", "a player who watches no video plays the levels headless");
  campaign->add_option("--levels", o.campaign.levels, "levels to play (default: every shipped one)")
      ->check(whole_number::Check(1, MAX_LEVELS));
  // The upper bound is the largest value CampaignResult::seed can hold, 4294967295.
  campaign->add_option("--seed", o.campaign.seed, "seed of the game's random numbers")
      ->check(whole_number::Check(0, std::numeric_limits<std::uint32_t>::max()));
  campaign->add_option("--attempts", o.campaign.attempts, "fights allowed per level")
      ->check(whole_number::Check(1, MAX_ATTEMPTS));
  // IsMember compares the exact text, so a new strategy has to be added to this list as well as to
  // the help line.
  campaign
      ->add_option("--strategy", o.campaign.strategy,
                   "greedy, casual, careless, or all of them (default: greedy)")
      ->check(CLI::IsMember({"greedy", "casual", "careless", "all"}));
  campaign
      ->add_option("--seeds", o.campaign.seeds,
                   "runs from seed, seed + 1, ...: a curve per strategy (default: 1)")
      ->check(whole_number::Check(1, MAX_SEEDS));
  campaign->add_option("--jobs", o.campaign.jobs, "runs played at once (default: 1)")
      ->check(whole_number::Check(1, MAX_JOBS));
  campaign->add_option("--out", o.campaign.out,
                       "folder for campaign.csv, campaign.svg and the game's data (default: .)");
}

// Picks the command by asking each parsed group in turn. get_subcommand throws for a name that was
// never added, so the names here must match the registered ones.
int Dispatch(CLI::App& app, const Options& o) {
  if (CLI::App* sheets = app.get_subcommand("sheets"); sheets->parsed()) {
    if (sheets->get_subcommand("show")->parsed()) return sheet_commands::Show();
    if (sheets->get_subcommand("build")->parsed()) {
      // Without --out the asset itself is overwritten. The default is worked out here and not
      // while the options are registered, because --assets can still change the folder until
      // parsing is done.
      std::filesystem::path out = o.outFile.empty() ? AssetLocator::File(AssetLocator::SHEETS_FILE)
                                                    : std::filesystem::path(o.outFile);
      return sheet_commands::Build(o.plainFile, out);
    }
    // Neither show nor build, so it is effective, the remaining subcommand of the group.
    return sheet_commands::Effective(o.dataDir);
  }
  if (CLI::App* over = app.get_subcommand("override"); over->parsed()) {
    if (over->get_subcommand("write")->parsed()) {
      return sheet_commands::WriteOverride(o.plainFile, o.dataDir);
    }
    return sheet_commands::ClearOverride(o.dataDir);
  }
  if (app.get_subcommand("levels")->parsed()) return level_commands::Check();
  if (app.get_subcommand("campaign")->parsed()) return campaign_command::Run(o.campaign);
  // One command is required and the other four were ruled out above, which leaves balance. A new
  // command needs its own test before this line, or it would run the duels.
  return balance_command::Run(o.trials);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "mergeforge-content: stat sheets, sheet override, level layouts and the headless campaign"};
  // Exactly one command per call; none at all is a parse error and ends with the usage status.
  app.require_subcommand(1);
  app.set_version_flag("--version",
                       std::string("mergeforge-content ") + engine::Platform::AppVersion(),
                       "Print the version and quit");
  app.footer(HELP_FOOTER);
  Options o;
  // This option belongs to the root command and no subcommand falls through to it, so it goes
  // before the command name: `--assets DIR levels check`.
  app.add_option("--assets", o.assetsDir, "assets folder (default: $MF_ASSETS_DIR, then built-in)");
  AddSheetCommands(app, o);
  CLI::App* levels = app.add_subcommand("levels", "the level layouts")->require_subcommand(1);
  levels->add_subcommand("check", "check every layout and print one line per level");
  app.add_subcommand("balance", "duels that show a merge is worth it")
      ->add_option("--trials", o.trials, "fights per duel")
      ->check(whole_number::Check(1, MAX_TRIALS));
  AddCampaignCommand(app, o);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // --help and --version arrive as CLI::Success, which derives from ParseError, so this handler
    // has to come first or asking for help would end as a usage error. exit() prints the text and
    // returns 0.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; its return value is one of CLI11's own codes, which the
    // help footer does not promise, so it is replaced by EXIT_USAGE.
    app.exit(e);
    return EXIT_USAGE;
  }
  // Has to happen before Dispatch, since the commands look up their files through AssetLocator.
  // When the option is absent or empty, the locator's own choice of folder stands.
  if (!o.assetsDir.empty()) AssetLocator::SetDir(o.assetsDir);
  return Dispatch(app, o);
}
