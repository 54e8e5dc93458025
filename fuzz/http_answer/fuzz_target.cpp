// A server's answer -> its head, and a redirect's Location -> the next address, as the HTTP
// client reads them off the network. The first byte splits the rest into the answer and the
// Location; the answer is fed in two pieces, split where the second byte says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/http/response_head.h"
#include "framework/http/url.h"

namespace {

bool HasControlOrSpace(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

void ReadAnswer(std::string_view answer, std::size_t split) {
  using Reader = Kandor::http::ResponseHeadReader;
  Reader reader;
  split = answer.empty() ? 0 : split % answer.size();
  Reader::State state = reader.Feed(answer.substr(0, split));
  if (state == Reader::State::NeedMore) state = reader.Feed(answer.substr(split));
  if (state == Reader::State::NeedMore) state = reader.End();
  if (state == Reader::State::Failed && reader.Error().empty()) __builtin_trap();  // say why
  if (state == Reader::State::Done) {
    const int status = reader.Head().status;
    if (status < 100 || status > 599) __builtin_trap();
    if (reader.Rest().size() > answer.size()) __builtin_trap();
  }
}

void FollowLocation(std::string_view location) {
  std::string error;
  const auto base = Kandor::http::ParseUrl("https://time.example:8443/a/b?c", error);
  if (!base) __builtin_trap();
  const auto next = Kandor::http::Resolve(*base, location, error);
  if (!next) {
    if (error.empty()) __builtin_trap();
    return;
  }
  // What goes into a request line and a Host header must never carry a line break or a space.
  if (next->host.empty() || next->port == 0 || HasControlOrSpace(next->Text())) __builtin_trap();
  if (!next->target.starts_with('/')) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t cut = data[0] % (rest.size() + 1);
  ReadAnswer(rest.substr(0, cut), data[1]);
  FollowLocation(rest.substr(cut));
  return 0;
}
