// Runs the game executable as a child process and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Arguments are passed as they are (no shell); environment entries "NAME=value" are added to the
// test's own environment for the child, and a bare "NAME" removes that variable.
GameRun RunGame(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {});
