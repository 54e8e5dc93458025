// The sheet override entry -> the sheets the game uses. The first byte picks the way in: 0 stores
// the rest as the entry's text itself; otherwise the rest is the override's JSON, enciphered as
// the content tool stores it. The entry goes through a real store in a scratch folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "content/asset_locator.h"
#include "content/deserializer.h"
#include "content/security.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"

namespace {

const SerializableSet& ShippedSheets() {
  static const SerializableSet set = [] {
    engine::Log::SetConsole(false);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mf_fuzz_override_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Platform::SetDataPath(dir);
    return SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE));
  }();
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SerializableSet& sheets = ShippedSheets();
  if (size == 0) return 0;
  std::string entry(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] != 0) entry = Tabulo::Security::Encrypt(entry);
  engine::PrefStore::OfDataFolder().SetString(Deserializer::OverrideKey(), entry);
  // Never raises: a bad override is logged and the asset's sheets are used.
  Deserializer::Deserialize(sheets);
  return 0;
}
