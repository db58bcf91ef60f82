// The game's printed lines: a name from outside never reaches the terminal raw.
#include "engine/log.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

// Control characters are expected as visible text: a newline as \n, escape and carriage return as
// hex codes. Complete UTF-8 letters pass unchanged, while a lone lead byte is escaped.
TEST(Log, EscapesWhatCameFromOutsideAndKeepsTheRest) {
  struct Case {
    const char* said;
    const char* shown;
  } cases[] = {
      {"saved in /home/ana/data", "saved in /home/ana/data"},
      {"folder \x1b[31mred\x1b[0m", "folder \\x1b[31mred\\x1b[0m"},
      {"two\nlines\rback", "two\\nlines\\x0dback"},
      {"Ünïcødé Имя", "Ünïcødé Имя"},
      {"half \xc3", "half \\xc3"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // Warnings go to stderr with a prefix, plain lines to stdout without one; the closing newline
    // is added unescaped.
    LogWarning(c.said);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("hookline: ") + c.shown + "\n");
    ::testing::internal::CaptureStdout();
    LogLine(c.said);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(c.shown) + "\n");
  }
}

}  // namespace
}  // namespace hl
