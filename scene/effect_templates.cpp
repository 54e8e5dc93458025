/*
 * Describes the particle effects mostly as templates: a name, a height and a build function that
 * fills a root object with particle systems. Calling a template function builds nothing yet; the
 * stored function does the work when it is run on a root. Inside it, Burst gives every system the
 * same one-shot setup and the lines after it override what differs, with extra layers placed on
 * child objects. WinFx is the exception: it creates its object at once and leaves the system idle
 * until it is played.
 */
#include "scene/effect_templates.h"

#include "engine/fx/particle_system.h"

using engine::Color;
using engine::EffectTemplate;
using engine::GameObject;
using engine::Gradient;
using engine::ParticleSystem;

namespace {

// Fades a colour from full to nothing over a particle's life.
Gradient Fade(Color from, Color to, float fadeFrom = 0.5f) {
  Gradient g = Gradient::TwoColor(from, to);
  // Each key is a value followed by its time as a share of the life. With fadeFrom 0.3, a particle
  // living 0.5 s stays opaque for 0.15 s and then fades to nothing at its end.
  g.alphaKeys = {{1.0f, 0.0f}, {1.0f, fadeFrom}, {0.0f, 1.0f}};
  return g;
}

// A one-shot burst; the caller fills in what differs.
ParticleSystem* Burst(GameObject& object, int count, float duration) {
  auto* ps = object.AddComponent<ParticleSystem>();
  ps->duration = duration;
  ps->loop = false;
  ps->playOnAwake = true;
  // The whole count comes out at time 0; duration does not spread it.
  ps->bursts = {{0.0f, count}};
  // The cap follows the count with 8 to spare, so 18 particles get a cap of 26. A caller that
  // later raises the burst must raise the cap as well.
  ps->maxParticles = count + 8;
  return ps;
}

// A second particle system of an effect sits on its own child, so it has separate settings while
// staying attached to the root.
GameObject* Child(GameObject& root, const char* name) {
  return GameObject::Create(name, &root);
}

// The build argument is a plain function pointer, so the lambdas passed here cannot capture;
// everything an effect needs has to be written inside its lambda.
EffectTemplate Make(const char* name, float height, void (*build)(GameObject&)) {
  EffectTemplate fx;
  fx.object.name = name;
  fx.object.build = build;
  fx.position = {0, height, 0};
  return fx;
}

}  // namespace

EffectTemplate EffectTemplates::SpawnMonsterFx() {
  return Make("SpawnMonsterFx", 0.15f, [](GameObject& root) {
    ParticleSystem* smoke = Burst(root, 18, 0.6f);
    smoke->startLifetime = {0.35f, 0.6f};
    smoke->startSpeed = {1.0f, 2.2f};
    smoke->startSize = {0.18f, 0.32f};
    smoke->sizeOverLifetime = {1.0f, 1.8f};
    // Drag brakes the puff soon after it leaves, so it swells near the unit instead of flying off.
    smoke->drag = 3.0f;
    smoke->shapeRadius = 0.2f;
    smoke->blend = ParticleSystem::Blend::Alpha;
    smoke->colorOverLifetime = Fade({0.95f, 0.95f, 0.92f, 1}, {0.8f, 0.8f, 0.78f, 1}, 0.3f);
    ParticleSystem* sparkle = Burst(*Child(root, "sparkle"), 10, 0.5f);
    sparkle->shape = ParticleSystem::Shape::Cone;
    sparkle->coneAngle = 30;
    sparkle->startLifetime = {0.3f, 0.5f};
    sparkle->startSpeed = {2.0f, 3.0f};
    sparkle->startSize = {0.05f, 0.08f};
    sparkle->colorOverLifetime = Fade({1, 1, 0.7f, 1}, {1, 0.8f, 0.3f, 1});
  });
}

