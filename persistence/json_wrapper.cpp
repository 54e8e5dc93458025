/*
 * Strips trailing zero characters, then hands what is left to the bounded parser.
 */
#include "persistence/json_wrapper.h"

#include "engine/platform/bounded_json.h"

namespace Kandor {

Json JsonWrapper::Parse(std::string_view json) {
  while (!json.empty() && json.back() == '\0') json.remove_suffix(1);
  return engine::BoundedJson::Parse<Json>(json);
}

}  // namespace Kandor
