/*
 * Runs one particle emitter: its cycle clock, its emission and the lives of its particles.
 * Simulate drives everything: it ages and moves the living particles, then emits what the elapsed
 * stretch of the cycle owes, as bursts and as a steady rate. Play and Stop only change state that
 * the next Simulate acts on, apart from clearing particles. Emit and EmitUnplaced must consume
 * random numbers in the same order, or a drawn and an undrawn run would drift apart.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/presentation.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/fx/fx_system.h"

namespace engine {
namespace {

// A looping cycle shorter than this would spin; it is taken as this long.
constexpr float MIN_DURATION = 0.01f;
constexpr float PI = 3.14159265358979f;

// Zero, negative, infinite and NaN steps all become 0, so time cannot run backwards or poison the
// ages.
float Sanitized(float seconds) {
  return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

}  // namespace

void ParticleSystem::Awake() {
  // One draw from the game's random numbers per system keeps effects repeatable under a seed
  // without each particle taking numbers from the battle's stream.
  auto seed = static_cast<std::uint64_t>(Random::Range(0, INT_MAX));
  randomState_ = 0x9E3779B97F4A7C15ull ^ (seed * 0xBF58476D1CE4E5B9ull);
}

void ParticleSystem::OnEnable() {
  FxSystem::ForCurrentWorld().Add(*this);
  // Only itself: the systems under it follow their own playOnAwake.
  if (playOnAwake) {
    // PlaySelf returns at once while playing, so the stop has to come first for the cycle to
    // restart.
    StopSelf(true);
    PlaySelf();
  }
}

void ParticleSystem::OnDisable() {
  // Looks the system up without requiring a current world, since disabling can happen during
  // teardown.
  if (FxSystem* fx = FxSystem::FindForCurrentWorld()) fx->Remove(*this);
  StopSelf(true);
}

void ParticleSystem::OnDestroy() {
  if (FxSystem* fx = FxSystem::FindForCurrentWorld()) fx->Remove(*this);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
  if (!withChildren) return {const_cast<ParticleSystem*>(this)};
  std::vector<ParticleSystem*> family = gameObject().GetComponentsInChildren<ParticleSystem>();
  // Puts this system in front when the search did not return it, so Play and Stop still reach the
  // one they were called on.
  if (std::find(family.begin(), family.end(), this) == family.end()) {
    family.insert(family.begin(), const_cast<ParticleSystem*>(this));
  }
  return family;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* s : Family(withChildren)) s->PlaySelf();
}

void ParticleSystem::Stop(bool clear, bool withChildren) {
  for (ParticleSystem* s : Family(withChildren)) s->StopSelf(clear);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!withChildren) return AliveSelf();  // asked of every pooled effect each frame
  for (const ParticleSystem* s : Family(withChildren)) {
    if (s->AliveSelf()) return true;
  }
  return false;
}

void ParticleSystem::PlaySelf() {
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  // Drops the fraction left from an earlier run; at a rate of 10 the first particle is then due
  // after 0.1 seconds.
  emissionDebt_ = 0;
  cycleStart_ = true;
}

void ParticleSystem::StopSelf(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

float ParticleSystem::Random01() {
  // splitmix64: small, fast and the same on every platform, unlike the standard distributions.
  std::uint64_t z = (randomState_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly; dividing by 2^24 - 1 makes both 0 and 1 possible results.
  return static_cast<float>(z >> 40) / static_cast<float>((1u << 24) - 1);
}

void ParticleSystem::Simulate(float deltaSeconds) {
  float dt = Sanitized(deltaSeconds);
  placing_ = Presentation::Drawn();
  // Comes before emission because new particles get their starting age in Emit and would otherwise
  // be aged twice. It also runs when stopped, so leftover particles can die.
  Age(dt);
  if (!playing_) return;
  float length = std::max(duration, MIN_DURATION);
  float from = cycleTime_;
  float to = from + dt;
  bool wraps = to >= length;
  // The frame is cut at the cycle's end. With a length of 1, a start at 0.9 and dt 0.3, a looping
  // system emits for 0.9 to 1.0, then for 0 to 0.2 of the next cycle.
  float inCycle = wraps ? length : to;
  EmitBursts(from, inCycle, cycleStart_);
  EmitRate(inCycle - from);
  // Cleared even after a zero-length step, which has already fired the bursts at time 0.
  cycleStart_ = false;
  if (!wraps) {
    cycleTime_ = to;
    return;
  }
  if (!loop) {
    playing_ = false;
    cycleTime_ = length;
    return;
  }
  // A frame longer than a whole cycle still fires each burst once, not once per cycle skipped.
  cycleTime_ = std::fmod(to - length, length);
  EmitBursts(0, cycleTime_, true);
  EmitRate(cycleTime_);
}

void ParticleSystem::Age(float dt) {
  std::erase_if(particles_, [dt](Particle& p) {
    p.age += dt;
    return p.age >= p.lifetime;
  });
  if (!placing_) return;
  // Drag 2 over 0.1 seconds keeps 0.8 of the velocity; the floor at 0 stops a long frame from
  // reversing it.
  float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.velocity.y -= gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
  }
}

void ParticleSystem::EmitBursts(float from, float to, bool cycleStart) {
  for (const Burst& b : bursts) {
    // The open lower end keeps a burst lying on a frame boundary from firing in both frames.
    bool due = (cycleStart ? b.time >= from : b.time > from) && b.time <= to;
    if (due) Emit(b.count);
  }
}

void ParticleSystem::EmitRate(float seconds) {
  if (!(emissionRate > 0)) return;
  // At a rate of 25 and steps of 0.03 seconds the debt goes 0.75, then 1.5: nothing, then one
  // particle with 0.5 carried over.
  emissionDebt_ += emissionRate * seconds;
  int whole = static_cast<int>(std::floor(emissionDebt_));
  emissionDebt_ -= static_cast<float>(whole);
  Emit(whole, seconds);
}

void ParticleSystem::Emit(int count, float spreadSeconds) {
  // Particles beyond maxParticles are dropped, not owed: EmitRate has already taken them off the
  // debt.
  count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  const Transform& t = transform();
  Quaternion rotation(1, 0, 0, 0);
  if (placing_ && simulateInWorldSpace) rotation = t.rotation();
  particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!placing_) {
      EmitUnplaced(count, i, spreadSeconds);
      continue;
    }
    Vector3 origin(0.0f);
    Vector3 direction(0, 1, 0);
    if (shape == Shape::Sphere) {
      // An even direction: height even in -1..1, angle even around the axis.
      float y = 2.0f * Random01() - 1.0f;
      float around = 2.0f * PI * Random01();
      float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
      direction = {ring * std::cos(around), y, ring * std::sin(around)};
      origin = direction * (shapeRadius * Random01());
    } else {
      float around = 2.0f * PI * Random01();
      // The square root spreads starts evenly over the disc's area: a draw of 0.25 gives half the
      // radius, which encloses a quarter of the area.
      float out = std::sqrt(Random01());
      Vector3 spoke(std::cos(around), 0, std::sin(around));
      origin = spoke * (shapeRadius * out);
      // Capped at 89 degrees because the tangent grows without bound towards 90.
      float spread = std::tan(std::clamp(coneAngle, 0.0f, 89.0f) * PI / 180.0f);
      // The tilt grows with distance from the centre: the middle goes straight up, the rim leans
      // by the full coneAngle.
      direction = glm::normalize(Vector3(0, 1, 0) + spoke * (spread * out));
    }
    Particle p;
    p.position = simulateInWorldSpace ? t.TransformPoint(origin) : origin;
    p.velocity = rotation * direction * Draw(startSpeed);
    // The minimum keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
    p.lifetime = std::max(Draw(startLifetime), 1e-3f);
    p.size = std::max(Draw(startSize), 0.0f);
    if (spreadSeconds > 0) {
      // Spreads births evenly, oldest first: 4 particles over 0.1 seconds start at ages 0.0875,
      // 0.0625, 0.0375 and 0.0125.
      p.age = spreadSeconds * (static_cast<float>(count - i) - 0.5f) / static_cast<float>(count);
      p.position += p.velocity * p.age;
      // Skipped only after all its draws, so the random sequence does not depend on it.
      if (p.age >= p.lifetime) continue;
    }
    particles_.push_back(p);
  }
}

// Emit's draws in Emit's order, and its ages and lifetimes, without the geometry.
void ParticleSystem::EmitUnplaced(int count, int i, float spreadSeconds) {
  // Sphere draws height, angle and distance; cone draws angle and distance. A draw added to Emit
  // must be matched here.
  const int shapeDraws = shape == Shape::Sphere ? 3 : 2;
  for (int d = 0; d < shapeDraws; ++d) Random01();
  Draw(startSpeed);
  Particle p;
  p.lifetime = std::max(Draw(startLifetime), 1e-3f);
  p.size = std::max(Draw(startSize), 0.0f);
  if (spreadSeconds > 0) {
    p.age = spreadSeconds * (static_cast<float>(count - i) - 0.5f) / static_cast<float>(count);
    if (p.age >= p.lifetime) return;
  }
  particles_.push_back(p);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  // Colours multiply per channel, so a gradient without keys (white, alpha 1) leaves startColor as
  // it is.
  Color c = colorOverLifetime.Evaluate(p.age / p.lifetime);
  return {c.r * startColor.r, c.g * startColor.g, c.b * startColor.b, c.a * startColor.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * (sizeOverLifetime.min + (sizeOverLifetime.max - sizeOverLifetime.min) * f);
}

}  // namespace engine