EffectTemplate EffectTemplates::LevelUpFx() {
  return Make("LevelUpFx", 0.1f, [](GameObject& root) {
    // A fountain of gold rising out of the merged hero...
    ParticleSystem* fountain = Burst(root, 40, 0.9f);
    fountain->shape = ParticleSystem::Shape::Cone;
    fountain->coneAngle = 22;
    fountain->shapeRadius = 0.25f;
    fountain->startLifetime = {0.6f, 0.9f};
    fountain->startSpeed = {3.0f, 5.0f};
    fountain->startSize = {0.06f, 0.12f};
    fountain->gravity = 5.0f;
    fountain->colorOverLifetime = Fade({1, 0.95f, 0.6f, 1}, {1, 0.6f, 0.1f, 1});
    // ...a ring of light spreading over its cell...
    ParticleSystem* ring = Burst(*Child(root, "ring"), 36, 0.6f);
    ring->shape = ParticleSystem::Shape::Cone;
    // At 88 degrees the cone is almost flat, so the particles run outwards close to the ground
    // rather than upwards.
    ring->coneAngle = 88;
    ring->startLifetime = {0.35f, 0.5f};
    ring->startSpeed = {2.2f, 2.6f};
    ring->startSize = {0.1f, 0.14f};
    ring->drag = 2.0f;
    ring->colorOverLifetime = Fade({1, 1, 0.85f, 1}, {1, 0.85f, 0.35f, 1}, 0.2f);
    // ...and stars drifting up after it.
    ParticleSystem* stars = Burst(*Child(root, "stars"), 14, 1.2f);
    // Replaces the burst at time 0 with one 0.1 s later, which lets the fountain start first. The
    // count stays 14, so the cap of 22 set by Burst still fits.
    stars->bursts = {{0.1f, 14}};
    stars->shape = ParticleSystem::Shape::Cone;
    stars->coneAngle = 35;
    stars->shapeRadius = 0.35f;
    stars->startLifetime = {0.8f, 1.1f};
    stars->startSpeed = {0.8f, 1.4f};
    stars->startSize = {0.12f, 0.18f};
    stars->sizeOverLifetime = {1.0f, 0.2f};
    stars->colorOverLifetime = Fade({1, 1, 1, 1}, {1, 0.9f, 0.4f, 1});
  });
}

EffectTemplate EffectTemplates::ArrowHitFx() {
  return Make("ArrowHitFx", 0.4f, [](GameObject& root) {
    ParticleSystem* sparks = Burst(root, 14, 0.4f);
    sparks->startLifetime = {0.15f, 0.3f};
    sparks->startSpeed = {2.0f, 4.0f};
    sparks->startSize = {0.04f, 0.08f};
    // Gravity bends the sparks downwards within their short life of at most 0.3 s.
    sparks->gravity = 4.0f;
    sparks->colorOverLifetime = Fade({1, 1, 0.8f, 1}, {1, 0.55f, 0.15f, 1});
  });
}

EffectTemplate EffectTemplates::MagicHitFx() {
  return Make("MagicHitFx", 0.4f, [](GameObject& root) {
    ParticleSystem* flash = Burst(root, 18, 0.4f);
    flash->startLifetime = {0.2f, 0.35f};
    flash->startSpeed = {1.5f, 3.0f};
    flash->startSize = {0.06f, 0.12f};
    // Drag instead of gravity: the flash slows down around the point of impact and does not fall.
    flash->drag = 2.0f;
    flash->colorOverLifetime = Fade({0.85f, 0.95f, 1, 1}, {0.45f, 0.5f, 1, 1});
  });
}

EffectTemplate EffectTemplates::FireBlastFx() {
  return Make("FireBlastFx", 0.05f, [](GameObject& root) {
    ParticleSystem* flames = Burst(root, 45, 0.8f);
    flames->shapeRadius = 0.3f;
    flames->startLifetime = {0.35f, 0.7f};
    flames->startSpeed = {1.5f, 3.2f};
    flames->startSize = {0.2f, 0.38f};
    flames->sizeOverLifetime = {1.0f, 0.3f};
    flames->drag = 2.5f;
    flames->gravity = -1.5f;  // hot air rises
    // Fade takes only two colours, and the flame passes through three, so its gradient is written
    // out. Alpha eases from 1 to 0.9 at 60% of the life and drops to 0 over the rest.
    Gradient fire;
    fire.colorKeys = {
        {{1, 0.95f, 0.6f, 1}, 0.0f}, {{1, 0.55f, 0.1f, 1}, 0.35f}, {{0.6f, 0.1f, 0.05f, 1}, 1.0f}};
    fire.alphaKeys = {{1, 0}, {0.9f, 0.6f}, {0, 1}};
    flames->colorOverLifetime = fire;
    ParticleSystem* embers = Burst(*Child(root, "embers"), 20, 1.0f);
    embers->shape = ParticleSystem::Shape::Cone;
    embers->coneAngle = 45;
    embers->startLifetime = {0.6f, 1.0f};
    embers->startSpeed = {2.5f, 4.5f};
    embers->startSize = {0.04f, 0.07f};
    // Positive gravity pulls the embers back down, opposite to the flames above.
    embers->gravity = 5.0f;
    embers->colorOverLifetime = Fade({1, 0.8f, 0.3f, 1}, {1, 0.3f, 0.05f, 1});
  });
}

