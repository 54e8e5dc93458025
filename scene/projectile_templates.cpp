/*
 * Makes four projectile templates, each a name with a lambda that fills in a root object. Running
 * the lambda adds the meshes, a flight component with its speed and hit effect, and, depending on
 * the projectile, particle streams and a trigger sphere. Tuning values are copied into the
 * lambdas, so a template does not depend on the tuning object it came from, and later changes to
 * that object do not reach it.
 */
#include "scene/projectile_templates.h"

#include "battle/arrow.h"
#include "battle/fire_arrow.h"
#include "battle/lightning_ball.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/trigger_volume.h"
#include "scene/effect_templates.h"
#include "scene/hero_model_kit.h"

using engine::Color;
using engine::GameObject;
using engine::Gradient;
using engine::ObjectTemplate;
using engine::ParticleSystem;
using engine::Vector3;
using K = HeroModelKit;

namespace {

// Meshes along +z: the cylinder and cone primitives stand along y, so they are laid forward.
const Vector3 FORWARD(90, 0, 0);

void ArrowBody(GameObject& root, Color head, Color fletching) {
  K::Tube(&root, K::Hex(0x9A6B3F), {0, 0, -0.03f}, {0.022f, 0.46f, 0.022f}, FORWARD);
  K::Spike(&root, head, {0, 0, 0.24f}, {0.06f, 0.11f, 0.06f}, FORWARD);
  // Two equal vanes, the second turned a quarter about the flight axis, form a cross when seen
  // from behind.
  for (float angle : {0.0f, 90.0f}) {
    K::Box(&root, fletching, {0, 0, -0.22f}, {0.09f, 0.01f, 0.1f}, {0, 0, angle});
  }
}

void AddTrigger(GameObject& root, float radius) {
  auto* volume = root.AddComponent<engine::TriggerVolume>();
  volume->shape = engine::TriggerVolume::Sphere;
  volume->radius = radius;
}

Gradient Flame(Color hot, Color cool) {
  Gradient g;
  // Each flame starts from the same near-white and reaches its own hot colour a quarter of the way
  // through, so the ranks differ only after a particle's first moment.
  g.colorKeys = {{{1, 1, 0.9f, 1}, 0.0f}, {hot, 0.25f}, {cool, 1.0f}};
  g.alphaKeys = {{1, 0}, {0.8f, 0.5f}, {0, 1}};
  return g;
}

// A steady stream left behind in the world, so it draws a tail along the flight.
ParticleSystem* Stream(GameObject& object, float rate, Color from, Color to) {
  auto* ps = object.AddComponent<ParticleSystem>();
  ps->loop = true;
  ps->duration = 1.0f;
  ps->emissionRate = rate;
  // The streams here stay well under this cap: at rate 60 and a lifetime of up to 0.35, about 21
  // particles are alive against a limit of 70. Lifetimes well above one second would bring it into
  // play.
  ps->maxParticles = static_cast<int>(rate) + 10;
  ps->startLifetime = {0.2f, 0.35f};
  ps->startSpeed = {0.1f, 0.4f};
  ps->startSize = {0.07f, 0.12f};
  ps->sizeOverLifetime = {1.0f, 0.2f};
  ps->colorOverLifetime = Gradient::TwoColor(from, to);
  // Replaces the alpha of both colours, so each particle fades out completely unless the caller
  // sets another gradient.
  ps->colorOverLifetime.alphaKeys = {{1, 0}, {0, 1}};
  return ps;
}

}  // namespace

std::vector<Gradient> ProjectileTemplates::FireColors() {
  // If RANKS grew, the added entries would silently be default gradients; if it shrank, this list
  // would no longer compile.
  const Gradient byRank[HeroModelKit::RANKS] = {
      Flame({1, 0.6f, 0.15f, 1}, {0.7f, 0.15f, 0.05f, 1}),   // orange
      Flame({1, 0.3f, 0.12f, 1}, {0.55f, 0.05f, 0.08f, 1}),  // crimson
      Flame({0.5f, 1, 0.3f, 1}, {0.1f, 0.5f, 0.1f, 1}),      // green
      Flame({0.35f, 0.65f, 1, 1}, {0.1f, 0.2f, 0.7f, 1}),    // blue
      Flame({0.85f, 0.4f, 1, 1}, {0.4f, 0.1f, 0.7f, 1}),     // violet
      Flame({1, 0.85f, 0.3f, 1}, {0.9f, 0.5f, 0.05f, 1}),    // gold
      Flame({0.75f, 1, 1, 1}, {0.5f, 0.7f, 1, 1}),           // white-cyan
  };
  // The Archer is rig 0 of two, so unit level L is its rank L / 2.
  std::vector<Gradient> colors;
  // Integer division gives two neighbouring levels the same hue: levels 4 and 5 both take entry 2,
  // the green.
  for (int level = 0; level < 2 * HeroModelKit::RANKS; ++level) colors.push_back(byRank[level / 2]);
  return colors;
}

