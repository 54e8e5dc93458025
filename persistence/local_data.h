// The key-value layer under the cached records: a record is stored as its JSON, enciphered, in
// Base64, with this device's tag inserted at a fixed fraction of the text, under a key derived from
// the record's type name. Decrypted bytes are kept for the rest of the process.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/build_settings.h"
#include "persistence/json_wrapper.h"
#include "persistence/type_name.h"

namespace Kandor {

class LocalData {
 public:
  LocalData() = delete;

  static constexpr const char* PREFIX = "Kandor";
  static constexpr std::int32_t UID_LENGTH = config::STORAGE_UID_LENGTH;

  template <typename T>
  static void Save(const T& data, bool encrypt = true) {
    std::string& json = Raw().json;
    JsonWrapper::ToJson(data, json);
    SaveText(KeyOf<T>(), json, encrypt);
  }

  // Absent when there is no entry, it is too short, or it carries another device's tag; raises
  // for an entry that does not decipher or parse.
  template <typename T>
  static std::optional<T> Load(bool encrypt = true) {
    std::optional<std::string> json = LoadText(KeyOf<T>(), encrypt);
    if (!json) return std::nullopt;
    return JsonWrapper::FromJson<T>(*json);
  }

  enum class EntryState { Missing, OtherDevice, Damaged, Readable };
  struct Entry {
    EntryState state = EntryState::Missing;
    std::string json;     // Readable: the record's JSON text, without the cipher's zero fill
    std::string problem;  // Damaged: what is wrong with it
  };
  // Reads T's encrypted entry straight from the store, neither using nor filling the byte cache,
  // and says why it would not load. For tools that explain a profile to a player.
  template <typename T>
  static Entry Inspect() {
    Entry entry = InspectText(KeyOf<T>());
    if (entry.state != EntryState::Readable) return entry;
    try {
      JsonWrapper::FromJson<T>(entry.json);
    } catch (const std::exception& e) {
      entry.state = EntryState::Damaged;
      entry.problem = TypeName::Describe(e);
    }
    return entry;
  }

  // A stored text (tag, Base64, cipher) as Inspect judges it, without the store: the JSON is not
  // parsed. The one way in for stored bytes, so it is what the fuzzing drives.
  static Entry Decode(const std::string& stored);

  template <typename T>
  static void Delete() {
    DeleteKey(KeyOf<T>());
  }

  // "D" + the first 15 upper-case hex digits of MD5(PREFIX + className).
  static std::string GetKey(std::string_view className);
  // Where the tag goes in a Base64 text of the given length.
  static std::size_t TagIndex(std::size_t length);
  // This device's tag, computed (and logged) when LocalData is first used.
  static const std::string& Uid();
  // How the log names a device identifier: "sha256:" and the first 16 hex digits of its digest.
  static std::string IdentifierFingerprint(std::string_view id);

  // From now on records are saved to the byte cache only and read back from it, and the store is
  // never written: for a game whose store could not be read at its start, where a save would
  // write over the profile it never saw. Lasts for the process.
  static void HoldWrites();
  static bool WritesHeld() { return Raw().writesHeld; }

  // Forgets the byte cache, the tag and a hold, as a new process would; tests simulate restarts
  // with it.
  static void ResetForTests();

 private:
  // A type's key never changes, so its digest is taken once.
  template <typename T>
  static const std::string& KeyOf() {
    static const std::string key = GetKey(TypeName::Simple<T>());
    return key;
  }
  static void SaveText(const std::string& key, const std::string& json, bool encrypt);
  static std::optional<std::string> LoadText(const std::string& key, bool encrypt);
  static Entry InspectText(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void SaveWithId(const std::string& key, const std::string& value);
  static std::optional<std::string> LoadWithId(const std::string& key);

  struct State {
    std::map<std::string, std::vector<std::uint8_t>> cache;
    std::optional<std::string> uid;
    bool writesHeld = false;
    // A save's working texts, kept so that their storage is reused from save to save.
    std::string json;
    std::vector<std::uint8_t> cipher;
    std::string base64;
    std::string stored;
  };
  // The state with the device tag made; Raw() leaves it as it is.
  static State& Get();
  static State& Raw();
  static std::string DeviceTag();
};

}  // namespace Kandor
