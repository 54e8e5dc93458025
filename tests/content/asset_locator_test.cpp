/*
 * Climbs from the weakest source of the asset folder to the strongest within one test, as both
 * overrides are process-wide.
 */
#include "content/asset_locator.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(AssetLocatorTest, FlagBeatsEnvironmentWhichBeatsTheBuiltInFolder) {
  unsetenv(AssetLocator::ENV_VAR);
  AssetLocator::SetDir({});
  EXPECT_EQ(AssetLocator::Dir(), std::filesystem::path(MF_SOURCE_DIR) / "assets");
  setenv(AssetLocator::ENV_VAR, "/from/env", 1);
  EXPECT_EQ(AssetLocator::File(AssetLocator::LEVELS_FILE), "/from/env/levels.json");
  AssetLocator::SetDir("/from/flag");
  EXPECT_EQ(AssetLocator::Dir(), "/from/flag");
  // Clears both again, so later tests see the built-in folder.
  AssetLocator::SetDir({});
  unsetenv(AssetLocator::ENV_VAR);
}

}  // namespace
