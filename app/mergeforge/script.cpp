/*
 * Turns script text into a checked list of commands. Load reads the file into memory under a size
 * limit and hands the text to Parse, which cuts it into lines, skips blanks and comments, and has
 * ReadCommand check the rest by their first word. The first bad line ends the parse with its place
 * in the error, and no partial script is returned. CheckHeadless is a separate pass, made on a
 * script already parsed.
 */
#include "app/mergeforge/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "board/cell.h"
#include "engine/platform/text_excerpt.h"

namespace {

constexpr std::size_t QUOTE_LENGTH = 60;

// There is no quoting: "tap Shop Button" gives three words, so tap counts two arguments and
// refuses the line.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

std::string_view Trim(std::string_view text) {
  // isspace is undefined for negative values, which a plain char can hold for UTF-8 bytes; hence
  // the cast.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// Plain decimal only: from_chars takes neither "0x10" nor "inf" nor a leading '+'.
std::optional<double> ParseNumber(const std::string& word) {
  double value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character it cannot use: "1.5s" yields 1.5 with end at the s,
  // and the end test refuses it.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseInteger(const std::string& word) {
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // "2.5" stops at the point and is refused, and a number too large for int comes back as an error
  // in ec.
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// An offending word as a message quotes it: its start and its size when it is long.
std::string Quote(std::string_view word) {
  return engine::TextExcerpt::Cut(word, QUOTE_LENGTH);
}

bool OnBoard(engine::Vector2Int cell) {
  // Columns are centred on zero: with a WIDTH of 5 the division truncates to 2, so x runs from -2
  // to 2. An even width would let in one column too many. The cell's y is the script's Z.
  return cell.x >= -Cell::WIDTH / 2 && cell.x <= Cell::WIDTH / 2 && cell.y >= 0 &&
         cell.y < Cell::HEIGHT;
}

// Fills the command from the words of one line; returns the problem, or empty when it is sound.
std::string ReadCommand(const std::vector<std::string>& words, std::string_view rest,
                        ScriptCommand& command) {
  // Needs at least one word; Parse skips blank lines before it calls this.
  const std::string& verb = words[0];
  const std::size_t args = words.size() - 1;
  using Kind = ScriptCommand::Kind;
  if (verb == "wait") {
    command.kind = Kind::Wait;
    if (args != 1) return "wait takes one argument, SECONDS";
    auto seconds = ParseNumber(words[1]);
    if (!seconds || *seconds < 0 || *seconds > Script::MAX_SECONDS) {
      return fmt::format("wait: '{}' is not a number of seconds from 0 to {}", Quote(words[1]),
                         Script::MAX_SECONDS);
    }
    command.seconds = *seconds;
    return {};
  }
  if (verb == "wait-for") {
    command.kind = Kind::WaitFor;
    if (args < 1 || args > 2) return "wait-for takes NAME and an optional limit in SECONDS";
    command.name = words[1];
    command.seconds = Script::DEFAULT_WAIT_FOR_SECONDS;
    if (args == 2) {
      auto seconds = ParseNumber(words[2]);
      // Unlike wait, a limit of 0 is refused here.
      if (!seconds || *seconds <= 0 || *seconds > Script::MAX_SECONDS) {
        return fmt::format("wait-for: '{}' is not a limit in seconds above 0 and up to {}",
                           Quote(words[2]), Script::MAX_SECONDS);
      }
      command.seconds = *seconds;
    }
    return {};
  }
  if (verb == "tap") {
    command.kind = Kind::Tap;
    if (args != 1) return "tap takes one argument, the NAME of an object";
    command.name = words[1];
    return {};
  }
  if (verb == "tap-at") {
    command.kind = Kind::TapAt;
    if (args != 2) return "tap-at takes two arguments, X and Y on the 1080 x 1920 canvas";
    auto x = ParseNumber(words[1]);
    auto y = ParseNumber(words[2]);
    // Both edges count, so "tap-at 1080 1920" passes.
    if (!x || !y || *x < 0 || *x > Script::CANVAS_WIDTH || *y < 0 || *y > Script::CANVAS_HEIGHT) {
      return fmt::format("tap-at: ({}, {}) is not a point of the 1080 x 1920 canvas",
                         Quote(words[1]), Quote(words[2]));
    }
    command.point = {static_cast<float>(*x), static_cast<float>(*y)};
    return {};
  }
  if (verb == "drag") {
    command.kind = Kind::Drag;
    if (args != 4) return "drag takes four arguments, X1 Z1 X2 Z2 (board cells)";
    int cell[4];
    for (int i = 0; i < 4; ++i) {
      auto value = ParseInteger(words[i + 1]);
      if (!value) return fmt::format("drag: '{}' is not a whole number", Quote(words[i + 1]));
      cell[i] = *value;
    }
    // "drag 0 1 2 3" goes from cell (0, 1) to cell (2, 3).
    command.from = {cell[0], cell[1]};
    command.to = {cell[2], cell[3]};
    for (engine::Vector2Int c : {command.from, command.to}) {
      if (!OnBoard(c)) {
        // The limits are written out in this text, so it must change along with Cell's sizes.
        return fmt::format("drag: cell ({}, {}) is off the board (x from -2 to 2, z from 0 to 7)",
                           c.x, c.y);
      }
    }
    return {};
  }
  if (verb == "screenshot" || verb == "dump") {
    command.kind = verb == "dump" ? Kind::Dump : Kind::Screenshot;
    // The rest of the line, so a file name may hold spaces.
    command.name = std::string(Trim(rest));
    // The argument count is not tested: "dump my state.json" names the file "my state.json".
    if (command.name.empty()) return verb + " takes one argument, the FILE to write";
    return {};
  }
  if (verb == "quit") {
    command.kind = Kind::Quit;
    if (args != 0) return "quit takes no argument";
    return {};
  }
  // Verbs match by exact case, so "Tap" ends up here too.
  return fmt::format(
      "unknown command '{}' (expected wait, wait-for, tap, tap-at, drag, screenshot, dump or "
      "quit)",
      Quote(verb));
}

}  // namespace

std::string Script::Where(int line) const {
  return fmt::format("{}:{}", engine::TextExcerpt::Cut(file.string()), line);
}

std::optional<Script> Script::Load(const std::filesystem::path& file, std::string& error) {
  const std::string name = engine::TextExcerpt::Cut(file.string());
  std::error_code ec;
  // Some systems open a folder as a stream and fail only on reading. With ec the test does not
  // throw, and a missing path falls through to the open below.
  if (std::filesystem::is_directory(file, ec)) {
    error = fmt::format("the script {} is a folder, not a file", name);
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot read the script {}", name);
    return std::nullopt;
  }
  // The extra byte tells a file of exactly MAX_BYTES, which passes, from a longer one, which fills
  // the buffer and is refused.
  std::string text(MAX_BYTES + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Only bad() is tested: a file shorter than the buffer sets the end and fail flags on a good
  // read.
  if (in.bad()) {
    error = fmt::format("cannot read the script {}", name);
    return std::nullopt;
  }
  // Cuts the unused NUL padding, which Parse would otherwise refuse as a line holding NUL bytes.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > MAX_BYTES) {
    error = fmt::format(
        "the script {} is larger than {} bytes; a script is read whole before the "
        "start, so it is refused",
        name, MAX_BYTES);
    return std::nullopt;
  }
  return Parse(text, file, error);
}

std::optional<Script> Script::Parse(std::string_view text, const std::filesystem::path& file,
                                    std::string& error) {
  Script script;
  script.file = file;
  int lineNumber = 0;
  std::size_t at = 0;
  // With "<=" the piece after a final newline is read as one more, empty line; at then passes the
  // size and the loop ends.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view trimmed = Trim(line);
    // The line is already counted, so error numbers match the file. A '#' starts a comment only at
    // the front of a line; later on it is part of the arguments.
    if (trimmed.empty() || trimmed.front() == '#') continue;
    if (trimmed.find('\0') != std::string_view::npos) {
      error = fmt::format("{}: the line holds a NUL byte", script.Where(lineNumber));
      return std::nullopt;
    }
    std::vector<std::string> words = SplitWords(trimmed);
    ScriptCommand command;
    command.line = lineNumber;
    command.text = std::string(trimmed);
    // The trimmed line starts with the verb, so dropping its length leaves the arguments with
    // their inner spaces intact.
    std::string_view rest = trimmed.substr(words[0].size());
    std::string problem = ReadCommand(words, rest, command);
    if (!problem.empty()) {
      error = fmt::format("{}: {}", script.Where(lineNumber), problem);
      return std::nullopt;
    }
    script.commands.push_back(std::move(command));
  }
  return script;
}

// Stops at the first screenshot line; error is left untouched when there is none.
bool Script::CheckHeadless(std::string& error) const {
  for (const ScriptCommand& command : commands) {
    if (command.kind == ScriptCommand::Kind::Screenshot) {
      error = fmt::format("{}: screenshot needs a drawn frame, and a --headless run draws none",
                          Where(command.line));
      return false;
    }
  }
  return true;
}
