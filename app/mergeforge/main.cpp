// The game's entry point: reads the command line and hands over to the host.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "app/mergeforge/command_line.h"
#include "app/mergeforge/game_host.h"
#include "engine/platform/log.h"
#include "framework/internet_time_fetch.h"

namespace {

// A cancelled fetch ends at once; only a worker stuck outside the transfer (a name lookup that
// hangs) takes longer, and the player's quit does not wait for it.
constexpr std::chrono::milliseconds FETCH_STOP_LIMIT{1000};

int Play(const CommandLine::Result& parsed) {
  try {
    // On the heap: in a browser the host outlives this call's stack (the page runs its frames).
    auto host = std::make_unique<GameHost>(*parsed.options);
    return host->Run();
  } catch (const std::exception& e) {
    // Only a broken system gets here; logic errors are caught inside the frame.
    engine::Log::Error("mergeforge stopped: {}", e.what());
    std::cerr << "mergeforge: " << e.what() << "\n";
    return GameHost::EXIT_FAILURE_RUNTIME;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine::Result parsed = CommandLine::Parse(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  const int status = Play(parsed);
  // exit() frees OpenSSL's tables and locks: no time fetch may still be inside OpenSSL then.
  if (!Kandor::InternetTimeFetch::StopAll(FETCH_STOP_LIMIT)) {
    engine::Log::Warning(
        "the internet-time fetch did not stop within {} ms: leaving without the "
        "exit-time clean-up",
        FETCH_STOP_LIMIT.count());
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
  }
  return status;
}
