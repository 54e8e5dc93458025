// The data folder's own store, kept apart from the store itself: the platform knows the folder,
// the store knows the file, and the platform is told nothing of stores.
#include <memory>

#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"

namespace engine {
namespace {

constexpr const char* PREFS_FILE = "prefs.sqlite3";

std::unique_ptr<PrefStore>& Opened() {
  static std::unique_ptr<PrefStore> store;
  return store;
}

}  // namespace

PrefStore& PrefStore::OfDataFolder() {
  std::unique_ptr<PrefStore>& store = Opened();
  if (!store) {
    static const bool closesWithItsFolder = [] {
      Platform::OnDataPathChange([] { Opened().reset(); });
      return true;
    }();
    (void)closesWithItsFolder;
    store = std::make_unique<PrefStore>(
        Platform::DataPath() / PREFS_FILE,
        Platform::DataPathReadOnly() ? StoreAccess::ReadOnly : StoreAccess::ReadWrite);
  }
  return *store;
}

}  // namespace engine
