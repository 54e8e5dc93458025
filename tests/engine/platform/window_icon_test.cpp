// The window's icon: found where the build draws it, and a missing one never stops the window.
#include <cstdlib>
#include <ostream>

#include <gtest/gtest.h>

#include "config/build_settings.h"
#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/platform/window_icon.h"

namespace engine {
namespace {

TEST(WindowIconTest, TheGameFindsTheIconTheBuildDrew) {
  std::filesystem::path icon = WindowIcon::Find(config::APP_ID);
  EXPECT_TRUE(std::filesystem::is_regular_file(icon)) << icon;
  EXPECT_EQ(icon.filename(), std::string(config::APP_ID) + ".png");
}

struct IconCase {
  // Selects the icon to look for, as the icon's file name is the id followed by ".png".
  const char* appId;
  bool logsMissingIcon;
};

// Makes GoogleTest show the id in failures rather than the struct's bytes.
void PrintTo(const IconCase& c, std::ostream* os) {
  *os << c.appId;
}

class WindowIconCaseTest : public testing::TestWithParam<IconCase> {};

TEST_P(WindowIconCaseTest, TheWindowOpensWithOrWithoutItsIcon) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Capturing starts before the window is created, because the icon message is logged during
  // creation.
  LogCapture log;
  WindowOptions options{"icon test", 64, 64, false, true, false};
  options.appId = GetParam().appId;
  std::string error;
  auto window = Window::Create(options, &error);
  ASSERT_NE(window, nullptr) << error;
  // Checked in both directions: the message must appear for the unknown id and stay away for the
  // game's own.
  EXPECT_EQ(log.Contains("window: no icon from"), GetParam().logsMissingIcon);
  // A missing icon may be logged, but not at error level.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Icons, WindowIconCaseTest,
                         testing::Values(IconCase{config::APP_ID, false},
                                         IconCase{"org.example.NoSuchIcon", true}),
                         [](const auto& info) {
                           // Test names allow no dots, so the id itself cannot serve as one.
                           return info.param.logsMissingIcon ? "Missing" : "Drawn";
                         });

}  // namespace
}  // namespace engine
