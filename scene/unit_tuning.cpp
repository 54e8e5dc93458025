/*
 * Reads the tuning file into a struct that starts out holding the built-in defaults. Load parses
 * the whole file once, then passes every field through Read, which overwrites a default only with
 * a value that passes its checks. An unusable file therefore gives the full default set, while one
 * bad key costs only that key. Shipped caches the result for the templates.
 */
#include "scene/unit_tuning.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "content/asset_locator.h"
#include "engine/platform/bounded_json.h"
#include "engine/platform/log.h"

namespace {

using nlohmann::json;

// Every tuning value is a length, a height or a speed: a positive finite number, except heights,
// which may be 0.
void Read(const json& root, const std::filesystem::path& file, const char* section, const char* key,
          float& out, bool allowZero = false) {
  auto group = root.find(section);
  // On entry out holds the built-in default, so returning early keeps it and the log can print the
  // value in use.
  if (group == root.end() || !group->is_object() || !group->contains(key)) {
    engine::Log::Error("Unit tuning {}: {}.{} missing; using {}", file.string(), section, key, out);
    return;
  }
  const json& v = group->at(key);
  // A value that is not a number becomes NAN, so the isfinite check below rejects it along with
  // real non-finite values.
  float value = v.is_number() ? v.get<float>() : NAN;
  // With allowZero, 0 passes but -0.1 is still refused; without it, 0 is refused too.
  if (!std::isfinite(value) || value < 0.0f || (value == 0.0f && !allowZero)) {
    engine::Log::Error("Unit tuning {}: {}.{} is not a positive number; using {}", file.string(),
                       section, key, out);
    return;
  }
  out = value;
}

}  // namespace

UnitTuning UnitTuning::Load(const std::filesystem::path& file) {
  UnitTuning t;
  json root;
  try {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot be opened");
    root = engine::BoundedJson::Parse<json>(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!root.is_object()) throw std::runtime_error("not a JSON object");
  } catch (const std::exception& e) {
    engine::Log::Error("Unit tuning {}: {}; using the built-in values", file.string(), e.what());
    return t;
  }
  Read(root, file, "melee", "speed", t.meleeSpeed);
  Read(root, file, "melee", "attackRange", t.meleeAttackRange);
  Read(root, file, "melee", "aoeDamageRange", t.meleeAoeDamageRange);
  Read(root, file, "ranged", "speed", t.rangedSpeed);
  Read(root, file, "ranged", "attackRange", t.rangedAttackRange);
  Read(root, file, "arrow", "speed", t.arrowSpeed);
  Read(root, file, "magicBolt", "speed", t.magicBoltSpeed);
  Read(root, file, "fireArrow", "speed", t.fireArrowSpeed);
  Read(root, file, "fireArrow", "targetPosY", t.fireArrowTargetPosY, true);
  Read(root, file, "fireArrow", "aoeDamageRange", t.fireArrowAoeDamageRange);
  Read(root, file, "lightningBall", "speed", t.lightningBallSpeed);
  Read(root, file, "unit", "triggerRadius", t.triggerRadius);
  Read(root, file, "unit", "triggerHeight", t.triggerHeight, true);
  Read(root, file, "unit", "barHeight", t.barHeight);
  Read(root, file, "unit", "labelHeight", t.labelHeight);
  return t;
}

const UnitTuning& UnitTuning::Shipped() {
  // The function-local static loads on the first call only, so later edits to the file need a
  // restart.
  static const UnitTuning tuning = Load(AssetLocator::File(FILE));
  return tuning;
}
