// The game's particle effects, each a template the effect pool builds on first use: the puff of a
// new unit, the merge burst, the sparks of an arrow hit, the fire blast of a fire arrow, the burst
// of a lightning ball, the flash of a magic bolt, and the win confetti that stands in the scene.
#pragma once

#include "engine/core/game_object.h"
#include "engine/fx/effect_template.h"

namespace engine {
class ParticleSystem;
}

class EffectTemplates {
 public:
  static engine::EffectTemplate SpawnMonsterFx();
  static engine::EffectTemplate LevelUpFx();
  static engine::EffectTemplate ArrowHitFx();
  static engine::EffectTemplate MagicHitFx();
  static engine::EffectTemplate FireBlastFx();
  static engine::EffectTemplate LightningHitFx();
  // The confetti over the board after a win: an object named "winFx" under parent whose particle
  // system waits for Play.
  static engine::ParticleSystem* WinFx(engine::GameObject* parent);
};
