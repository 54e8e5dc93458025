// The head of an HTTP/1.x response (status line and header lines), read from the bytes as they
// come, within fixed bounds whatever the server sends. Interim 1xx heads are skipped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kandor::http {

struct ResponseHead {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent, values trimmed
  // The first header of that name (any case), or null.
  const std::string* Find(std::string_view name) const;
};

class ResponseHeadReader {
 public:
  // A line longer than this, or a head (interim ones included) longer than that, ends the read.
  static constexpr std::size_t MAX_LINE = 16 * 1024;
  static constexpr std::size_t MAX_HEAD = 64 * 1024;

  enum class State { NeedMore, Done, Failed };
  // Takes the next bytes; the bytes after the head's end are left in Rest().
  State Feed(std::string_view bytes);
  // The peer closed: Failed unless the head was complete.
  State End();

  const ResponseHead& Head() const { return head_; }
  const std::string& Error() const { return error_; }
  std::string_view Rest() const { return rest_; }

 private:
  State Line(std::string_view line);
  State Fail(std::string why);

  State state_ = State::NeedMore;
  std::string line_;
  std::string rest_;
  std::size_t total_ = 0;
  bool statusSeen_ = false;
  ResponseHead head_;
  std::string error_;
};

}  // namespace Kandor::http
