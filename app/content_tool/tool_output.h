// How the content tool's commands end: a result on stdout, a reason on stderr, and an exit code.
#pragma once

#include <string>

#include <fmt/format.h>

enum ToolExit { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

// Prints "mergeforge-content: <text>" on stderr and returns EXIT_FAILED, so a command can end with
// `return Fail(...)`.
int Fail(const std::string& text);
