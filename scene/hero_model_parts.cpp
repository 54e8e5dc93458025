/*
 * Hangs rank-dependent pieces on a hero model and records them so a rank can be picked later.
 * Groups and the aura both end in AddPieces, which appends one entry to groups and one to makers
 * per call, so the same index finds a group in both lists. It reads model.pieces at that moment,
 * so the mode has to be set before the first group is added.
 */
#include "scene/hero_model_parts.h"

#include <cmath>

#include "engine/core/ref.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using K = HeroModelKit;

GameObject* HeroModelParts::Slot(HeroModel& model, GameObject* bone, const std::string& name,
                                 Vector3 position, Vector3 euler) {
  GameObject* slot = K::Node(bone, name, position, euler);
  model.weaponRoots.push_back(slot);
  return slot;
}

void HeroModelParts::AddPieces(HeroModel& model, std::function<GameObject*(int rank)> make) {
  // Filled with null first, so a rank without a piece keeps its place and the index stays equal to
  // the rank.
  std::vector<GameObject*> items(K::RANKS, nullptr);
  if (model.pieces == HeroPieces::All) {
    for (int rank = 0; rank < K::RANKS; ++rank) {
      GameObject* piece = make(rank);
      if (!piece) continue;
      piece->SetActive(false);
      items[static_cast<std::size_t>(rank)] = piece;
    }
    // The stored maker becomes an empty function, which throws if called, so test it first.
    make = nullptr;
  }
  model.groups.push_back(std::move(items));
  model.makers.push_back(std::move(make));
}

void HeroModelParts::AddGroup(HeroModel& model, GameObject* slot, const std::string& name, int from,
                              Dress dress) {
  // By reference: a piece made when shown must not dress a slot that went before it.
  AddPieces(model, [slot = engine::Ref<GameObject>(slot), name, from, dress](int rank) {
    GameObject* at = slot.Get();
    if (rank < from || !at) return static_cast<GameObject*>(nullptr);
    GameObject* holder = K::Node(at, name + " " + std::to_string(rank), {0, 0, 0});
    dress(rank, holder);
    return holder;
  });
}

namespace {

// Epic heroes stand in a faint ring of their class colour, Legendary ones in gold with floating
// sparks, Godlike ones in a bright crystal circle with shards around them.
GameObject* Aura(GameObject* rig, Color tint, int rank) {
  GameObject* aura = K::Node(rig, "aura " + std::to_string(rank), {0, 0.015f, 0});
  const K::RankLook& look = K::Rank(rank);
  Color ring = rank == 4 ? tint : look.metal;
  K::Ring(aura, K::WithAlpha(K::Scale(ring, 1.3f), 0.75f), {0, 0, 0}, 0.44f, 0.035f);
  K::Tube(aura, K::WithAlpha(ring, 0.22f), {0, 0, 0}, {0.86f, 0.004f, 0.86f});
  if (rank >= 5) {
    K::Ring(aura, K::WithAlpha(K::Scale(look.trim, 1.2f), 0.7f), {0, 0.01f, 0}, 0.3f, 0.025f);
    int sparks = rank == 5 ? 4 : 6;
    for (int i = 0; i < sparks; ++i) {
      // The half step keeps sparks off the axes' start: four land at 45, 135, 225 and 315 degrees.
      float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sparks);
      Vector3 at(0.47f * std::cos(a), rank == 5 ? 0.35f : 0.12f, 0.47f * std::sin(a));
      if (rank == 5) {
        K::Crystal(aura, K::Scale(look.metal, 1.25f), at, {0.05f, 0.08f, 0.05f});
      } else {
        K::Crystal(aura, K::Scale(look.metal, 1.1f), at, {0.07f, 0.26f, 0.07f});
      }
    }
  }
  return aura;
}

}  // namespace

void HeroModelParts::AddAura(HeroModel& model, Color tint) {
  // Needs model.rig set already. The rig is no weapon root, so hiding the slots' children does not
  // reach the aura.
  AddPieces(model, [rig = engine::Ref<GameObject>(model.rig), tint](int rank) {
    GameObject* at = rig.Get();
    return rank >= 4 && at ? Aura(at, tint, rank) : nullptr;
  });
}
