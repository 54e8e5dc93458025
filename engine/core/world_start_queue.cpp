// The world's queue of components waiting for their Start.
#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Keys: appended ones this far apart, ones slipped in during a Start pass at most MID_STEP past the
// one before, so even a Start that builds a whole unit seldom forces a relabel.
constexpr std::uint64_t START_KEY_GAP = std::uint64_t{1} << 32;
constexpr std::uint64_t START_KEY_MID_STEP = std::uint64_t{1} << 16;
constexpr std::uint64_t START_KEY_LIMIT = std::uint64_t{1} << 62;
// Holes are squeezed out of the queue once they are this many and half of it.
constexpr std::size_t MIN_HOLES_TO_SQUEEZE = 64;

}  // namespace

bool World::Live(const StartEntry& e) {
  return e.component->startable_ && e.component->startKey_ == e.key;
}

bool World::Waiting(const StartEntry& e) {
  return Object::Find(e.id) == e.component && e.component->startKey_ == e.key;
}

namespace {

template <typename Entry>
auto After(std::vector<Entry>& list, std::uint64_t key) {
  return std::upper_bound(list.begin(), list.end(), key,
                          [](std::uint64_t k, const Entry& e) { return k < e.key; });
}
template <typename Entry>
auto At(std::vector<Entry>& list, std::uint64_t key) {
  return std::lower_bound(list.begin(), list.end(), key,
                          [](const Entry& e, std::uint64_t k) { return e.key < k; });
}

}  // namespace

// A component waits for its Start while its object is inactive or marked destroyed. The order is
// that of the single list this replaces, re-filled by each pass: those still waiting keep their
// places, and those added by a Start come right where the pass stands. One enabled by an earlier
// Start of the pass, further on in the queue, starts in the same pass; those added during the pass
// wait for the next frame.
void World::RunStarts() {
  inStartPass_ = true;
  startCursor_ = 0;
  for (;;) {
    auto next = After(startable_, startCursor_);
    while (next != startable_.end() && !Live(*next)) ++next;
    if (next == startable_.end()) break;
    Component* c = next->component;
    startCursor_ = next->key;
    ForgetStart(*c);
    c->started_ = true;
    Guarded("Start", c, [c] { c->Start(); });
  }
  inStartPass_ = false;
  MergeStartArrivals();
  DropStaleStartable();
}

// Before anything stale in the list is freed, and after each pass.
void World::DropStaleStartable() {
  std::erase_if(startable_, [](const StartEntry& e) { return !Live(e); });
}

void World::QueueStart(Component& c) {
  c.startKey_ = NewStartKey();
  (inStartPass_ ? startArrivals_ : startQueue_).push_back({c.startKey_, &c, c.instanceId()});
  RefreshStartable(c);
}

void World::RefreshStartable(Component& c) {
  if (c.startKey_ == 0) return;
  const bool now = c.enabled_ && !c.destroyed_ && !c.owner_->destroying_;
  if (now == c.startable_) return;
  c.startable_ = now;
  if (!now) return;  // its entry goes stale
  const auto at = At(startable_, c.startKey_);
  if (at == startable_.end() || at->component != &c)
    startable_.insert(at, {c.startKey_, &c, c.instanceId()});
}

// Its entries go stale; the queue is swept once they make up half of it.
void World::ForgetStart(Component& c) {
  if (c.startKey_ == 0) return;
  c.startable_ = false;
  c.startKey_ = 0;
  if (++startQueueStale_ >= MIN_HOLES_TO_SQUEEZE &&
      startQueueStale_ * 2 >= startQueue_.size() + startArrivals_.size())
    DropStaleQueued();
}

void World::DropStaleQueued() {
  std::erase_if(startQueue_, [](const StartEntry& e) { return !Waiting(e); });
  std::erase_if(startArrivals_, [](const StartEntry& e) { return !Waiting(e); });
  startQueueStale_ = 0;
}

std::uint64_t World::NewStartKey() {
  if (lastStartKey_ >= START_KEY_LIMIT) RelabelStartQueue();
  if (!inStartPass_) return lastStartKey_ += START_KEY_GAP;
  // Added by a Start: after the one starting and what it added before (all of which lie at or
  // before the cursor), ahead of every component that was waiting beyond it.
  auto next = After(startQueue_, startCursor_);
  while (next != startQueue_.end() && !Waiting(*next)) ++next;
  if (next == startQueue_.end()) return startCursor_ = lastStartKey_ += START_KEY_GAP;
  if (next->key - startCursor_ < 2) {
    RelabelStartQueue();
    return NewStartKey();
  }
  return startCursor_ += std::min((next->key - startCursor_) / 2, START_KEY_MID_STEP);
}

void World::MergeStartArrivals() {
  if (startArrivals_.empty()) return;
  const auto middle = static_cast<std::ptrdiff_t>(startQueue_.size());
  startQueue_.insert(startQueue_.end(), startArrivals_.begin(), startArrivals_.end());
  startArrivals_.clear();
  std::inplace_merge(startQueue_.begin(), startQueue_.begin() + middle, startQueue_.end(),
                     [](const StartEntry& a, const StartEntry& b) { return a.key < b.key; });
}

void World::RelabelStartQueue() {
  MergeStartArrivals();
  DropStaleQueued();
  // Before the keys change: staleness is told by them.
  DropStaleStartable();
  std::uint64_t key = 0;
  std::uint64_t cursor = 0;
  for (StartEntry& e : startQueue_) {
    key += START_KEY_GAP;
    if (e.key <= startCursor_) cursor = key;
    e.key = key;
    e.component->startKey_ = key;
  }
  // The order is kept, so the startable ones stay sorted.
  for (StartEntry& e : startable_) e.key = e.component->startKey_;
  startCursor_ = cursor;
  lastStartKey_ = key;
}

}  // namespace engine
