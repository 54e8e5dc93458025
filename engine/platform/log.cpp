/*
 * Turns each message into one bounded line and sends it to the console, the rotating file and the
 * attached captures. A single mutex-guarded state holds the current logger, its sinks and the
 * captures, and a change of sinks builds a new logger. The first use makes a console logger, so
 * nothing has to be set up before logging.
 */
#include "engine/platform/log.h"

#include <algorithm>
#include <memory>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

constexpr std::size_t LOG_FILE_BYTES = 1024 * 1024;
// spdlog counts the rotated files beside the current one, so up to four files of about 1 MiB each
// can stand in the folder.
constexpr std::size_t LOG_FILE_COUNT = 3;
// The most an entry may hold: the rotation can only split a file between entries.
constexpr std::size_t MAX_ENTRY_BYTES = 2000;

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::sink> console;
  std::shared_ptr<spdlog::sinks::sink> file;
  // Not owned: each capture adds itself when made and removes itself when destroyed.
  std::vector<LogCapture*> captures;
};

LogState& State() {
  static LogState state;
  return state;
}

// Rebuilds the logger from the sinks that are on; called with the state's mutex held.
void Rebuild(LogState& s) {
  // With both sinks off the logger has none: entries then reach only the captures.
  std::vector<spdlog::sink_ptr> sinks;
  if (s.console) sinks.push_back(s.console);
  if (s.file) sinks.push_back(s.file);
  s.logger = std::make_shared<spdlog::logger>("log", sinks.begin(), sinks.end());
  s.logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  s.logger->set_level(spdlog::level::info);
  // Flushing at the lowest level in use puts each entry out at once, so a killed process keeps
  // what it logged.
  s.logger->flush_on(spdlog::level::info);
}

// A browser's console shows no terminal colours; its page routes each line by its level.
std::shared_ptr<spdlog::sinks::sink> ConsoleSink() {
#ifdef __EMSCRIPTEN__
  return std::make_shared<spdlog::sinks::stderr_sink_mt>();
#else
  return std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
#endif
}

// Needs the state's mutex held. A logger without sinks still counts as made, so a console that was
// turned off does not come back here.
spdlog::logger& Logger(LogState& s) {
  if (!s.logger) {
    s.console = ConsoleSink();
    Rebuild(s);
  }
  return *s.logger;
}

}  // namespace

std::string Log::OneLine(std::string_view text) {
  std::string line;
  line.reserve(std::min(text.size(), MAX_ENTRY_BYTES) + 16);
  // Each input byte gives at least one output byte, so twice the limit is more than enough to fill
  // an entry, and a huge text costs no more.
  for (char c : text.substr(0, MAX_ENTRY_BYTES * 2)) {
    // Where char is signed, UTF-8 bytes are negative and would pass for control characters below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (byte < 0x20 && c != '\t') {
      line += fmt::format("\\x{:02x}", byte);
    } else {
      line += c;
    }
  }
  // Escapes count too: 1500 line breaks become 3000 bytes and are cut to 2000, marked "1500 bytes
  // in all", the size of the raw text.
  if (line.size() <= MAX_ENTRY_BYTES && text.size() <= MAX_ENTRY_BYTES * 2) return line;
  // The loop looks at the first byte to be dropped: if a three-byte character starts at 1999, byte
  // 2000 is a continuation, so end steps back to 1999 and the whole character goes.
  std::size_t end = std::min(line.size(), MAX_ENTRY_BYTES);
  // Never half a UTF-8 character: continuation bytes are 10xxxxxx.
  while (end > 0 && end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
    --end;
  }
  line.resize(end);
  line += fmt::format("... (entry cut, {} bytes in all)", text.size());
  return line;
}

void Log::OpenFile(const std::filesystem::path& dataDir, const std::string& fileName) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Must come before the file sink is added: Rebuild sets the logger, and Logger would then never
  // make the console.
  Logger(s);
#ifdef __EMSCRIPTEN__
  // A page's log is its console; a file growing in the data folder would be copied into IndexedDB
  // again with every save.
  (void)dataDir;
  (void)fileName;
  return;
#endif
  try {
    std::filesystem::create_directories(dataDir);
    s.file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((dataDir / fileName).string(),
                                                                    LOG_FILE_BYTES, LOG_FILE_COUNT);
  } catch (const std::exception& e) {
    // An earlier folder's file is given up as well, leaving the console if it is on.
    s.file.reset();
    Rebuild(s);
    // Goes straight to the logger, since Log::Error would lock the mutex already held here.
    s.logger->error("log file {} in {} cannot be opened: {}", fileName, dataDir.string(), e.what());
    return;
  }
  Rebuild(s);
}

void Log::SetConsole(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  Logger(s);
  if (enabled && !s.console) {
    s.console = ConsoleSink();
  } else if (!enabled) {
    s.console.reset();
  }
  Rebuild(s);
}

void Log::Write(LogLevel level, std::string_view raw) {
  const std::string text = OneLine(raw);
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  spdlog::logger& logger = Logger(s);
  switch (level) {
    case LogLevel::Info:
      // The text is passed as an argument, so braces in it are not read as a format.
      logger.info("{}", text);
      break;
    case LogLevel::Warning:
      logger.warn("{}", text);
      break;
    case LogLevel::Error:
      logger.error("{}", text);
      break;
  }
  // Still under the state's mutex, which a capture's destructor also takes, so none can vanish
  // during the loop. The lock order is the state's first, then the capture's.
  for (LogCapture* capture : s.captures) capture->Record(level, text);
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase(s.captures, this);
}

void LogCapture::Record(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

// Looks in the text as recorded: a line break logged through Log::Write is found as a backslash
// and an n.
bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
