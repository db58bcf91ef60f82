// The game's one font: found in the assets folder unless HOOKLINE_FONT names
// another, and holding the letters a name may be typed in.
#include <gtest/gtest.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "client/frame_renderer.h"

namespace {

// Checks where the renderer's font path leads and what the font there contains. The first test
// steers FontPath() through the process environment, setting the variable to a path, then to an
// empty string. The second loads the file FontPath() names and looks letters up with stb_truetype.
// The environment is shared by both, so each clears the variable before it starts.
TEST(Font, TheAssetsFolderHoldsItAndHOOKLINE_FONTOverridesIt) {
  unsetenv("HOOKLINE_FONT");
  std::filesystem::path shipped = hl::FrameRenderer::FontPath();
  EXPECT_EQ(shipped.filename(), "DejaVuSans.ttf");
  EXPECT_EQ(shipped.parent_path().filename(), "fonts");
  EXPECT_TRUE(std::filesystem::is_regular_file(shipped)) << shipped;
  setenv("HOOKLINE_FONT", "/elsewhere/Other.ttf", 1);
  EXPECT_EQ(hl::FrameRenderer::FontPath(), "/elsewhere/Other.ttf");
  setenv("HOOKLINE_FONT", "", 1);
  EXPECT_EQ(hl::FrameRenderer::FontPath(), shipped.string()) << "an empty value is no override";
  unsetenv("HOOKLINE_FONT");
}

TEST(Font, ItHoldsLatinExtendedGreekAndCyrillicLetters) {
  unsetenv("HOOKLINE_FONT");
  std::ifstream in(hl::FrameRenderer::FontPath(), std::ios::binary);
  // An unreadable file yields an empty vector, which must stop the test here because stb_truetype
  // takes a bare pointer with no length.
  std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(data.empty());
  stbtt_fontinfo font;
  // The font info points into data rather than copying it, so data must outlive the lookups below.
  ASSERT_TRUE(stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)));
  struct Letter {
    int code;
    const char* what;
  };
  const Letter letters[] = {
      {'A', "Basic Latin"},
      {'~', "Basic Latin"},
      {0x00E9, "Latin-1 e acute"},
      {0x00FF, "Latin-1 y diaeresis"},
      {0x0141, "Latin Extended-A L stroke"},
      {0x017E, "Latin Extended-A z caron"},
      {0x01B5, "Latin Extended-B Z stroke"},
      {0x0219, "Latin Extended-B s comma"},
      {0x03A9, "Greek Omega"},
      {0x03AD, "Greek epsilon tonos"},
      {0x0416, "Cyrillic Zhe"},
      {0x044F, "Cyrillic ya"},
      {0x0491, "Cyrillic ghe upturn"},
      {0x2026, "ellipsis"},
      {0x2013, "en dash"},
  };
  // Glyph index 0 is the font's missing-glyph entry, so any other index means the letter is
  // present.
  for (const Letter& l : letters)
    EXPECT_NE(stbtt_FindGlyphIndex(&font, l.code), 0) << l.what << " U+" << std::hex << l.code;
}

}  // namespace
