// The tuning values of the unit and projectile templates, read from assets/scene/units.json (the
// reasons for each value are in assets/README.md). A missing file or a bad value is logged and the
// built-in value below is kept, so the game always gets a playable set.
#pragma once

#include <filesystem>

struct UnitTuning {
  float meleeSpeed = 1.6f;
  float meleeAttackRange = 1.0f;
  float meleeAoeDamageRange = 1.5f;
  float rangedSpeed = 1.0f;
  float rangedAttackRange = 1.0f;
  float arrowSpeed = 8.0f;
  float magicBoltSpeed = 7.0f;
  float fireArrowSpeed = 6.0f;
  float fireArrowTargetPosY = 0.02f;
  float fireArrowAoeDamageRange = 1.5f;
  // Read by the lightning ball as the seconds of its 15-unit flight.
  float lightningBallSpeed = 3.5f;
  float triggerRadius = 0.35f;
  float triggerHeight = 0.5f;
  float barHeight = 1.75f;
  float labelHeight = 1.6f;

  static constexpr const char* FILE = "scene/units.json";

  static UnitTuning Load(const std::filesystem::path& file);
  // The shipped file under the asset folder, read once.
  static const UnitTuning& Shipped();
};