ObjectTemplate ProjectileTemplates::Arrow(const UnitTuning& tuning) {
  float speed = tuning.arrowSpeed;
  return {"Arrow", [speed](GameObject& root) {
            ArrowBody(root, K::Rank(2).metal, K::Hex(0xEDE6D6));
            // The leading :: is needed, since inside this class plain Arrow names the template
            // function.
            auto* arrow = root.AddComponent<::Arrow>();
            arrow->speed = speed;
            arrow->destroyFx = EffectTemplates::ArrowHitFx();
            AddTrigger(root, 0.15f);
          }};
}

ObjectTemplate ProjectileTemplates::MagicBolt(const UnitTuning& tuning) {
  float speed = tuning.magicBoltSpeed;
  return {
      "MagicBolt", [speed](GameObject& root) {
        K::Ball(&root, {0.9f, 1.1f, 1.6f, 1}, {0, 0, 0}, Vector3(0.14f));
        K::Ball(&root, {0.4f, 0.55f, 1.3f, 0.35f}, {0, 0, -0.02f}, {0.24f, 0.24f, 0.3f});
        Stream(*GameObject::Create("sparkles", &root), 45, {0.7f, 0.8f, 1, 1}, {0.35f, 0.3f, 1, 1});
        auto* bolt = root.AddComponent<::Arrow>();
        bolt->speed = speed;
        bolt->destroyFx = EffectTemplates::MagicHitFx();
        AddTrigger(root, 0.15f);
      }};
}

ObjectTemplate ProjectileTemplates::FireArrow(const UnitTuning& tuning) {
  UnitTuning t = tuning;
  return {"FireArrow", [t](GameObject& root) {
            ArrowBody(root, K::Hex(0xFF7A1A), K::Hex(0xD0231B));
            // No trigger sphere is added here, unlike in the other three templates; the component
            // is given a target height and a damage range instead.
            auto* arrow = root.AddComponent<::FireArrow>();
            arrow->speed = t.fireArrowSpeed;
            arrow->targetPosY = t.fireArrowTargetPosY;
            arrow->aoeDamageRange = t.fireArrowAoeDamageRange;
            arrow->destroyFx = EffectTemplates::FireBlastFx();
            arrow->colorByLevel = FireColors();
            // Flames wrapped round the head and a smoky tail behind them.
            GameObject* head = GameObject::Create("fire", &root);
            head->transform().SetLocalPosition({0, 0, 0.2f});
            // The white passed for both streams is replaced below, once they are listed in
            // arrFireFx.
            ParticleSystem* flames = Stream(*head, 60, {1, 1, 1, 1}, {1, 1, 1, 1});
            flames->startSize = {0.12f, 0.2f};
            ParticleSystem* tail =
                Stream(*GameObject::Create("tail", &root), 35, {1, 1, 1, 1}, {1, 1, 1, 1});
            tail->startLifetime = {0.3f, 0.5f};
            arrow->arrFireFx = {flames, tail};
            // Assigning the whole gradient also replaces the alpha keys from Stream with those
            // from Flame. Level 0 is the starting colour; colorByLevel holds the full set.
            for (ParticleSystem* fx : arrow->arrFireFx) fx->colorOverLifetime = FireColors()[0];
          }};
}

ObjectTemplate ProjectileTemplates::LightningBall(const UnitTuning& tuning) {
  float speed = tuning.lightningBallSpeed;
  return {"LightningBall", [speed](GameObject& root) {
            K::Ball(&root, {1.3f, 1.4f, 1.6f, 1}, {0, 0, 0}, Vector3(0.2f));
            K::Ball(&root, {0.45f, 0.6f, 1.4f, 0.4f}, {0, 0, 0}, Vector3(0.4f));
            // Arcs crossing the ball at odd angles read as crackling.
            for (Vector3 tilt : {Vector3(60, 0, 20), Vector3(-30, 40, 70), Vector3(10, -60, -50)}) {
              K::Ring(&root, {1.2f, 1.3f, 1.6f, 1}, {0, 0, 0}, 0.2f, 0.018f, tilt);
            }
            ParticleSystem* sparks = Stream(*GameObject::Create("sparks", &root), 70,
                                            {0.9f, 0.95f, 1, 1}, {0.4f, 0.5f, 1, 1});
            // Fast and brief: unless something slows it, a spark covers between 1.5 * 0.08 = 0.12
            // and 3 * 0.18 = 0.54 units, so the quickest ones shoot clear of the rings.
            sparks->startSpeed = {1.5f, 3.0f};
            sparks->startLifetime = {0.08f, 0.18f};
            sparks->startSize = {0.04f, 0.07f};
            auto* ball = root.AddComponent<::LightningBall>();
            ball->speed = speed;
            ball->destroyFx = EffectTemplates::LightningHitFx();
            AddTrigger(root, 0.28f);
          }};
}
