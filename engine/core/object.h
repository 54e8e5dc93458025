// The base of everything that lives in a world (objects and components): a process-wide id made of
// a slot index and a generation, so weak references can tell a destroyed object from a live one.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Generation 0 never names a live object, so a default ObjectId is "none".
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  bool IsNone() const { return generation == 0; }
  bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId instanceId() const { return id_; }

  // The live object with that id, or nullptr once it has been destroyed. Inline: every weak
  // reference read comes through here, hundreds of thousands a fight.
  static Object* Find(ObjectId id);

 protected:
  Object();

 private:
  friend class World;
  // Takes the id out of the registry ahead of the destructor: from then on Find no longer names
  // this object, though its memory lives on until the world frees it.
  void Unlist();

  ObjectId id_;
};

namespace object_detail {
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 0;
};
// Where the registry's slots lie now; plain values, so reading them needs no guard.
inline Slot* slots = nullptr;
inline std::uint32_t slotCount = 0;
}  // namespace object_detail

inline Object* Object::Find(ObjectId id) {
  if (id.IsNone() || id.index >= object_detail::slotCount) return nullptr;
  const object_detail::Slot& slot = object_detail::slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
