#include "engine/platform/text_excerpt.h"

#include <gtest/gtest.h>

namespace {

using engine::TextExcerpt;

TEST(TextExcerptTest, LongTextsKeepTheirStartAndSizeAndNeverHalfACharacter) {
  EXPECT_EQ(TextExcerpt::Cut("short", 10), "short");
  EXPECT_EQ(TextExcerpt::Cut("0123456789abc", 10), "0123456789... (13 bytes in all)");
  // "é" is two bytes; a cut through it steps back before it.
  EXPECT_EQ(TextExcerpt::Cut("123456789\xC3\xA9xyz", 10), "123456789... (14 bytes in all)");
}

}  // namespace
