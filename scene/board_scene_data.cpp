/*
 * Turns the board's JSON description into a BoardSceneData. Load reads the file and hands its text
 * to Parse, which starts from the built-in values and overwrites those the text names, section by
 * section, through a Reader. A wrong type or range raises with the entry's dotted path; Load
 * catches that, logs it and returns the built-in board whole, so a faulty file is not applied in
 * part.
 */
#include "scene/board_scene_data.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/platform/bounded_json.h"
#include "engine/platform/log.h"

namespace {

using nlohmann::json;

// Keeps the dotted path of the entry being read, for error messages.
class Reader {
 public:
  Reader(const json& node, std::string path) : node_(node), path_(std::move(path)) {}

  Reader Child(const char* key) const {
    // at() raises for a missing key without the dotted path, so Parse asks Has first and a missing
    // section keeps its built-in values.
    const json& child = node_.at(key);
    if (!child.is_object()) Fail(key, "expected an object");
    return Reader(child, Name(key));
  }
  bool Has(const char* key) const { return node_.contains(key); }

  void Read(const char* key, float& out) const {
    // A missing entry is no error: out keeps the value it came with. The other Read overloads do
    // the same.
    if (!Has(key)) return;
    const json& v = node_.at(key);
    if (!v.is_number()) Fail(key, "expected a number");
    out = v.get<float>();
  }
  // get<int> would wrap a count too big for an int; the range is checked on the 64-bit value.
  void Read(const char* key, int& out, int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max()) const {
    if (!Has(key)) return;
    const json& v = node_.at(key);
    if (!IntegerIn(v, min, max)) {
      Fail(key,
           "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    // The check above has kept the value within the int range, so the cast loses nothing.
    out = static_cast<int>(v.get<std::int64_t>());
  }
  template <int N>
  void Read(const char* key, glm::vec<N, float>& out) const {
    if (!Has(key)) return;
    const json& v = node_.at(key);
    // N comes from the field's own type, so a three-part vector takes a list of exactly three
    // numbers.
    if (!v.is_array() || v.size() != N) Fail(key, "expected " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      if (!v[i].is_number()) Fail(key, "expected " + std::to_string(N) + " numbers");
      out[i] = v[i].get<float>();
    }
  }
  void Read(const char* key, engine::Color& out) const {
    if (!Has(key)) return;
    const json& v = node_.at(key);
    if (!v.is_string() || !ParseHex(v.get<std::string>(), out)) {
      Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
  }

 private:
  // Under "camera" the key "position" becomes "camera.position"; at the top the path is empty and
  // no dot is put in front.
  std::string Name(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
  [[noreturn]] void Fail(const char* key, const std::string& what) const {
    throw std::invalid_argument(Name(key) + ": " + what);
  }

  static bool IntegerIn(const json& v, std::int64_t min, std::int64_t max) {
    if (v.is_number_unsigned()) {
      // Above the signed range nothing an int holds can match.
      std::uint64_t value = v.get<std::uint64_t>();
      return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
             static_cast<std::int64_t>(value) >= min && static_cast<std::int64_t>(value) <= max;
    }
    // Reached by negative numbers and by other types. A number written with a fraction, even 2.0,
    // is not an integer to the library and is refused.
    return v.is_number_integer() && v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
  }
  static bool ParseHex(const std::string& text, engine::Color& out) {
    // "#" with three or four pairs of hex digits: 7 or 9 characters.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1, so a colour given without its fourth pair is opaque.
    float channels[4] = {0, 0, 0, 1};
    // Pair c starts at character 1 + 2c: for "#FF8000" the loop reads FF, 80 and 00 at 1, 3 and 5,
    // giving 1, about 0.502 and 0, and ends at 7.
    for (std::size_t c = 0; 1 + 2 * c < text.size(); ++c) {
      const char* first = text.data() + 1 + 2 * c;
      unsigned value = 0;
      auto [end, ec] = std::from_chars(first, first + 2, value, 16);
      // from_chars stops at the first character that is no hex digit and still reports success for
      // "1G", so the end is checked as well.
      if (ec != std::errc() || end != first + 2) return false;
      channels[c] = static_cast<float>(value) / 255.0f;
    }
    // Set only once all pairs have parsed, so a refused text leaves out untouched.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }

  // A reference into the parsed tree, which has to outlive the Reader; in Parse the local root
  // does.
  const json& node_;
  std::string path_;
};

void ReadSlab(const Reader& r, BoardSceneData::Slab& slab) {
  r.Read("size", slab.size);
  r.Read("bevel", slab.bevel);
  r.Read("color", slab.color);
}

void ReadEnvironment(const Reader& r, engine::RenderEnvironment& e) {
  r.Read("skyZenith", e.skyZenith);
  r.Read("skyHorizon", e.skyHorizon);
  r.Read("sunDirection", e.sunDirection);
  r.Read("sunColor", e.sunColor);
  r.Read("sunIntensity", e.sunIntensity);
  r.Read("ambientSky", e.ambientSky);
  r.Read("ambientGround", e.ambientGround);
  r.Read("ambientIntensity", e.ambientIntensity);
  r.Read("specular", e.specular);
  r.Read("fogStart", e.fogStart);
  r.Read("fogEnd", e.fogEnd);
  r.Read("shadowStrength", e.shadowStrength);
  r.Read("shadowCenter", e.shadowCenter);
  r.Read("shadowRadius", e.shadowRadius);
  r.Read("shadowMapSize", e.shadowMapSize);
  r.Read("vignette", e.vignette);
}

}  // namespace

BoardSceneData BoardSceneData::Parse(const std::string& jsonText) {
  json root = engine::BoundedJson::Parse<json>(jsonText);
  if (!root.is_object()) throw std::invalid_argument("expected an object at the top");
  Reader top(root, "");
  // Starts with the built-in values, which stand wherever the text says nothing.
  BoardSceneData data;
  if (top.Has("camera")) {
    Reader r = top.Child("camera");
    r.Read("position", data.camera.position);
    r.Read("eulerAngles", data.camera.eulerAngles);
    r.Read("nearClipPlane", data.camera.nearClipPlane);
    r.Read("farClipPlane", data.camera.farClipPlane);
    r.Read("backgroundColor", data.camera.backgroundColor);
  }
  if (top.Has("tile")) {
    Reader r = top.Child("tile");
    r.Read("size", data.tile.size);
    r.Read("bevel", data.tile.bevel);
    // The one entry read here with bounds of its own: 0 or a count above MAX_SEGMENTS raises
    // instead of reaching the mesh building.
    r.Read("segments", data.tile.segments, 1, MAX_SEGMENTS);
    r.Read("myLight", data.tile.myLight);
    r.Read("myDark", data.tile.myDark);
    r.Read("enemyLight", data.tile.enemyLight);
    r.Read("enemyDark", data.tile.enemyDark);
  }
  if (top.Has("gapStrip")) ReadSlab(top.Child("gapStrip"), data.gapStrip);
  if (top.Has("base")) {
    Reader r = top.Child("base");
    r.Read("margin", data.base.margin);
    r.Read("height", data.base.height);
    r.Read("bevel", data.base.bevel);
    r.Read("color", data.base.color);
  }
  if (top.Has("ground")) {
    Reader r = top.Child("ground");
    r.Read("size", data.ground.size);
    r.Read("height", data.ground.height);
    r.Read("color", data.ground.color);
  }
  if (top.Has("environment")) ReadEnvironment(top.Child("environment"), data.environment);
  return data;
}

BoardSceneData BoardSceneData::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error("board scene: {} cannot be read; the built-in board is used", file.string());
    // A file that cannot be opened gives the same result as a malformed one, so the caller gets a
    // usable board either way.
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    // Both the JSON library's errors and the Reader's std::invalid_argument derive from
    // std::exception, so the one handler below takes them.
    return Parse(text.str());
  } catch (const std::exception& e) {
    engine::Log::Error("board scene: {} is malformed ({}); the built-in board is used",
                       file.string(), e.what());
    return {};
  }
}
