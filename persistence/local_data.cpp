/*
 * Keeps record texts in the data folder's PrefStore and reads them back. An encrypted save turns
 * the text into cipher bytes, then Base64, then inserts this device's tag at a place computed from
 * the Base64 length; a load undoes these steps in reverse. One static State holds the tag, the
 * plain bytes of encrypted entries already seen and the work buffers. After HoldWrites, saves,
 * loads and deletes use only its cache, until ResetForTests.
 */
#include "persistence/local_data.h"

#include "engine/crypto/base64.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/utf8.h"
#include "engine/store/pref_store.h"
#include "persistence/security.h"

namespace Kandor {

using engine::Base64;
using engine::Utf8;

namespace {

constexpr const char* NO_DEVICE_ID = "n/a";
constexpr const char* UNSUPPORTED_DEVICE_ID = "unsupported";
constexpr const char* KEY_LEAD = "D";
constexpr std::size_t KEY_DIGITS = 15;
constexpr const char* ID_FINGERPRINT_LEAD = "sha256:";
constexpr std::size_t ID_FINGERPRINT_DIGITS = 16;

enum class TagCheck { Ok, TooShort, Mismatch };

// Cuts the tag out of a stored text; `value` gets the Base64 text when the tag is this device's.
TagCheck SplitTag(const std::string& stored, const std::string& uid, std::string& value) {
  const std::size_t t = uid.size();
  // Equal length is refused too, as no Base64 text would be left. This also keeps the subtraction
  // below from wrapping.
  if (stored.size() <= t) return TagCheck::TooShort;
  // SaveWithId computes the position from the Base64 length alone, so the tag's length comes off
  // first to find the same place.
  const std::size_t i = LocalData::TagIndex(stored.size() - t);
  if (stored.compare(i, t, uid) != 0) return TagCheck::Mismatch;
  value = stored.substr(0, i) + stored.substr(i + t);
  return TagCheck::Ok;
}

std::string WithoutFill(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace

// Gives the state without working out the tag, so ResetForTests and HoldWrites do not ask the
// platform for an identifier.
LocalData::State& LocalData::Raw() {
  static State state;
  return state;
}

LocalData::State& LocalData::Get() {
  State& s = Raw();
  if (!s.uid) s.uid = DeviceTag();
  return s;
}

std::string LocalData::DeviceTag() {
  std::string id = engine::Platform::DeviceUniqueIdentifier();
  if (id == NO_DEVICE_ID) id = UNSUPPORTED_DEVICE_ID;
  // The identifier is private to the machine and log files travel with bug reports: a digest
  // tells two devices apart just as well.
  engine::Log::Info("Device unique identifier: {}",
                    id == UNSUPPORTED_DEVICE_ID ? id : IdentifierFingerprint(id));
  // Stored entries match only while the same identifier encrypts to the same leading characters;
  // otherwise they count as another device's.
  return Security::Encrypt(id).substr(0, UID_LENGTH);
}

std::string LocalData::IdentifierFingerprint(std::string_view id) {
  return ID_FINGERPRINT_LEAD + Security::GetSha256(id).substr(0, ID_FINGERPRINT_DIGITS);
}

std::string LocalData::GetKey(std::string_view className) {
  std::string name = std::string(PREFIX) + std::string(className);
  // One lead character and 15 from the digest make a 16-character key. Entries saved under one
  // className are not found under another.
  return KEY_LEAD + Security::GetMD5(name).substr(0, KEY_DIGITS);
}

std::size_t LocalData::TagIndex(std::size_t length) {
  // Division comes first and drops the remainder: with a divisor of 4, say, lengths 8 to 11 give
  // the same index. The result must not exceed the length, or the append in SaveWithId throws.
  return length / config::STORAGE_TAG_DIVISOR * config::STORAGE_TAG_MULTIPLIER;
}

const std::string& LocalData::Uid() {
  return *Get().uid;
}

void LocalData::ResetForTests() {
  State& s = Raw();
  s.cache.clear();
  s.uid.reset();
  s.writesHeld = false;
}

void LocalData::HoldWrites() {
  State& s = Raw();
  // Bytes read earlier are what the store held; from here on the cache is the only copy kept.
  s.cache.clear();
  s.writesHeld = true;
}

void LocalData::SaveText(const std::string& key, const std::string& json, bool encrypt) {
  State& s = Get();
  // The encrypt flag has no effect while writes are held.
  if (s.writesHeld) {
    s.cache[key].assign(json.begin(), json.end());
    return;
  }
  if (!encrypt) {
    engine::PrefStore::OfDataFolder().SetString(key, json);
    return;
  }
  std::vector<std::uint8_t>& bytes = s.cache[key];
  bytes.assign(json.begin(), json.end());
  Security::Encrypt(bytes, s.cipher);
  Base64::Encode(s.cipher, s.base64);
  SaveWithId(key, s.base64);
}

std::optional<std::string> LocalData::LoadText(const std::string& key, bool encrypt) {
  State& s = Get();
  if (s.writesHeld) {
    auto it = s.cache.find(key);
    if (it == s.cache.end()) return std::nullopt;
    return Utf8::Decode(it->second);
  }
  engine::PrefStore& prefs = engine::PrefStore::OfDataFolder();
  // The entry must still exist even when its bytes are cached: deleting it resets the record.
  if (!prefs.HasKey(key)) return std::nullopt;
  if (!encrypt) return prefs.GetString(key);

  if (auto it = s.cache.find(key); it != s.cache.end()) return Utf8::Decode(it->second);

  std::optional<std::string> text = LoadWithId(key);
  // Entries that are too short or carry another tag both read as absent here; Decode tells them
  // apart.
  if (!text) return std::nullopt;
  // Errors raised here reach the caller, whereas Decode reports them as Damaged.
  std::vector<std::uint8_t> bytes = Security::Decrypt(Base64::Decode(*text));
  // Cached before parsing: an entry whose JSON is bad keeps failing the same way until a save.
  s.cache[key] = bytes;
  return Utf8::Decode(bytes);
}

// Reads the store directly, past the cache, even while writes are held.
LocalData::Entry LocalData::InspectText(const std::string& key) {
  std::optional<std::string> stored = engine::PrefStore::OfDataFolder().GetString(key);
  if (!stored) return {};
  return Decode(*stored);
}

LocalData::Entry LocalData::Decode(const std::string& stored) {
  std::string value;
  switch (SplitTag(stored, Uid(), value)) {
    case TagCheck::TooShort:
      return {EntryState::Damaged, "", "the entry is too short to hold a device tag"};
    case TagCheck::Mismatch:
      return {EntryState::OtherDevice, "", ""};
    case TagCheck::Ok:
      break;
  }
  try {
    return {EntryState::Readable,
            WithoutFill(Utf8::Decode(Security::Decrypt(Base64::Decode(value)))), ""};
  } catch (const std::exception& e) {
    return {EntryState::Damaged, "", TypeName::Describe(e)};
  }
}

void LocalData::DeleteKey(const std::string& key) {
  // While writes are held the stored entry stays, but the cached bytes go either way, so a held
  // load finds nothing.
  if (!Get().writesHeld) engine::PrefStore::OfDataFolder().DeleteKey(key);
  Get().cache.erase(key);
}

void LocalData::SaveWithId(const std::string& key, const std::string& value) {
  std::string& stored = Get().stored;
  const std::size_t i = TagIndex(value.size());
  // For a value of 100 characters and an index of 60, the result is 60 characters, the tag, then
  // the last 40.
  stored.assign(value, 0, i);
  stored += Uid();
  stored.append(value, i);
  engine::PrefStore::OfDataFolder().SetString(key, stored);
}

std::optional<std::string> LocalData::LoadWithId(const std::string& key) {
  std::string stored = engine::PrefStore::OfDataFolder().GetString(key, "");
  std::string value;
  // A missing key gives an empty string, which SplitTag finds too short.
  if (SplitTag(stored, Uid(), value) != TagCheck::Ok) return std::nullopt;
  return value;
}

}  // namespace Kandor
