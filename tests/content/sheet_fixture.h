// A fresh data folder (and so a fresh preference store) per test, the sheet indexes emptied, and
// a small asset sheet set whose numbers tell where a row came from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/deserializer.h"
#include "content/security.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"

class SheetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = std::filesystem::path(MF_BINARY_DIR) / "test-data" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dataDir_);
    engine::Platform::SetDataPath(dataDir_);
    MeleeDataSheet::SetDictionary({});
    RangedDataSheet::SetDictionary({});
  }
  void TearDown() override {
    engine::Platform::SetDataPath(std::filesystem::path(MF_BINARY_DIR) / "test-data" / "idle");
  }

  // Asset rows: hp 100 + level, damage 10 + level.
  static SerializableSet Asset() {
    SerializableSet set;
    for (int level = 0; level < 3; ++level) {
      set.MeleeDatas.emplace_back(level, 100 + level, 10 + level);
      set.RangedDatas.emplace_back(level, 200 + level, 20 + level);
    }
    return set;
  }

  static void StoreOverride(const std::string& json, const std::string& version) {
    engine::PrefStore::OfDataFolder().SetString(Deserializer::OverrideKey(version),
                                                Tabulo::Security::Encrypt(json));
  }

  std::filesystem::path dataDir_;
};
