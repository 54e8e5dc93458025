#include "engine/core/object.h"

namespace engine {
namespace {

using object_detail::Slot;

// Process-wide so that an id kept from an earlier world can never name an object of a later one.
struct Registry {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() {
  Registry& r = TheRegistry();
  std::uint32_t index;
  if (!r.freeSlots.empty()) {
    index = r.freeSlots.back();
    r.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back({});
    object_detail::slots = r.slots.data();
    object_detail::slotCount = static_cast<std::uint32_t>(r.slots.size());
  }
  Slot& slot = r.slots[index];
  if (++slot.generation == 0) slot.generation = 1;  // 0 means "none"
  slot.object = this;
  id_ = {index, slot.generation};
}

Object::~Object() {
  Unlist();
}

void Object::Unlist() {
  if (id_.IsNone()) return;
  Registry& r = TheRegistry();
  r.slots[id_.index].object = nullptr;
  r.freeSlots.push_back(id_.index);
  id_ = {};
}

}  // namespace engine
