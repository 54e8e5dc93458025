// The 3D hero that menus show: one display figure per unit kind, posed at a level and an animation
// stage, standing still or turning slowly. The popups see it through a camera drawn into a picture.
#pragma once

#include <vector>

#include "battle/hero_action_type.h"
#include "board/monster_type.h"
#include "framework/singleton.h"

class HeroActionController;

class Hero3DOnUI : public Kandor::Singleton<Hero3DOnUI> {
 public:
  // The display figures are children of this object, set by the scene.
  engine::GameObject* melee = nullptr;
  std::vector<HeroActionController*> arrMeleeAC;
  engine::GameObject* ranged = nullptr;
  std::vector<HeroActionController*> arrRangedAC;
  float rotateSpeed = 15;  // degrees per second
  bool activeRotate = false;

  void SetHero(MonsterType type, int level, bool activeRotate, HeroActionType heroActionType);

 protected:
  void Update() override;
};
