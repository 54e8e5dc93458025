/*
 * Turns argv into LaunchOptions, or into an exit status without options when the run should end at
 * once. CommandLine::Parse lets CLI11 fill the options and some local strings, then checks what
 * CLI11 did not: sizes, rates and addresses, and flags that contradict each other. The small
 * parsers return nullopt or false and print nothing; Parse words the message and returns at the
 * first problem. The script file is read last, once the flags themselves agree.
 */
#include "app/mergeforge/command_line.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

#include "app/common/whole_number.h"
#include "config/build_settings.h"
#include "engine/platform/platform.h"
#include "sdk/dependency_status.h"

namespace {

constexpr int MIN_SIDE = 16;
constexpr int MAX_SIDE = 8192;
constexpr std::uint64_t MAX_FRAMES = std::numeric_limits<std::uint64_t>::max();

// The whole text must be the number: "540px" stops at the p, so end is not the end of the text and
// it is refused. A number too large for int sets ec, and "-20" parses but fails the range test.
std::optional<int> ParseSide(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < MIN_SIDE || value > MAX_SIDE) return std::nullopt;
  return value;
}

// Plain decimal from 0 to 1; "nan" and "1e400" are refused like any other typo.
std::optional<double> ParseRate(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  // Written as a negated range test because from_chars accepts "nan", and comparisons with NaN are
  // false; testing for value < 0 or value > 1 would let it through.
  if (!(value >= 0.0 && value <= 1.0)) return std::nullopt;
  return value;
}

// An address the internet-time fetch can use: http:// or https:// followed by a host.
bool IsWebAddress(const std::string& url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) {
      char first = url[scheme.size()];
      return first != '/' && first != '?' && first != '#' &&
             url.find_first_of(" \t\r\n") == std::string::npos;
    }
  }
  return false;
}

// What --help says after the options: the keys, the environment and the exit statuses, each line a
// whole sentence (the manual pages are made from this text).
constexpr const char* HELP_FOOTER = R"(Keys in the window:
  F11              toggles desktop fullscreen
  F12              saves the picture in the data folder's screenshots/
  Escape           quits, as closing the window does

Environment:
  MF_ASSETS_DIR    the folder the game's assets are read from
  MF_AUDIO_DIR     the folder the sound clips are read from
  SDL_VIDEODRIVER  the video driver; "offscreen" draws without a display, and without a display
                   the game runs only when a driver is asked for here
  SDL_AUDIODRIVER  the sound driver; "dummy" plays silently
  XDG_DATA_HOME    an absolute folder that holds the default data folder (else ~/.local/share)

Exit status:
  0  the game ended normally (quit, --frames, or the end of a headless script)
  1  no display, no window or OpenGL ES 3.0 context, no data folder, or another game holds it
  2  a bad option, value or script line, refused before the game starts
  3  a script command failed: a wait-for ran out, a tap found nothing, or a file was not written)";

std::string VersionText() {
  return std::string(config::APP_NAME) + " " + engine::Platform::AppVersion();
}

}  // namespace

