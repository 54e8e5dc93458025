#include "persistence/json_wrapper.h"

namespace Kandor {

Json JsonWrapper::Parse(std::string_view json) {
  while (!json.empty() && json.back() == '\0') json.remove_suffix(1);
  return Json::parse(json);
}

}  // namespace Kandor
