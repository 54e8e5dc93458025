// A play script: a text file of commands, one a line, that plays the game through the same pointer
// the player uses. Parsing checks every line before the game starts, so a typo on line 40 never
// ends a run halfway through.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

struct ScriptCommand {
  enum class Kind { Wait, WaitFor, Tap, TapAt, Drag, Screenshot, Dump, Quit };

  Kind kind = Kind::Wait;
  int line = 0;                 // 1-based, in the script file
  std::string text;             // the line as written, for messages
  double seconds = 0;           // Wait; WaitFor's limit
  std::string name;             // WaitFor, Tap: an object name; Screenshot, Dump: a file
  engine::Vector2 point{0, 0};  // TapAt: reference canvas, origin top-left, y down
  engine::Vector2Int from{0, 0}, to{0, 0};  // Drag: board cells
};

struct Script {
  static constexpr double DEFAULT_WAIT_FOR_SECONDS = 30.0;
  static constexpr float CANVAS_WIDTH = 1080.0f;
  static constexpr float CANVAS_HEIGHT = 1920.0f;
  // A script is typed by hand: a megabyte is thousands of times a long demo, and reading stops
  // there, so neither a huge file nor an endless device can take the memory.
  static constexpr std::size_t MAX_BYTES = 1024 * 1024;
  // The longest wait or wait-for limit, in seconds: an hour of game time, which a headless run
  // still plays through in minutes.
  static constexpr double MAX_SECONDS = 3600.0;

  std::filesystem::path file;
  std::vector<ScriptCommand> commands;

  // The error names the file, the line number and what is wrong, ready for stderr.
  static std::optional<Script> Load(const std::filesystem::path& file, std::string& error);
  static std::optional<Script> Parse(std::string_view text, const std::filesystem::path& file,
                                     std::string& error);

  // A headless run draws nothing, so a screenshot line can only be refused; the error names it.
  bool CheckHeadless(std::string& error) const;

  // "demo.txt:4"
  std::string Where(int line) const;
};
