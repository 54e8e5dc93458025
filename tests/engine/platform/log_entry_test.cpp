#include <string>

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

TEST(LogEntryTest, AnEntryIsOneLineOfAReadableLength) {
  const struct {
    std::string text;
    std::string entry;
  } cases[] = {
      {"plain text, tabs\tstay", "plain text, tabs\tstay"},
      {"Load failed\nRetrying", "Load failed\\nRetrying"},
      {"line\r\n", "line\\r\\n"},
      {std::string("bell\x07 and nul") + '\0', "bell\\x07 and nul\\x00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Log::OneLine(c.text), c.entry);

  // A 5 MB value makes an entry of a couple of thousand bytes that says it was cut.
  const std::string huge = std::string(5'000'000, 'a') + "\n";
  const std::string entry = Log::OneLine(huge);
  EXPECT_LT(entry.size(), 2100u);
  EXPECT_EQ(entry.find('\n'), std::string::npos);
  EXPECT_TRUE(entry.ends_with("... (entry cut, 5000001 bytes in all)")) << entry.substr(1990);

  LogCapture capture;
  Log::Info("first\nsecond");
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].text, "first\\nsecond");
}

}  // namespace
}  // namespace engine
