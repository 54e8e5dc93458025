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
  // The same text into `out`, whose storage is reused. A record that has an AppendJson(out, record)
  // of its own (written to give exactly the text above) is written by it, without building the
  // tree: the profile is saved on every change of the coins.
  template <typename T>
  static void ToJson(const T& obj, std::string& out) {
    out.clear();
    if constexpr (requires { AppendJson(out, obj); }) {
      AppendJson(out, obj);
    } else {
      out = ToJson(obj);
    }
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
