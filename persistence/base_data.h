// The base of a persisted record: one cached instance per record type, reloaded from the store on
// demand and written back, always encrypted, by Save. A damaged or foreign entry never stops the
// game: it is logged and replaced by a fresh record.
#pragma once

#include <exception>
#include <optional>

#include "engine/platform/log.h"
#include "persistence/local_data.h"
#include "persistence/type_name.h"

namespace Kandor {

template <typename T>
class BaseData {
 public:
  // The cached record, loaded on first use; never absent.
  static const T& Cache() {
    if (!Slot()) Load();
    return *Slot();
  }

  // Reads the record again; the copy returned is what the caller changes and then saves.
  static T Load() {
    std::optional<T>& cache = Slot();
    try {
      cache = LocalData::Load<T>(true);
    } catch (const std::exception& e) {
      // The cache keeps what it held before: a record loaded earlier survives a damaged entry.
      engine::Log::Error("{}", TypeName::Describe(e));
    }
    if (!cache) cache.emplace();
    return *cache;
  }

  // Makes this record the cached one and stores it; a store that refuses raises to the caller.
  void Save() const {
    const T& self = static_cast<const T&>(*this);
    Slot() = self;
    LocalData::Save<T>(self, true);
  }

  // Forgets the cached record, as a new process would.
  static void ResetForTests() { Slot().reset(); }

  bool operator==(const BaseData&) const = default;

 private:
  static std::optional<T>& Slot() {
    static std::optional<T> cache;
    return cache;
  }
};

}  // namespace Kandor
