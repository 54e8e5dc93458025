#include "engine/physics/trigger_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/guard.h"
#include "engine/core/world.h"
#include "engine/physics/trigger_volume.h"

namespace engine {
namespace {

std::uint64_t PairKey(const TriggerVolume& a, const TriggerVolume& b) {
  return (static_cast<std::uint64_t>(a.sequence()) << 32) | b.sequence();
}

// A volume's reach along one world axis, widened by a margin so that no pair the exact tests call
// touching (in their own rounding) lies apart on it.
std::pair<float, float> Span(const TriggerSystem::Reach& r, int axis) {
  const float c = r.center[axis];
  const float margin = 1e-3f + 1e-4f * (std::abs(c) + r.reach);
  const float low = c - r.reach - margin;
  const float high = c + r.reach + margin;
  // Not a number: the exact tests decide (two boxes may call it touching), so it meets all.
  if (!std::isfinite(low) || !std::isfinite(high))
    return {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  return {low, high};
}

bool Touched(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
  return std::binary_search(sorted.begin(), sorted.end(), key);
}

}  // namespace

// A sphere's own radius; for a box, a sphere around it with a margin for rounding, so that a pair
// it keeps apart can never touch.
TriggerSystem::Reach TriggerSystem::ReachOf(const TriggerVolume::WorldShape& shape,
                                            const GameObject& object) {
  if (shape.shape == TriggerVolume::Sphere) return {shape.center, shape.radius, false, &object};
  const float bound = glm::length(shape.halfExtents);
  return {shape.center, bound * 1.001f + 1e-4f, true, &object};
}

TriggerSystem::TriggerSystem(World& world) {
  world.AddSystem(World::Phase::FixedTickContacts, [this] { Tick(); });
}

TriggerSystem* TriggerSystem::FindForCurrentWorld() {
  return World::HasCurrent() ? World::Current().FindSystem<TriggerSystem>() : nullptr;
}

TriggerSystem& TriggerSystem::ForCurrentWorld() {
  return World::Current().System<TriggerSystem>();
}

void TriggerSystem::Add(TriggerVolume& volume) {
  auto at = std::lower_bound(
      volumes_.begin(), volumes_.end(), volume.sequence(),
      [](const Entry& e, std::uint32_t sequence) { return e.sequence < sequence; });
  if (at != volumes_.end() && at->sequence == volume.sequence()) return;
  volumes_.insert(at, {volume.sequence(), &volume});
}

void TriggerSystem::Remove(TriggerVolume& volume) {
  auto at = std::find_if(volumes_.begin(), volumes_.end(),
                         [&](const Entry& e) { return e.sequence == volume.sequence(); });
  if (at == volumes_.end()) return;
  volumes_.erase(at);
  // Enabled again while still overlapping, the pair reports a new enter.
  std::erase_if(touching_, [&](std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32) == volume.sequence() ||
           static_cast<std::uint32_t>(key) == volume.sequence();
  });
}

bool TriggerSystem::Takes(const TriggerVolume& volume) {
  const GameObject& object = volume.gameObject();
  return object.activeInHierarchy() && !object.isDestroying();
}

// Sweep and prune along the axis the volumes spread most on: marks, for i < j, the pairs whose
// spans meet. Only those get the exact test.
void TriggerSystem::MarkNearPairs(const std::vector<Reach>& reaches) {
  const std::size_t n = reaches.size();
  const std::size_t words = (n + 63) / 64;
  tickNear_.assign(n * words, 0);
  Vector3 low(std::numeric_limits<float>::max());
  Vector3 high(std::numeric_limits<float>::lowest());
  for (const Reach& r : reaches) {
    low = glm::min(low, r.center);
    high = glm::max(high, r.center);
  }
  const Vector3 size = high - low;
  const int axis = size.x >= size.z ? (size.x >= size.y ? 0 : 1) : (size.z >= size.y ? 2 : 1);
  tickSpans_.clear();
  tickOrder_.clear();
  for (std::uint32_t i = 0; i < n; ++i) {
    tickSpans_.push_back(Span(reaches[i], axis));
    tickOrder_.push_back(i);
  }
  std::sort(tickOrder_.begin(), tickOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return tickSpans_[a].first < tickSpans_[b].first;
  });
  for (std::size_t m = 0; m < n; ++m) {
    const std::uint32_t i = tickOrder_[m];
    for (std::size_t k = m + 1; k < n; ++k) {
      const std::uint32_t j = tickOrder_[k];
      if (tickSpans_[j].first > tickSpans_[i].second) break;
      const std::uint32_t lo = std::min(i, j);
      const std::uint32_t hi = std::max(i, j);
      tickNear_[lo * words + hi / 64] |= std::uint64_t{1} << (hi % 64);
    }
  }
}