// Splits at the first x, so "540x960x2" leaves "960x2" as the height, which ParseSide refuses. A
// missing side, as in "x960", is an empty text and is refused too.
std::optional<engine::Vector2Int> CommandLine::ParseSize(const std::string& text) {
  std::size_t split = text.find('x');
  if (split == std::string::npos) return std::nullopt;
  auto width = ParseSide(std::string_view(text).substr(0, split));
  auto height = ParseSide(std::string_view(text).substr(split + 1));
  if (!width || !height) return std::nullopt;
  return engine::Vector2Int(*width, *height);
}

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv) {
  LaunchOptions options;
  // May come out empty; that is reported only after parsing, so --help, --version and an explicit
  // --data-dir still work without a default folder.
  options.dataDir = engine::Platform::DefaultDataPath(config::APP_NAME);
  std::string dataDir = options.dataDir.string();
  std::string size;
  std::string screenshot;
  std::string frames;
  std::uint32_t seed = 0;
  std::string script;
  std::string timeServer;
  std::string adsFailRate;

  CLI::App app("MergeForge: merge heroes on the board and send them into battle.",
               config::APP_NAME);
  app.set_version_flag("--version", VersionText(), "Print the version and quit");
  app.footer(HELP_FOOTER);
  // The option pointers are kept for their count(), which tells an option that was given from one
  // left out, whatever its value. The default shown by --help is captured here, so dataDir must
  // already be filled.
  auto* dataDirOption =
      app.add_option("--data-dir", dataDir, "Folder for the saved game and the log")
          ->type_name("DIR")
          ->capture_default_str();
  app.add_flag("--headless", options.headless,
               "Run without a window or GPU, on a virtual clock of 1/60 s per frame");
  auto* framesOption = app.add_option("--frames", frames, "Quit after N frames")
                           ->type_name("N")
                           ->check(whole_number::Check(1, MAX_FRAMES));
  auto* screenshotOption = app.add_option("--screenshot", screenshot,
                                          "Write the last frame as a PNG file before quitting")
                               ->type_name("FILE");
  auto* seedOption = app.add_option("--seed", seed, "Seed the random numbers")
                         ->type_name("N")
                         ->check(whole_number::Check(0, std::numeric_limits<std::uint32_t>::max()));
  app.add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default 540x960)")
      ->type_name("WxH");
  auto* scriptOption =
      app.add_option("--script", script, "Play the commands of a script file (see the README)")
          ->type_name("FILE");
  auto* timeServerOption =
      app.add_option("--time-server", timeServer,
                     "Fetch the internet time from this http:// or https:// address instead of "
                     "the built-in server, for this run only")
          ->type_name("URL");
  app.add_option("--ads", options.ads, "Advertising provider: none or local")
      ->type_name("KIND")
      ->check(CLI::IsMember({"none", "local"}));
  auto* failRateOption = app.add_option("--ads-fail-rate", adsFailRate,
                                        "Share of ad loads the local provider fails, from 0 to 1")
                             ->type_name("P");
  app.add_option("--analytics-status", options.analyticsStatus,
                 "Dependency status the local analytics provider reports")
      ->type_name("NAME");

  app.add_flag("--capture-portraits", options.capturePortraits,
               "Write a transparent portrait of every unit at every level into the data folder's "
               "Game/Screenshots, then quit");
  app.add_flag("--fullscreen", options.fullscreen, "Start in desktop fullscreen (F11 toggles it)");
  app.add_flag("--mute", options.mute, "Play without sound");
  app.add_flag("--fixed-clock", options.fixedClock,
               "In a window, advance the clock by 1/60 s a frame with no frame cap (repeatable "
               "pictures)");
  app.add_flag("--quit-when-interactive", options.quitWhenInteractive,
               "In a window, quit right after the first frame on which the board and HUD are up "
               "and take a tap (for start-up measurements)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    // Help and version arrive as exceptions too. CLI::Success derives from CLI::ParseError, so it
    // has to be caught first, or asking for help would end as a usage error. app.exit prints the
    // text and gives status 0.
    return {std::nullopt, app.exit(done)};
  } catch (const CLI::ParseError& error) {
    // Printed here rather than through app.exit, which would return CLI11's own error code instead
    // of EXIT_USAGE.
    std::cerr << config::APP_NAME << ": " << error.what() << "\nRun with --help for the options.\n";
    return {std::nullopt, EXIT_USAGE};
  }
  if (!size.empty()) {
    auto parsed = ParseSize(size);
    if (!parsed) {
      std::cerr << config::APP_NAME << ": --size: expected WIDTHxHEIGHT with each side from "
                << MIN_SIDE << " to " << MAX_SIDE << " (such as 540x960), got '" << size << "'\n";
      return {std::nullopt, EXIT_USAGE};
    }
    options.size = *parsed;
  }
  if (framesOption->count() > 0) {
    // The option's check already ran inside app.parse with the same bounds, so there is no error
    // branch here. Without --frames the field is left alone and the run has no frame limit from
    // here.
    options.frames = whole_number::Parse<std::uint64_t>(frames, 1, MAX_FRAMES);
  }
  if (options.headless && screenshotOption->count() > 0) {
    std::cerr << config::APP_NAME
              << ": --screenshot needs a picture, and --headless draws none; drop one of them\n";
    return {std::nullopt, EXIT_USAGE};
  }
  if (options.headless && options.capturePortraits) {
    std::cerr << config::APP_NAME
              << ": --capture-portraits needs pictures, and --headless draws none; drop one of "
                 "them\n";
    return {std::nullopt, EXIT_USAGE};
  }
  // Both flags together were refused just above, so exactly one of them is set here and the
  // message can name it.
  if (options.quitWhenInteractive && (options.headless || options.capturePortraits)) {
    std::cerr << config::APP_NAME << ": --quit-when-interactive waits for the game's first drawn "
              << "frame, and " << (options.headless ? "--headless" : "--capture-portraits")
              << " shows none; drop one of them\n";
    return {std::nullopt, EXIT_USAGE};
  }
  // GameHost::BuildScene returns before it creates the script runner when portraits are captured,
  // so the script would be silently ignored.
  if (options.capturePortraits && scriptOption->count() > 0) {
    std::cerr << config::APP_NAME
              << ": --capture-portraits runs the portrait studio, where a script has nothing to "
                 "play; drop one of them\n";
    return {std::nullopt, EXIT_USAGE};
  }
  if (screenshotOption->count() > 0 && screenshot.empty()) {
    std::cerr << config::APP_NAME << ": --screenshot: the file name is empty\n";
    return {std::nullopt, EXIT_USAGE};
  }
  // Must come before the next test: here the user gave no folder and the system offered none,
  // which ends with EXIT_NO_DATA_FOLDER. The other order would blame a --data-dir nobody typed.
  if (dataDirOption->count() == 0 && dataDir.empty()) {
    std::cerr << config::APP_NAME << ": " << engine::Platform::NoDataPathReason() << "\n";
    return {std::nullopt, EXIT_NO_DATA_FOLDER};
  }
  if (dataDir.empty()) {
    std::cerr << config::APP_NAME << ": --data-dir: the folder name is empty\n";
    return {std::nullopt, EXIT_USAGE};
  }
  if (timeServerOption->count() > 0) {
    // An empty address is refused here as well. Left out, the option stays unset, and GameHost
    // then passes an empty override.
    if (!IsWebAddress(timeServer)) {
      std::cerr << config::APP_NAME
                << ": --time-server: expected an http:// or https:// address, got '" << timeServer
                << "'\n";
      return {std::nullopt, EXIT_USAGE};
    }
    options.timeServer = timeServer;
  }
  // Stays unset unless given, so the host can tell "no rate asked for" from a rate of 0. For
  // example "0.25" is kept, while "1.5" and "25%" are refused.
  if (failRateOption->count() > 0) {
    options.adsFailRate = ParseRate(adsFailRate);
    if (!options.adsFailRate) {
      std::cerr << config::APP_NAME << ": --ads-fail-rate: expected a number from 0 to 1, got '"
                << adsFailRate << "'\n";
      return {std::nullopt, EXIT_USAGE};
    }
  }
  // The parsed status is used only as a test; the name itself travels on in the options as text.
  if (!options.analyticsStatus.empty() && !ParseDependencyStatus(options.analyticsStatus)) {
    std::cerr << config::APP_NAME << ": --analytics-status: unknown status '"
              << options.analyticsStatus
              << "' (expected Available, UnavailableDisabled, UnavailableInvalid, "
                 "UnavailableMissing, UnavailablePermission, UnavailableUpdateRequired, "
                 "UnavailableUpdating or UnavailableOther)\n";
    return {std::nullopt, EXIT_USAGE};
  }
  if (scriptOption->count() > 0) {
    std::string error;
    options.script = Script::Load(script, error);
    // A script that loads may still hold something a headless run cannot do. Both steps report
    // through the same error text, so the one test below covers them.
    if (options.script && options.headless) options.script->CheckHeadless(error);
    if (!error.empty()) {
      std::cerr << config::APP_NAME << ": " << error << "\n";
      return {std::nullopt, EXIT_USAGE};
    }
  }
  options.dataDir = dataDir;
  if (screenshotOption->count() > 0) options.screenshot = screenshot;
  // 0 is a valid seed and also the variable's starting value, so only the count shows whether a
  // seed was asked for.
  if (seedOption->count() > 0) options.seed = seed;
  return {options, 0};
}
