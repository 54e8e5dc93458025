/*
 * Checks the whole way of a profile into the preference store and back: JSON, zero fill to whole
 * 16-byte blocks, AES-256-CBC, Base64, and a device tag inserted into the text. Loading undoes
 * these steps, and a failure at one of them must leave the game with a usable record. Two caches
 * shape many tests: the decrypted bytes kept by LocalData and the profile kept by UserData. Tests
 * that must read the store again therefore call Restart first, while others plant text behind the
 * caches to see which one answers.
 */
#include "persistence/local_data.h"

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/crypto/base64.h"
#include "engine/platform/log.h"
#include "engine/store/pref_store.h"
#include "persistence/security.h"
#include "persistence_fixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Platform;
using engine::PrefStore;
using Kandor::LocalData;
using Kandor::Security;

// Reads the raw text under the profile's key, past LocalData and its caches; a missing entry gives
// an empty string.
std::string Stored() {
  return PrefStore::OfDataFolder().GetString(LocalData::GetKey("UserData"), "");
}

// The index is computed from the length before the tag goes in, so code that takes the tag out
// must subtract UID_LENGTH from the stored length first.
std::string Tagged(std::string base64) {
  base64.insert(LocalData::TagIndex(base64.size()), LocalData::Uid());
  return base64;
}

// Builds an entry by the same steps as a save but from any text, so tests can plant JSON that
// saving a profile would not produce.
std::string EncryptedEntry(const std::string& json) {
  return Tagged(engine::Base64::Encode(
      Security::Encrypt(std::vector<std::uint8_t>(json.begin(), json.end()))));
}

// Binary mode keeps cipher bytes and zero fill as they are. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The storage key and vector as the build settings define them, in hex for the openssl tool.
template <std::size_t N>
std::string HexOf(const std::array<std::uint8_t, N>& table, int factor) {
  std::string hex;
  // The product is computed as an int and then reduced to one byte: a table byte of 200 with a
  // factor of 3 would give 600 % 256 = 88, written as 58. The fixed two digits matter, since a
  // dropped leading zero would shift the rest of the key.
  for (std::uint8_t b : table) hex += fmt::format("{:02x}", (b * factor) % 256);
  return hex;
}

// Returns the status of the shell command, 0 on success, and needs the openssl tool on the path.
// With -nopad the tool neither adds nor strips padding, so the input must be whole 16-byte blocks
// and the zero fill stays visible in decrypted output.
int RunOpenssl(const std::string& direction, const std::filesystem::path& in,
               const std::filesystem::path& out) {
  std::string command = fmt::format(
      "openssl enc {} -aes-256-cbc -K {} -iv {} -nopad -in '{}' -out '{}'", direction,
      HexOf(config::STORAGE_KEY_TABLE, config::STORAGE_KEY_FACTOR),
      HexOf(config::STORAGE_IV_TABLE, config::STORAGE_IV_FACTOR), in.string(), out.string());
  return std::system(command.c_str());
}

TEST_F(PersistenceTest, SavedEntryIsBase64CipherTextWithTheTagInside) {
  const UserData data = SampleProfile();
  data.Save();

  const std::string stored = Stored();
  const std::string json = Kandor::JsonWrapper::ToJson(data);
  const std::size_t t = LocalData::UID_LENGTH;
  // Rounds up to whole blocks and adds none when the length already fits. For example, 150 bytes
  // of JSON become 160 cipher bytes, and those become 4 * 54 = 216 Base64 characters, plus the
  // tag.
  const std::size_t cipherBytes = (json.size() + 15) / 16 * 16;
  ASSERT_EQ(stored.size(), 4 * ((cipherBytes + 2) / 3) + t);

  const std::size_t i = LocalData::TagIndex(stored.size() - t);
  EXPECT_GT(i, 0u);
  EXPECT_EQ(stored.substr(i, t), LocalData::Uid());
  const std::string base64 = stored.substr(0, i) + stored.substr(i + t);
  EXPECT_EQ(Security::Decrypt(base64), json);
}

