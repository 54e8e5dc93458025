// Stored profile text -> record. The first byte picks the way in: 0 hands the rest over as the
// stored text itself (tag, Base64, cipher); otherwise the rest is a profile's JSON, stored as the
// game stores it, so the fuzzer reaches the parser and the converters behind the cipher.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/crypto/base64.h"
#include "engine/platform/log.h"
#include "persistence/local_data.h"
#include "persistence/security.h"
#include "persistence/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetConsole(false), true);
  (void)quiet;
  if (size == 0) return 0;
  std::string stored(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] != 0) {
    const std::vector<std::uint8_t> bytes(stored.begin(), stored.end());
    stored = engine::Base64::Encode(Kandor::Security::Encrypt(bytes));
    stored.insert(Kandor::LocalData::TagIndex(stored.size()), Kandor::LocalData::Uid());
  }
  const Kandor::LocalData::Entry entry = Kandor::LocalData::Decode(stored);
  if (entry.state != Kandor::LocalData::EntryState::Readable) return 0;
  try {
    const UserData profile = Kandor::JsonWrapper::FromJson<UserData>(entry.json);
    // What the game does with a loaded profile: price the army and write it back.
    (void)Kandor::JsonWrapper::ToJson(profile);
    try {
      (void)profile.GetInGameReward();
      (void)profile.GetReward(true);
    } catch (const std::overflow_error&) {
    }
  } catch (const std::exception&) {
    // A refused profile is the expected answer to most inputs; only a crash is a finding.
  }
  return 0;
}