EffectTemplate EffectTemplates::LightningHitFx() {
  return Make("LightningHitFx", 0.4f, [](GameObject& root) {
    ParticleSystem* bolts = Burst(root, 30, 0.5f);
    bolts->startLifetime = {0.12f, 0.3f};
    bolts->startSpeed = {4.0f, 7.0f};
    bolts->startSize = {0.05f, 0.09f};
    // Strong drag cuts the high starting speed quickly, which gives a sharp crack that stays close
    // to the target.
    bolts->drag = 4.0f;
    bolts->colorOverLifetime = Fade({0.9f, 0.97f, 1, 1}, {0.4f, 0.6f, 1, 1}, 0.3f);
    ParticleSystem* glow = Burst(*Child(root, "glow"), 8, 0.5f);
    glow->startLifetime = {0.25f, 0.4f};
    glow->startSpeed = {0.2f, 0.5f};
    glow->startSize = {0.4f, 0.6f};
    // The glow swells while the bolts fly apart, and with a fade from 0.1 it starts to vanish
    // almost at once.
    glow->sizeOverLifetime = {0.6f, 1.6f};
    glow->colorOverLifetime = Fade({0.6f, 0.75f, 1, 1}, {0.5f, 0.3f, 1, 1}, 0.1f);
  });
}

// The position is set in world space, so it does not depend on where the parent stands.
ParticleSystem* EffectTemplates::WinFx(GameObject* parent) {
  GameObject* object = GameObject::Create("winFx", parent);
  // High over the middle of the board, raining down on both halves.
  object->transform().SetPosition({0, 3.5f, 4.0f});
  auto* confetti = object->AddComponent<ParticleSystem>();
  confetti->playOnAwake = false;
  confetti->loop = false;
  // Emitted over a while rather than at once, so the pieces are at every stage of their colour
  // cycle together and the shower reads as many colours.
  confetti->duration = 1.2f;
  // 120 a second over 1.2 s makes about 144 pieces. The first live at least 1.8 s, so all of them
  // are in the air together, still under the cap of 260; a higher rate or longer duration has to
  // be checked against that cap.
  confetti->emissionRate = 120.0f;
  confetti->maxParticles = 260;
  confetti->shape = ParticleSystem::Shape::Cone;
  confetti->coneAngle = 60;
  confetti->shapeRadius = 1.5f;
  confetti->startLifetime = {1.8f, 2.6f};
  confetti->startSpeed = {2.0f, 4.0f};
  confetti->startSize = {0.08f, 0.14f};
  confetti->gravity = 2.5f;
  confetti->drag = 0.8f;
  confetti->blend = ParticleSystem::Blend::Alpha;
  Gradient rainbow;
  rainbow.colorKeys = {{{1, 0.25f, 0.3f, 1}, 0.0f},
                       {{1, 0.85f, 0.2f, 1}, 0.25f},
                       {{0.3f, 0.9f, 0.4f, 1}, 0.5f},
                       {{0.3f, 0.6f, 1, 1}, 0.75f},
                       {{0.9f, 0.4f, 1, 1}, 1.0f}};
  // Pieces keep full strength for 85% of their life, so one living 2 s fades only in its last 0.3
  // s and the late colours still show.
  rainbow.alphaKeys = {{1, 0}, {1, 0.85f}, {0, 1}};
  confetti->colorOverLifetime = rainbow;
  return confetti;
}