// The stored format as players' profiles hold it, written out rather than computed: the tag goes
// after the first (L / 7) * 3 characters of a Base64 text of length L. For 24 and 88 characters a
// rounding of L * 3 / 7 would put it one later, and every saved profile would read as another
// device's.
TEST_F(PersistenceTest, StoredEntriesCarryTheTagWhereTheStoredFormatPutsIt) {
  struct Case {
    std::string json;
    std::size_t base64Length, tagAt;
  };
  // The first JSON has 10 bytes and fills one block, so 16 bytes give 24 characters. The second
  // has 61 bytes and fills four, so 64 bytes give 88.
  const Case cases[] = {
      {R"({"coin":1})", 24, 9},
      {R"({"coin":123456789,"level":42,"removedAds":false,"adsCount":7})", 88, 36},
  };
  for (const Case& c : cases) {
    const std::string base64 = engine::Base64::Encode(
        Security::Encrypt(std::vector<std::uint8_t>(c.json.begin(), c.json.end())));
    ASSERT_EQ(base64.size(), c.base64Length) << c.json;
    const std::string stored =
        base64.substr(0, c.tagAt) + LocalData::Uid() + base64.substr(c.tagAt);
    const LocalData::Entry entry = LocalData::Decode(stored);
    EXPECT_EQ(entry.state, LocalData::EntryState::Readable) << c.json;
    EXPECT_EQ(entry.json, c.json);
  }
}

// Decrypting with an outside tool shows that the stored text is standard AES, which a round trip
// through Security alone could not.
TEST_F(PersistenceTest, OpensslDecryptsWhatSaveStored) {
  SampleProfile().Save();
  const std::string stored = Stored();
  const std::size_t t = LocalData::UID_LENGTH;
  const std::size_t i = LocalData::TagIndex(stored.size() - t);
  const std::vector<std::uint8_t> cipher =
      engine::Base64::Decode(stored.substr(0, i) + stored.substr(i + t));
  ASSERT_TRUE(Platform::WriteAllBytes(dir_ / "cipher.bin", std::as_bytes(std::span(cipher))));

  ASSERT_EQ(RunOpenssl("-d", dir_ / "cipher.bin", dir_ / "plain.bin"), 0);
  std::string plain = ReadFile(dir_ / "plain.bin");
  const std::string json = Kandor::JsonWrapper::ToJson(SampleProfile());
  ASSERT_EQ(plain.size() % 16, 0u);
  EXPECT_EQ(plain.substr(0, json.size()), json);
  EXPECT_EQ(plain.substr(json.size()), std::string(plain.size() - json.size(), '\0'));
}

TEST_F(PersistenceTest, EntryMadeWithOpensslLoads) {
  const std::string json = R"({"coin":77,"level":9,"removedAds":true,"adsCount":4,"lastLogin":5,)"
                           R"("units":[{"type":1,"level":2,"xzPos":{"x":-1,"y":3}}]})";
  // The outer remainder keeps a length that already fits from gaining a whole extra block. The 120
  // bytes here get 8 zeros.
  std::string filled = json + std::string((16 - json.size() % 16) % 16, '\0');
  // The temporary stream closes at the end of this statement, so the file is complete before
  // openssl reads it.
  std::ofstream(dir_ / "plain.bin", std::ios::binary) << filled;
  ASSERT_EQ(RunOpenssl("-e", dir_ / "plain.bin", dir_ / "cipher.bin"), 0);
  const std::string cipher = ReadFile(dir_ / "cipher.bin");
  PrefStore::OfDataFolder().SetString(
      ProfileKey(),
      Tagged(engine::Base64::Encode(std::vector<std::uint8_t>(cipher.begin(), cipher.end()))));

  const UserData loaded = UserData::Load();
  EXPECT_EQ(loaded.coin, 77);
  EXPECT_EQ(loaded.level, 9);
  EXPECT_TRUE(loaded.removedAds);
  EXPECT_EQ(loaded.adsCount, 4);
  EXPECT_EQ(loaded.lastLogin, 5);
  ASSERT_EQ(loaded.units.size(), 1u);
  // The position was planted as plain numbers, although a save writes them as strings; both forms
  // must load.
  EXPECT_EQ(loaded.units[0], (MonsterIngameData{MonsterType::Ranged, 2, {-1, 3}}));
}