void TriggerSystem::Tick() {
  // Handlers may enable, disable or create volumes; this tick works on the volumes it started with
  // and asks again before each report whether both still take part.
  std::vector<TriggerVolume*>& volumes = tickVolumes_;
  std::vector<TriggerVolume::WorldShape>& shapes = tickShapes_;
  std::vector<Reach>& reaches = tickReaches_;
  volumes.clear();
  shapes.clear();
  reaches.clear();
  std::erase_if(volumes_, [](const Entry& e) { return !e.volume; });
  for (const Entry& e : volumes_) {
    TriggerVolume* v = e.volume.Get();
    if (!Takes(*v)) continue;
    volumes.push_back(v);
    shapes.push_back(v->InWorld());
    reaches.push_back(ReachOf(shapes.back(), v->gameObject()));
  }
  std::vector<std::uint64_t>& touching = tickTouching_;
  touching.clear();
  std::vector<std::pair<TriggerVolume*, TriggerVolume*>> entered;
  MarkNearPairs(reaches);
  const std::size_t words = (volumes.size() + 63) / 64;
  // In sequence order, so the keys of the touching pairs come out sorted, and reports keep the
  // order of a test of every pair.
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t bits = tickNear_[i * words + w]; bits; bits &= bits - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        const Reach& a = reaches[i];
        const Reach& b = reaches[j];
        if (a.object == b.object) continue;
        // Two spheres take the exact test right here, on the same numbers; a box first has to come
        // within its bounding sphere.
        const Vector3 d = a.center - b.center;
        const float reach = a.reach + b.reach;
        if (!a.box && !b.box) {
          if (!(glm::dot(d, d) <= reach * reach)) continue;
        } else if (glm::dot(d, d) > reach * reach ||
                   !TriggerVolume::Overlap(shapes[i], shapes[j])) {
          continue;
        }
        std::uint64_t key = PairKey(*volumes[i], *volumes[j]);
        touching.push_back(key);
        if (!Touched(touching_, key)) entered.emplace_back(volumes[i], volumes[j]);
      }
    }
  }
  touching_.swap(touching);
  for (auto [a, b] : entered) {
    if (!Takes(*a) || !Takes(*b)) continue;
    if (!Touched(touching_, PairKey(*a, *b))) continue;  // a handler disabled one of them
    // Both sides hear of the contact even when the first one's handler destroys its object (an
    // arrow that ends on the hit).
    Report(*a, *b);
    Report(*b, *a);
  }
}

void TriggerSystem::Report(TriggerVolume& self, TriggerVolume& other) {
  GameObject& object = self.gameObject();
  GameObject& otherObject = other.gameObject();
  // A handler may add components to the object; those hear of the next contact, not this one.
  std::vector<Component*> listeners;
  for (const auto& c : object.components()) listeners.push_back(c.get());
  for (Component* c : listeners) {
    if (!c->isAwake()) continue;
    Guarded("OnTriggerEnter", c, [&] { c->OnTriggerEnter(otherObject); });
  }
}

}  // namespace engine
