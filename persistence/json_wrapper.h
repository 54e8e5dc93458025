// Record <-> JSON text: compact output (no spaces), members in declaration order, engine value
// types through JsonValueTypeConverter.
#pragma once

#include <string>
#include <string_view>

#include "persistence/json_value_type_converter.h"

namespace Kandor {

class JsonWrapper {
 public:
  JsonWrapper() = delete;

  template <typename T>
  static std::string ToJson(const T& obj) {
    Json j = obj;
    return j.dump();
  }

  // Zero characters after the value (the cipher's fill) are ignored; anything else that is not JSON
  // for a T raises.
  template <typename T>
  static T FromJson(std::string_view json) {
    return Parse(json).template get<T>();
  }

  static Json Parse(std::string_view json);
};

}  // namespace Kandor
