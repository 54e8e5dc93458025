/*
 * Sends one message through each of the three log calls and checks the captured level and exact
 * text. The warning passes its own colour, while the other two fall back to the same default,
 * #03A9F4, even for an error.
 */
#include "framework/logger.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace Kandor {
namespace {

TEST(LoggerTest, WrapsTextInColourMarkupAtEachLevel) {
  engine::LogCapture log;
  Logger::Log("msg");
  Logger::LogWarning("careful", "#FF0000");
  Logger::LogError("broken");
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(lines[0].text, "<color=#03A9F4>msg</color>");
  EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
  EXPECT_EQ(lines[1].text, "<color=#FF0000>careful</color>");
  EXPECT_EQ(lines[2].level, engine::LogLevel::Error);
  EXPECT_EQ(lines[2].text, "<color=#03A9F4>broken</color>");
}

}  // namespace
}  // namespace Kandor
