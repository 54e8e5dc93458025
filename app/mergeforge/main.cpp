// The game's entry point: reads the command line and hands over to the host.
#include <exception>
#include <iostream>
#include <memory>

#include "app/mergeforge/command_line.h"
#include "app/mergeforge/game_host.h"
#include "engine/platform/log.h"

int main(int argc, char** argv) {
  CommandLine::Result parsed = CommandLine::Parse(argc, argv);
  if (!parsed.options) return parsed.exitCode;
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
