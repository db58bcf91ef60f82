/*
 * Feeds size strings to hl::ParseWindowSize and checks that a well-formed one yields both numbers
 * and a malformed one an empty optional.
 */
#include "engine/window_size.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSizeTest, ReadsWidthByHeightAndNothingElse) {
  struct Case {
    const char* text;
    int width, height;  // 0: refused
  } cases[] = {
      {"1280x720", 1280, 720},
      {"1x1", 1, 1},
      {"99999x99999", 99999, 99999},  // bounds are the reader's
      {"0x720", 0, 0},
      {"1280x0", 0, 0},
      {"-1280x720", 0, 0},
      {"+1280x720", 0, 0},
      {"1280X720", 0, 0},
      {"1280 x 720", 0, 0},
      {"1280x", 0, 0},
      {"x720", 0, 0},
      {"1280x720x2", 0, 0},
      {"12.5x720", 0, 0},
      {"99999999999x720", 0, 0},  // past an int
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<hl::WindowSize> s = hl::ParseWindowSize(c.text);
    // Width alone marks a refused row, which is why "1280x0" is listed with width 0 although its
    // first number is well formed.
    if (c.width == 0) {
      EXPECT_FALSE(s) << c.text;
      continue;
    }
    ASSERT_TRUE(s) << c.text;
    EXPECT_EQ(s->width, c.width) << c.text;
    EXPECT_EQ(s->height, c.height) << c.text;
  }
}

}  // namespace
