/*
 * Builds a response head from chunks that may be cut anywhere. Feed gathers bytes in line_ up to a
 * newline and hands each whole line to Line, which takes the status line first and then headers
 * until a blank line; End settles what the peer's close means. The shared state_ steers it all:
 * once Line or Fail moves it from NeedMore to Done or Failed, Feed takes no further lines.
 */
#include "framework/http/response_head.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "framework/http/text.h"

namespace Kandor::http {
namespace {

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

// "HTTP/1.1 200 OK": the status, or 0 when it is no such line. A status is three digits from 100
// to 599; "019" or "700" is no answer to take a date from.
int ParseStatusLine(std::string_view line) {
  // The length comes first because the tests after it index up to byte 11. "HTTP/1.1 204" passes
  // without a reason phrase, while "HTTP/1.1 2040" does not.
  if (line.size() < 12 || !line.starts_with("HTTP/1.") || !Digit(line[7]) || line[8] != ' ' ||
      line[9] < '1' || line[9] > '5' || !Digit(line[10]) || !Digit(line[11]) ||
      (line.size() > 12 && line[12] != ' ')) {
    return 0;
  }
  return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

}  // namespace

const std::string* ResponseHead::Find(std::string_view name) const {
  // The pointer given back points into headers and holds only while they are unchanged.
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoringCase(key, name)) return &value;
  }
  return nullptr;
}

ResponseHeadReader::State ResponseHeadReader::Fail(std::string why) {
  error_ = std::move(why);
  state_ = State::Failed;
  return state_;
}

ResponseHeadReader::State ResponseHeadReader::Feed(std::string_view bytes) {
  while (state_ == State::NeedMore && !bytes.empty()) {
    const auto end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    // The newline counts too. The total is not reset after an interim answer, so an endless run of
    // those also meets MAX_HEAD.
    total_ += end == std::string_view::npos ? piece.size() : piece.size() + 1;
    // Tested before the append, so line_ itself stays within MAX_LINE however large the chunk is.
    if (line_.size() + piece.size() > MAX_LINE) {
      return Fail(fmt::format("the response has a line longer than {} bytes", MAX_LINE));
    }
    if (total_ > MAX_HEAD) {
      return Fail(fmt::format("the response's head is longer than {} bytes", MAX_HEAD));
    }
    line_.append(piece);
    // Known at its fifth byte: no need to wait for the end of a line that may never come.
    if (!statusSeen_ && line_.size() >= 5 && !line_.starts_with("HTTP/")) {
      return Fail("the server's answer is not an HTTP response");
    }
    if (end == std::string_view::npos) return state_;
    bytes.remove_prefix(end + 1);
    std::string line = std::move(line_);
    line_.clear();
    // A line may end in CRLF or in a bare LF; one '\r' at most is taken off.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The result can be dropped, since Line leaves it in state_, which the loop tests next.
    Line(line);
  }
  if (state_ == State::Done) rest_.assign(bytes);
  return state_;
}

ResponseHeadReader::State ResponseHeadReader::Line(std::string_view line) {
  if (!statusSeen_) {
    head_.status = ParseStatusLine(line);
    if (head_.status == 0) {
      return Fail(fmt::format("the response's status line is malformed: \"{:.80}\"", line));
    }
    statusSeen_ = true;
    return state_;
  }
  if (line.empty()) {
    // An interim answer (100 Continue and the like): the real one follows.
    if (head_.status >= 100 && head_.status < 200 && head_.status != 101) {
      head_ = {};
      statusSeen_ = false;
      return state_;
    }
    state_ = State::Done;
    return state_;
  }
  if (line.front() == ' ' || line.front() == '\t') {
    // A folded line continues the header above it.
    if (head_.headers.empty()) return Fail("the response's first header line is a continuation");
    std::string& value = head_.headers.back().second;
    // The fold becomes one space: "a" followed by the line "\t b" gives "a b".
    value += ' ';
    value += TrimBlanks(line);
    return state_;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    return Fail(fmt::format("the response has a malformed header line: \"{:.80}\"", line));
  }
  head_.headers.emplace_back(std::string(TrimBlanks(line.substr(0, colon))),
                             std::string(TrimBlanks(line.substr(colon + 1))));
  return state_;
}

ResponseHeadReader::State ResponseHeadReader::End() {
  // Part of a line counts as a begun answer, which is why line_ is looked at as well as
  // statusSeen_.
  if (state_ == State::NeedMore) {
    return Fail(statusSeen_ || !line_.empty()
                    ? "the server closed the connection in the middle of the response's head"
                    : "the server closed the connection without an answer");
  }
  return state_;
}

}  // namespace Kandor::http
