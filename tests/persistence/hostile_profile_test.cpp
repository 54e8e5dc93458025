// Stored profiles a hostile user could plant in the store by hand: the game must load a fresh
// record (and log why) instead of crashing on them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/base64.h"
#include "engine/store/pref_store.h"
#include "persistence/security.h"
#include "tests/persistence/persistence_fixture.h"

namespace {

using Kandor::LocalData;

class HostileProfileTest : public PersistenceTest {
 protected:
  // Stores the text as the game would store a profile of that JSON.
  static void Plant(const std::string& json) {
    const std::vector<std::uint8_t> bytes(json.begin(), json.end());
    std::string stored = engine::Base64::Encode(Kandor::Security::Encrypt(bytes));
    stored.insert(LocalData::TagIndex(stored.size()), LocalData::Uid());
    engine::PrefStore::OfDataFolder().SetString(ProfileKey(), stored);
    Restart();
  }
};

TEST_F(HostileProfileTest, DeepOrHugeStoredProfilesLoadAsFresh) {
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  const std::string deepMember = R"({"coin":5,"units":)" + deep + "}";
  const std::string huge = R"({"coin":")" + std::string(10'000'000, '7') + R"("})";
  const std::string cases[] = {deep, deepMember, R"({"coin":1e400})", huge};
  for (const std::string& json : cases) {
    SCOPED_TRACE(json.substr(0, 40));
    Plant(json);
    EXPECT_EQ(UserData::Load(), UserData{});
    const LocalData::Entry entry = LocalData::Inspect<UserData>();
    EXPECT_EQ(entry.state, LocalData::EntryState::Damaged);
    EXPECT_LT(entry.problem.size(), 1000u) << "the reason must stay readable";
  }
}

TEST_F(HostileProfileTest, ProfilesNestedAsDeeplyAsTheGameWritesThemStillLoad) {
  const UserData sample = SampleProfile();
  sample.Save();
  Restart();
  EXPECT_EQ(UserData::Load(), sample);
}

}  // namespace
