/*
 * Fills hero cards and supplies their pictures. SetUI takes the name from two fixed tables, the
 * picture from Portrait and the numbers from the data sheet of the unit's kind. Portrait prefers
 * an image file and falls back to Silhouette, which draws a figure pixel by pixel from the signed
 * distance functions below. Both picture functions keep their textures in static maps keyed by
 * kind and level, so cards share them.
 */
#include "flow/card_item.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

#include "content/melee_data_sheet.h"
#include "content/monster_resource.h"
#include "content/ranged_data_sheet.h"
#include "engine/image/image.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "flow/game_manager.h"
#include "framework/utils.h"

// Indexed by level. Even and odd levels alternate between two classes, and WeaponDistance uses the
// same parity to choose what the figure holds.
const std::array<std::string, CardItem::NAME_COUNT> CardItem::warriorName = {
    "Novice Warrior",  "Novice Dual Wielder",  "Trained Warrior",   "Trained Dual Wielder",
    "Skilled Warrior", "Skilled Dual Wielder", "Master Warrior",    "Master Dual Wielder",
    "Epic Warrior",    "Epic Dual Wielder",    "Legendary Warrior", "Legendary Dual Wielder",
    "Godlike Warrior", "Godlike Dual Wielder"};

const std::array<std::string, CardItem::NAME_COUNT> CardItem::rangerName = {
    "Novice Archer",    "Novice Mage",    "Trained Archer", "Trained Mage", "Skilled Archer",
    "Skilled Mage",     "Master Archer",  "Master Mage",    "Epic Archer",  "Epic Mage",
    "Legendary Archer", "Legendary Mage", "Godlike Mage",   "Godlike Mage"};

