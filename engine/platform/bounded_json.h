// Parsing JSON that comes from outside the program (profiles, sheets, overrides, layouts) with a
// bound on how deeply it nests. The parse itself keeps its own stack, but a parsed value copies,
// compares and prints itself recursively, so a small file of brackets would overflow the call stack
// long after the parse succeeded. No file of ours nests more than a handful of levels.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class BoundedJson {
 public:
  BoundedJson() = delete;

  static constexpr int MAX_DEPTH = 64;

  // Raises JsonT::parse_error for text that is not JSON or nests deeper than maxDepth.
  template <typename JsonT>
  static JsonT Parse(std::string_view text, int maxDepth = MAX_DEPTH) {
    typename JsonT::parser_callback_t bound =
        [maxDepth](int depth, nlohmann::json::parse_event_t event, JsonT&) {
          const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                             event == nlohmann::json::parse_event_t::array_start;
          // depth counts the containers already open around this one.
          if (opens && depth >= maxDepth) {
            throw JsonT::parse_error::create(
                DEPTH_ERROR_ID, 0,
                "the JSON nests deeper than " + std::to_string(maxDepth) + " levels", nullptr);
          }
          return true;
        };
    return JsonT::parse(text, bound);
  }

 private:
  // nlohmann's own id for "syntax error"; callers that catch parse_error see one of their kind.
  static constexpr int DEPTH_ERROR_ID = 101;
};

}  // namespace engine