TEST_F(PersistenceTest, RoundTripIsServedFromTheByteCacheUntilARestart) {
  SampleProfile().Save();
  // Garbage that still exists under the key: a load that read the store would fail on it.
  PrefStore::OfDataFolder().SetString(ProfileKey(), "garbage that is not an entry");

  LogCapture log;
  UserData first = UserData::Load();
  EXPECT_EQ(first, SampleProfile());
  first.coin = 1;
  EXPECT_EQ(UserData::Load().coin, 1200) << "each Load yields a new record";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  Restart();
  EXPECT_EQ(UserData::Load(), UserData{});
}

// Cached bytes count only while the key exists: replaced text goes unnoticed, as the test before
// shows, but a deleted entry resets both the loaded record and the cached profile.
TEST_F(PersistenceTest, DeletingTheEntryWhileRunningGivesAFreshRecord) {
  SampleProfile().Save();
  ASSERT_EQ(UserData::Cache().coin, 1200);
  PrefStore::OfDataFolder().DeleteKey(ProfileKey());
  EXPECT_EQ(UserData::Load(), UserData{});
  EXPECT_EQ(UserData::Cache(), UserData{});
}

TEST_F(PersistenceTest, RestartLoadsTheSameRecordFromTheStoredText) {
  SampleProfile().Save();
  Restart();
  EXPECT_EQ(UserData::Cache(), SampleProfile());
}

// A tag that does not match means there is no entry for this device, which is not an error.
// Loading must leave the foreign text in place; only a save overwrites it.
TEST_F(PersistenceTest, EntryOfAnotherDeviceLoadsFreshAndStaysUntilTheNextSave) {
  Platform::OverrideDeviceIdentifier("device-one");
  SampleProfile().Save();
  const std::string foreign = Stored();

  Restart();
  Platform::OverrideDeviceIdentifier("device-two");
  LogCapture log;
  EXPECT_EQ(UserData::Load(), UserData{});
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(Stored(), foreign);

  UserData mine;
  mine.coin = 3;
  mine.Save();
  Restart();
  EXPECT_EQ(UserData::Load().coin, 3);
}

TEST_F(PersistenceTest, DeviceWithoutIdentifierUsesTheUnsupportedTag) {
  Platform::OverrideDeviceIdentifier("n/a");
  LogCapture log;
  // The tag is the start of the encrypted word, so devices without an identifier share one tag.
  EXPECT_EQ(LocalData::Uid(), Security::Encrypt("unsupported").substr(0, LocalData::UID_LENGTH));
  EXPECT_TRUE(log.Contains("unsupported"));
  EXPECT_EQ(log.Count(LogLevel::Info), 1);
  LocalData::Uid();
  EXPECT_EQ(log.Count(LogLevel::Info), 1) << "the tag is computed once";
}

TEST_F(PersistenceTest, FirstUseLogsTheDeviceOnceByDigestNeverInTheClear) {
  Platform::OverrideDeviceIdentifier("device-two");
  LogCapture log;
  EXPECT_EQ(UserData::Load(), UserData{});  // a first start: there is no entry to read yet
  EXPECT_EQ(log.Count(LogLevel::Info), 1);
  EXPECT_TRUE(log.Contains(LocalData::IdentifierFingerprint("device-two")));
  EXPECT_NE(LocalData::IdentifierFingerprint("device-two"),
            LocalData::IdentifierFingerprint("device-one"));
  UserData{}.Save();
  UserData::Load();
  EXPECT_EQ(log.Count(LogLevel::Info), 1);
  EXPECT_FALSE(log.Contains("device-two"));
}

// The entry is made by a function because the table is initialized before the tests run, while the
// tag has to be the one in force when the case is planted.
struct DamagedEntry {
  const char* name;
  std::string (*make)();
  const char* errorFragment;  // nullptr: treated as no entry, nothing logged
};

