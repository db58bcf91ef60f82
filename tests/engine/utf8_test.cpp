/*
 * Runs a table of byte strings through hl::DecodeUtf8 and checks both results of a call: the
 * returned byte count and the code point written through the reference. The rows go from accepted
 * characters at the edges of each encoded length to overlong forms, input cut short, and bad
 * continuations or values out of range. A length of 0 marks a refused row, and both expectations
 * are derived from it.
 */
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(Utf8Test, DecodesWellFormedCharactersAndRefusesBrokenOnes) {
  struct Case {
    const char* what;
    // Built from sv literals, which carry their length: a view made from a plain char pointer
    // would end at the first NUL and turn the "\0x" row into empty input.
    std::string_view in;
    size_t length;  // 0: refused
    char32_t cp;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"ASCII, followed by more", "Ab"sv, 1, U'A'},
      {"NUL is a character", "\0x"sv, 1, 0},
      {"last one-byte", "\x7f"sv, 1, 0x7F},
      {"first two-byte", "\xc2\x80"sv, 2, 0x80},
      {"two-byte, followed by more", "\xc3\xa9x"sv, 2, 0xE9},
      {"last two-byte", "\xdf\xbf"sv, 2, 0x7FF},
      {"first three-byte", "\xe0\xa0\x80"sv, 3, 0x800},
      {"just below the surrogates", "\xed\x9f\xbf"sv, 3, 0xD7FF},
      {"just above the surrogates", "\xee\x80\x80"sv, 3, 0xE000},
      {"last three-byte", "\xef\xbf\xbf"sv, 3, 0xFFFF},
      {"first four-byte", "\xf0\x90\x80\x80"sv, 4, 0x10000},
      {"last code point", "\xf4\x8f\xbf\xbf"sv, 4, 0x10FFFF},

      {"overlong NUL", "\xc0\x80"sv, 0, 0},
      {"overlong slash", "\xc1\xbf"sv, 0, 0},
      {"overlong three-byte", "\xe0\x9f\xbf"sv, 0, 0},
      {"overlong four-byte", "\xf0\x8f\xbf\xbf"sv, 0, 0},

      {"empty", ""sv, 0, 0},
      {"two-byte cut short", "\xc3"sv, 0, 0},
      {"three-byte cut short", "\xe2\x82"sv, 0, 0},
      {"four-byte cut short", "\xf0\x9f\x98"sv, 0, 0},

      {"stray continuation", "\x80"sv, 0, 0},
      {"continuation is ASCII", "\xc3("sv, 0, 0},
      {"continuation is a lead", "\xe2\xc3\xa9"sv, 0, 0},
      {"first surrogate", "\xed\xa0\x80"sv, 0, 0},
      {"last surrogate", "\xed\xbf\xbf"sv, 0, 0},
      {"past U+10FFFF", "\xf4\x90\x80\x80"sv, 0, 0},
      {"lead F5", "\xf5\x80\x80\x80"sv, 0, 0},
      {"lead F8", "\xf8\x88\x80\x80\x80"sv, 0, 0},
      {"lead FF", "\xff"sv, 0, 0},
  };
  for (const Case& c : cases) {
    // No row expects 0xABCD, so a refusal that wrote anything, even 0, would show.
    char32_t cp = 0xABCD;
    EXPECT_EQ(hl::DecodeUtf8(c.in, cp), c.length) << c.what;
    EXPECT_EQ(cp, c.length > 0 ? c.cp : 0xABCD) << c.what << ": a refusal leaves cp alone";
  }
}

}  // namespace
