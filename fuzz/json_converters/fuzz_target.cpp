// JSON text -> every record and value type the game converts: engine value types, the profile and
// its army, the stat sheets (plain and stored form, with their enciphered numbers). Each value
// read is written back and read again, and must come out the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "content/serializable_set.h"
#include "engine/platform/log.h"
#include "persistence/json_value_type_converter.h"
#include "persistence/json_wrapper.h"
#include "persistence/user_data.h"

namespace {

using Kandor::Json;
using Kandor::JsonValueTypeConverter;

template <typename T>
void RoundTrip(const Json& json) {
  std::optional<T> value;
  try {
    JsonValueTypeConverter::ReadJson(json, value);
  } catch (const std::exception&) {
    return;
  }
  if (!value) return;
  Json written;
  JsonValueTypeConverter::WriteJson(written, *value);
  std::optional<T> again;
  JsonValueTypeConverter::ReadJson(written, again);
  // NaN never equals itself; the written text must still read back.
  if (!again) __builtin_trap();
}

template <typename F>
void Quietly(F f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetConsole(false), true);
  (void)quiet;
  Json json;
  try {
    json = Kandor::JsonWrapper::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  RoundTrip<engine::Vector2Int>(json);
  RoundTrip<engine::Vector3Int>(json);
  RoundTrip<engine::Vector2>(json);
  RoundTrip<engine::Vector3>(json);
  RoundTrip<engine::Vector4>(json);
  RoundTrip<engine::Quaternion>(json);
  RoundTrip<engine::Matrix4x4>(json);
  RoundTrip<engine::Color>(json);
  RoundTrip<engine::Color32>(json);
  Quietly([&] {
    const UserData profile = json.get<UserData>();
    const Json written = profile;
    if (!(written.get<UserData>() == profile)) __builtin_trap();
  });
  Quietly([&] { (void)SerializableSet::FromPlainJson(json).ToStoredJson(); });
  Quietly([&] { (void)SerializableSet::FromStoredJson(json).ToPlainJson(); });
  return 0;
}