// The rows follow the order in which an entry is taken apart: length and tag first, where a
// mismatch is silent, then Base64, whole blocks, JSON syntax and member types, where a failure is
// logged.
const DamagedEntry DAMAGED[] = {
    {"exactly the tag length", [] { return LocalData::Uid(); }, nullptr},
    {"shorter than the tag", [] { return std::string("AB"); }, nullptr},
    {"empty", [] { return std::string(); }, nullptr},
    {"tag altered",
     [] {
       std::string s = EncryptedEntry(R"({"coin":1})");
       // Flipping the lowest bit of the tag's first character is enough to make it another
       // device's tag.
       s[LocalData::TagIndex(s.size() - LocalData::UID_LENGTH)] ^= 1;
       return s;
     },
     nullptr},
    {"not Base64", [] { return Tagged("This*is*not*Base64!!"); }, "FormatError"},
    {"not whole blocks",
     [] { return Tagged(engine::Base64::Encode(std::vector<std::uint8_t>(17, 1))); },
     "CryptographicError"},
    {"JSON that does not parse", [] { return EncryptedEntry("{\"coin\":12"); }, "parse_error"},
    {"board position without y",
     [] { return EncryptedEntry(R"({"units":[{"xzPos":{"x":"1"}}]})"); }, "\"y\" is missing"},
    {"board position of the wrong token",
     [] { return EncryptedEntry(R"({"units":[{"xzPos":[1,0]}]})"); }, "Token: array"},
};

TEST_F(PersistenceTest, DamagedEntriesGiveAFreshRecordAndOneErrorLine) {
  for (const DamagedEntry& c : DAMAGED) {
    SCOPED_TRACE(c.name);
    // Without this, the bytes cached by the previous case's save would be served and the planted
    // entry never read.
    Restart();
    PrefStore::OfDataFolder().SetString(ProfileKey(), c.make());

    LogCapture log;
    EXPECT_EQ(UserData::Load(), UserData{});
    if (c.errorFragment) {
      EXPECT_EQ(log.Count(LogLevel::Error), 1);
      EXPECT_TRUE(log.Contains(c.errorFragment));
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
    // The game goes on: the next save replaces the damaged entry.
    UserData fixed;
    fixed.coin = 9;
    fixed.Save();
    Restart();
    EXPECT_EQ(UserData::Load().coin, 9);
  }
}

TEST_F(PersistenceTest, BadJsonStaysCachedAndKeepsFailingUntilASave) {
  PrefStore::OfDataFolder().SetString(ProfileKey(), EncryptedEntry("not json"));
  LogCapture log;
  UserData::Load();
  // Even a good entry is not read again: the decrypted bytes are cached.
  PrefStore::OfDataFolder().SetString(ProfileKey(), EncryptedEntry(R"({"coin":5})"));
  EXPECT_EQ(UserData::Load(), UserData{});
  // The bytes are cached before they are parsed, so both loads fail on the same text and each logs
  // its own error.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);

  UserData saved;
  saved.coin = 6;
  saved.Save();
  EXPECT_EQ(UserData::Load().coin, 6);
}

TEST_F(PersistenceTest, FailedLoadKeepsTheRecordLoadedBefore) {
  SampleProfile().Save();
  // The profile stays cached while its bytes are forgotten, so the next load reads the store.
  LocalData::ResetForTests();
  // Four characters put the tag at index 0, and what follows it is not Base64, so decoding fails
  // after the tag has matched.
  PrefStore::OfDataFolder().SetString(ProfileKey(), Tagged("@@@@"));
  LogCapture log;
  EXPECT_EQ(UserData::Load(), SampleProfile());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(PersistenceTest, SaveIntoAStoreThatRefusesRaises) {
  // A directory takes the place of the database file, so the store cannot be opened.
  std::filesystem::create_directories(dir_ / "blocked" / "prefs.sqlite3");
  Platform::SetDataPath(dir_ / "blocked");
  EXPECT_THROW(SampleProfile().Save(), engine::PrefStoreError);
  // The refused profile must not linger in a cache and look saved.
  EXPECT_EQ(UserData::Load(), UserData{});
}

TEST_F(PersistenceTest, UnencryptedRecordIsStoredAsPlainJson) {
  LocalData::Save(SampleProfile(), false);
  EXPECT_EQ(Stored(), Kandor::JsonWrapper::ToJson(SampleProfile()));
  EXPECT_EQ(LocalData::Load<UserData>(false), SampleProfile());
}

TEST_F(PersistenceTest, ProfileSavedByAKilledProcessLoadsInTheNext) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UserData data = UserData::Load();
    data = SampleProfile();
    data.Save();
    // SIGKILL runs no destructors or exit handlers, so the profile survives only if Save had
    // already handed it to the store's file.
    std::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  // Waiting for the child makes sure its save is over before the parent reopens the store.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  Platform::SetDataPath(dir_);  // reopens the store, as a new process would
  EXPECT_EQ(UserData::Load(), SampleProfile());
}

}  // namespace
