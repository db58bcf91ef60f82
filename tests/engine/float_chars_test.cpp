// The page's floating-point to_chars/from_chars (for a standard library that
// lacks them) give what the standard library gives natively, text for text.
#include "compat/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fc = hl::float_chars;

// Covers both zeros, values near the switch between fixed and scientific text, the smallest
// subnormal (5e-324), the largest finite double, infinities and NaN. 9007199254740993 is 2^53 + 1,
// which a double cannot hold, so the stored value is 9007199254740992.
const std::vector<double> kDoubles = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.5,
                                      0.1,
                                      1.0 / 3,
                                      100.0,
                                      100000.0,
                                      123456.0,
                                      1234567.0,
                                      1e15,
                                      1e16,
                                      1e21,
                                      1e-4,
                                      1e-5,
                                      2.5e-7,
                                      6.02214076e23,
                                      5e-324,
                                      1.7976931348623157e308,
                                      0.30000000000000004,
                                      9007199254740993.0,
                                      2.0 / 3 * 1e-3,
                                      42.125,
                                      -0.000123,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()};

// The same idea at float's limits: 16777217 is 2^24 + 1 and is stored as 16777216, 1e-45f rounds
// to the smallest subnormal, and 1.17549435e-38f is the smallest normal value.
const std::vector<float> kFloats = {0.0f,        1.0f,
                                    0.1f,        1.0f / 3,
                                    100.0f,      100000.0f,
                                    16777217.0f, 3.4028235e38f,
                                    1e-45f,      1.17549435e-38f,
                                    -2.75f,      0.3f,
                                    1e-5f,       std::numeric_limits<float>::infinity()};

const std::chars_format kFormats[] = {std::chars_format::general, std::chars_format::fixed,
                                      std::chars_format::scientific};

// Selects one of three std::to_chars overloads: a null fmt takes the plain one, a negative
// precision takes the one with a format, and otherwise the precision is passed too. Ours reads the
// same arguments in the same way, so the two can be compared call for call.
template <class T>
std::string Native(T v, const std::chars_format* fmt, int precision) {
  // Fixed text is the longest case: the largest double has 309 digits before the point, and
  // precision 17 adds a point and 17 more, 327 characters in all.
  char buf[1200];
  std::to_chars_result r = !fmt ? std::to_chars(buf, buf + sizeof buf, v)
                           : precision < 0
                               ? std::to_chars(buf, buf + sizeof buf, v, *fmt)
                               : std::to_chars(buf, buf + sizeof buf, v, *fmt, precision);
  // to_chars writes no terminating null, so the end of the text has to come from r.ptr.
  return std::string(buf, r.ptr);
}

template <class T>
std::string Ours(T v, const std::chars_format* fmt, int precision) {
  char buf[1200];
  // The last argument is true just for the call without a format. There std::to_chars takes the
  // shorter of fixed and scientific text: 100000 becomes 1e+05, five characters against six.
  std::to_chars_result r =
      !fmt            ? fc::Shortest(buf, buf + sizeof buf, v, std::chars_format::general, true)
      : precision < 0 ? fc::Shortest(buf, buf + sizeof buf, v, *fmt, false)
                      : fc::WithPrecision(buf, buf + sizeof buf, v, *fmt, precision);
  return std::string(buf, r.ptr);
}

// Makes 19 comparisons per value: the plain form, then for each of three formats the shortest form
// and five precisions. Comparing text instead of numbers lets NaN be checked like the rest and
// tells -0 from 0.
template <class T>
void CompareWriting(const std::vector<T>& values) {
  for (T v : values) {
    SCOPED_TRACE(Native(v, nullptr, -1));
    EXPECT_EQ(Ours(v, nullptr, -1), Native(v, nullptr, -1)) << "plain shortest";
    for (const std::chars_format& fmt : kFormats) {
      SCOPED_TRACE(static_cast<int>(fmt));
      EXPECT_EQ(Ours(v, &fmt, -1), Native(v, &fmt, -1)) << "shortest";
      for (int precision : {0, 1, 3, 6, 17})
        EXPECT_EQ(Ours(v, &fmt, precision), Native(v, &fmt, precision))
            << "precision " << precision;
    }
  }
}

TEST(FloatChars, WritesWhatTheStandardLibraryWrites) {
  CompareWriting(kDoubles);
  CompareWriting(kFloats);
}

TEST(FloatChars, AShortBufferIsRefusedNotOverrun) {
  char buf[4] = {'x', 'x', 'x', 'x'};
  // The range ends at buf + 3, which leaves buf[3] as a guard byte. 0.1234 needs six characters
  // and 1.500 needs five, so neither fits in three. As with std::to_chars, a refusal returns the
  // end of the range as ptr.
  std::to_chars_result r = fc::Shortest(buf, buf + 3, 0.1234, std::chars_format::general, false);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + 3);
  EXPECT_EQ(buf[3], 'x');
  EXPECT_EQ(fc::WithPrecision(buf, buf + 3, 1.5, std::chars_format::fixed, 3).ec,
            std::errc::value_too_large);
}

template <class T>
void CompareReading(const std::string& text) {
  SCOPED_TRACE(text);
  // Both start from the same unlikely value because std::from_chars leaves its target alone when
  // nothing matches. For "abc" both must still hold -7, so a reader that wrote zero on failure
  // would be caught.
  T native = -7, ours = -7;
  const char* b = text.data();
  const char* e = b + text.size();
  std::from_chars_result n = std::from_chars(b, e, native);
  std::from_chars_result o = fc::Read(b, e, ours);
  EXPECT_EQ(o.ec, n.ec);
  // Compares how far each reader got: "12abc" is a successful read of 12 that stops after two
  // characters.
  EXPECT_EQ(o.ptr - b, n.ptr - b);
  // NaN is unequal to itself, so it needs its own check.
  if (std::isnan(native))
    EXPECT_TRUE(std::isnan(ours));
  else
    EXPECT_EQ(ours, native);
}

TEST(FloatChars, ReadsWhatTheStandardLibraryReads) {
  // Includes texts where a prefix is a number, such as "1e+", which reads as 1 and stops before
  // the e, and "0x10", which reads as 0 and stops before the x. A leading space or plus sign is
  // refused. Each text runs for both types because the limits differ: 1e39 fits a double but
  // overflows a float.
  for (std::string text : {"0",
                           "-0",
                           "1.5",
                           "0.1",
                           ".5",
                           "5.",
                           "1e3",
                           "1E-3",
                           "1e",
                           "1e+",
                           "12abc",
                           "-",
                           "",
                           " 1",
                           "+1",
                           "0x10",
                           "-0x1p3",
                           "inf",
                           "-Infinity",
                           "nan",
                           "NaN",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "4.9e-324",
                           "2.2250738585072014e-308",
                           "1e-310",
                           "123456789012345678901234567890",
                           "3.4028235e38",
                           "1e39",
                           "1e-46",
                           "abc",
                           "..5",
                           "-.e1"}) {
    CompareReading<double>(text);
    CompareReading<float>(text);
  }
}

}  // namespace
