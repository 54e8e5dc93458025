// The four hero models, each a rig node holding a skeleton (the child named "root": hips, spine,
// chest, head, arms and legs, animated by the kind's clips) and seven ranks of level pieces. Pieces
// that must move with the body hang under slots (weapon roots) on the bones; the ground aura hangs
// straight under the rig node. Every class has its own silhouette and colours: the Warrior broad in
// crimson with sword and shield, the Dual Wielder slim and hooded in teal with two blades, the
// Archer in green with bow and quiver, the Mage in a blue robe and pointed hat with a staff.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "scene/hero_model_parts.h"

enum class HeroClass { Warrior, DualWielder, Archer, Mage };

class HeroModels {
 public:
  static constexpr float HEIGHT = 1.4f;  // top of the head at rig scale 1

  static const char* RigName(HeroClass heroClass);
  // The model under parent, the skeleton in its rest pose; its pieces all made and hidden, or left
  // to be made when shown (HeroModel::makers).
  static HeroModel Build(HeroClass heroClass, engine::GameObject* parent,
                         HeroPieces pieces = HeroPieces::All);

  // The bones every class shares; the clips of both kinds name exactly these nodes.
  using Bones = HeroModelParts::Bones;
  static std::vector<std::string> BoneNames();

 private:
  // The always-visible body under the pieces.
  struct Body {
    engine::Color skin;
    engine::Color torso;
    engine::Color sleeve;
    engine::Color pants;
    engine::Color boots;
    engine::Color hair;
    float bulk;  // width of torso and limbs against the common frame
  };
  static Bones BuildSkeleton(engine::GameObject* root, const Body& body);
};