namespace {

constexpr int PORTRAIT_SIZE = 192;

// Like the other shape functions here, it returns a signed distance: negative inside, zero on the
// edge, positive outside. Silhouette depends on that sign to compute coverage.
float SdCircle(engine::Vector2 p, engine::Vector2 c, float r) {
  return glm::length(p - c) - r;
}

float SdBox(engine::Vector2 p, engine::Vector2 c, engine::Vector2 half, float round) {
  // The rounding is taken off the half size here and given back at the end, so the outer size
  // stays as asked. For the torso, a point 0.16 to the right of the centre gives d.x = 0.07, and
  // 0.07 - 0.07 = 0 puts it exactly on the edge.
  const engine::Vector2 d = glm::abs(p - c) - half + engine::Vector2(round);
  return glm::length(glm::max(d, engine::Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

// A line from a to b of that half-width.
float SdSegment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, float r) {
  const engine::Vector2 pa = p - a, ba = b - a;
  // Finds the nearest point along the line as a fraction, clamped so that points beyond an end
  // measure to that end, which makes the ends round. The two ends must differ, or this divides by
  // zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// An arc of a circle (the bow): the ring around c, only where x < c.x - gap.
float SdBow(engine::Vector2 p, engine::Vector2 c, float r, float width) {
  const float ring = std::abs(glm::length(p - c) - r) - width;
  // Taking the larger of two distances cuts the ring off at a vertical line. For the bow drawn
  // below, with centre x 0.9 and radius 0.3, the cut is at x = 0.825.
  return p.x < c.x - r * 0.25f ? ring : std::max(ring, (p.x - (c.x - r * 0.25f)));
}

engine::Color RankColor(int level) {
  static const engine::Color ranks[] = {{0.62f, 0.64f, 0.68f, 1}, {0.36f, 0.78f, 0.36f, 1},
                                        {0.3f, 0.56f, 0.95f, 1},  {0.66f, 0.4f, 0.92f, 1},
                                        {0.98f, 0.6f, 0.2f, 1},   {0.92f, 0.28f, 0.3f, 1},
                                        {1.0f, 0.84f, 0.25f, 1}};
  // Two neighbouring levels share a colour: levels 4 and 5 both give rank 2, the blue. Fourteen
  // levels fill ranks 0 to 6, and the clamp keeps a level outside that range within the table.
  const int rank = std::clamp(level / 2, 0, 6);
  return ranks[rank];
}

// Distance to the figure and, separately, to the class's weapon, in unit coordinates (y up).
float FigureDistance(engine::Vector2 p) {
  // Taking the smallest distance joins the parts into one shape, so overlaps leave no seams.
  float d = SdCircle(p, {0.5f, 0.74f}, 0.11f);                       // head
  d = std::min(d, SdBox(p, {0.5f, 0.44f}, {0.16f, 0.17f}, 0.07f));   // torso
  d = std::min(d, SdBox(p, {0.43f, 0.17f}, {0.05f, 0.12f}, 0.03f));  // legs
  d = std::min(d, SdBox(p, {0.57f, 0.17f}, {0.05f, 0.12f}, 0.03f));
  return d;
}

float WeaponDistance(engine::Vector2 p, MonsterType type, int level) {
  // Odd levels are the second class of each kind: two blades in place of sword and shield, or a
  // staff in place of a bow.
  const bool second = level % 2 != 0;
  if (type == MonsterType::Melee) {
    float d = SdSegment(p, {0.74f, 0.3f}, {0.86f, 0.86f}, 0.025f);         // blade
    d = std::min(d, SdSegment(p, {0.68f, 0.38f}, {0.84f, 0.34f}, 0.02f));  // guard
    if (second) {
      d = std::min(d, SdSegment(p, {0.26f, 0.3f}, {0.14f, 0.86f}, 0.025f));
      d = std::min(d, SdSegment(p, {0.32f, 0.38f}, {0.16f, 0.34f}, 0.02f));
    } else {
      d = std::min(d, SdBox(p, {0.22f, 0.46f}, {0.09f, 0.14f}, 0.06f));  // shield
    }
    return d;
  }
  if (!second) {
    float d = SdBow(p, {0.9f, 0.5f}, 0.3f, 0.022f);
    // The ends are placed to meet the ring: at x = 0.82 a circle of radius 0.3 around (0.9, 0.5)
    // passes through y of about 0.21 and 0.79.
    return std::min(d, SdSegment(p, {0.82f, 0.21f}, {0.82f, 0.79f}, 0.006f));  // string
  }
  float d = SdSegment(p, {0.8f, 0.08f}, {0.8f, 0.8f}, 0.022f);  // staff
  return std::min(d, SdCircle(p, {0.8f, 0.86f}, 0.07f));        // orb
}

std::uint8_t Byte(float v) {
  // Adding 0.5 rounds to the nearest value, so 0.5 becomes 128. The clamp comes first because a
  // value outside the byte's range must not reach the cast.
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

engine::TexturePtr CardItem::Silhouette(MonsterType type, int level) {
  static std::map<std::pair<int, int>, engine::TexturePtr> made;
  const auto key = std::make_pair(static_cast<int>(type), level);
  if (auto it = made.find(key); it != made.end()) return it->second;

  const engine::Color rank = RankColor(level);
  const engine::Color weapon{0.92f, 0.9f, 0.86f, 1};
  engine::Image pixels(PORTRAIT_SIZE, PORTRAIT_SIZE);
  // Edges are blended over 1.5 pixels: coverage is 0.5 on the outline, 1 from half this width
  // inside and 0 from half of it outside.
  const float aa = 1.5f / PORTRAIT_SIZE;
  for (int y = 0; y < PORTRAIT_SIZE; ++y) {
    for (int x = 0; x < PORTRAIT_SIZE; ++x) {
      // Samples the pixel's centre and flips y, since image rows run downwards while the shapes
      // are laid out with y up. Row 0 therefore has a y of about 0.997.
      const engine::Vector2 p{(x + 0.5f) / PORTRAIT_SIZE, 1.0f - (y + 0.5f) / PORTRAIT_SIZE};
      // A soft disc behind the figure in a darker shade of the rank colour.
      const float glow =
          std::clamp(1.0f - glm::length(p - engine::Vector2(0.5f, 0.5f)) * 1.6f, 0.0f, 1.0f);
      engine::Color c{rank.r * 0.35f, rank.g * 0.35f, rank.b * 0.35f, glow * 0.9f};
      const float body = std::clamp(0.5f - FigureDistance(p) / aa, 0.0f, 1.0f);
      const float shade = 0.75f + 0.25f * p.y;
      // Layers are mixed back to front: disc, body, then weapon, so the weapon covers the figure
      // where they overlap. Alpha takes the larger value, which keeps the figure solid over the
      // fading disc.
      c = {c.r + (rank.r * shade - c.r) * body, c.g + (rank.g * shade - c.g) * body,
           c.b + (rank.b * shade - c.b) * body, std::max(c.a, body)};
      const float arm = std::clamp(0.5f - WeaponDistance(p, type, level) / aa, 0.0f, 1.0f);
      c = {c.r + (weapon.r - c.r) * arm, c.g + (weapon.g - c.g) * arm, c.b + (weapon.b - c.b) * arm,
           std::max(c.a, arm)};
      pixels.SetPixel(x, y, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    }
  }
  engine::TexturePtr texture = engine::Texture::FromPixels(
      std::move(pixels), "silhouette_" + std::to_string(key.first) + "_" + std::to_string(level));
  made.emplace(key, texture);
  return texture;
}

engine::TexturePtr CardItem::Portrait(MonsterType type, int level) {
  // While a game exists, whatever was found is kept for the rest of the run, a silhouette
  // included, so the file is looked up once for a kind and level.
  static std::map<std::pair<int, int>, engine::TexturePtr> loaded;
  const auto key = std::make_pair(static_cast<int>(type), level);
  if (auto it = loaded.find(key); it != loaded.end()) return it->second;

  engine::TexturePtr texture;
  GameManager* game = GameManager::I();
  try {
    if (game) {
      const std::filesystem::path file = game->monsterResource.AvatarPath(type, level);
      std::error_code error;
      // The overload with an error code does not throw on a file system error; such a file counts
      // as absent and the silhouette is used.
      if (std::filesystem::exists(file, error)) {
        texture = engine::Texture::Load(file);
      } else {
        engine::Log::Info("CardItem: portrait {} not captured yet, drawing a silhouette",
                          file.string());
      }
    } else {
      engine::Log::Warning("CardItem: no unit catalogue for portraits, drawing a silhouette");
    }
  } catch (const std::exception& e) {
    // Covers both the path lookup and the image load. The texture is then still null, so the
    // fallback below supplies one.
    engine::Log::Error("CardItem: no portrait for level {}: {}", level, e.what());
  }
  if (!texture) texture = Silhouette(type, level);
  // A silhouette is not kept when the game is missing, so a later call can still find the file.
  if (game) loaded.emplace(key, texture);
  return texture;
}

std::string CardItem::HeroName(MonsterType type, int level) {
  const auto& names = type == MonsterType::Ranged ? rangerName : warriorName;
  // Checked before the cast to an unsigned index, which would turn a negative level into a huge
  // one.
  if (level < 0 || level >= NAME_COUNT) {
    engine::Log::Error("CardItem: no hero name for level {}", level);
    return "?";
  }
  return names[static_cast<std::size_t>(level)];
}

void CardItem::SetUI(int level, int maxLevelUnlocked, MonsterType type, bool cache) {
  // With cache set, later calls skip the name and portrait, so such a card must keep the same
  // level and kind. The lock state and the numbers below are still refreshed.
  if (!isInitialized || !cache) {
    if (imgAvatar) imgAvatar->sprite = Portrait(type, level);
    txtName->text = HeroName(type, level);
    isInitialized = true;
  }

  // The highest unlocked level itself is open: with 3 unlocked, card 3 shows its numbers and card
  // 4 shows "?". Returning here also avoids reading the data sheet for a locked card.
  if (level > maxLevelUnlocked) {
    if (imgAvatar) imgAvatar->color = {0, 0, 0, 1};
    txtHP->text = "?";
    txtDamage->text = "?";
    return;
  }
  // Undoes the black tint from an earlier call, since a card can become unlocked between two
  // openings.
  if (imgAvatar) imgAvatar->color = {1, 1, 1, 1};
  try {
    if (type == MonsterType::Ranged) {
      const RangedDataSheet row = RangedDataSheet::Get(level);
      txtHP->text = Kandor::Utils::NumberToKMB(row.hp);
      txtDamage->text = Kandor::Utils::NumberToKMB(row.damage);
    } else {
      const MeleeDataSheet row = MeleeDataSheet::Get(level);
      txtHP->text = Kandor::Utils::NumberToKMB(row.hp);
      txtDamage->text = Kandor::Utils::NumberToKMB(row.damage);
    }
  } catch (const std::exception& e) {
    // A failed sheet lookup costs this card its numbers but does not stop the caller's loop over
    // the remaining cards.
    engine::Log::Error("CardItem: {}", e.what());
    txtHP->text = "?";
    txtDamage->text = "?";
  }
}
