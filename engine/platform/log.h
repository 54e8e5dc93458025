// The platform log: one spdlog logger writing to the console and, once a data folder is known, to a
// rotating "mergeforge.log"-style file there. Tests attach a LogCapture to read what was written.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  // Adds the rotating file sink (file name inside dataDir). Safe to call again with another folder.
  static void OpenFile(const std::filesystem::path& dataDir, const std::string& fileName);
  // Turns the console sink off (tools that print their own output to stdout use it).
  static void SetConsole(bool enabled);

  // Every entry is one line of a readable length: line breaks and other control characters are
  // escaped ("\n"), and a text beyond a couple of thousand bytes is cut and marked as cut.
  static void Write(LogLevel level, std::string_view text);
  static std::string OneLine(std::string_view text);

  template <typename... A>
  static void Info(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
  }
  template <typename... A>
  static void Warning(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
  }
  template <typename... A>
  static void Error(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
  }
};

// Records every line written while it lives; for tests that check what the game logged.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  int Count(LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  void Clear();

  // Called by Log::Write; may run on any thread.
  void Record(LogLevel level, std::string_view text);

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace engine
