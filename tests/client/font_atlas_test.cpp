// The font atlas rasterises at the sizes asked for and holds the letters
// drawn: asks are met at the next rebuild, and nothing is rebuilt when
// nothing new was asked. A label in a fixed box keeps to it.
#include "client/font_atlas.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/frame_renderer.h"
#include "client/sprite_set.h"
#include "client/ui_painter.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace hl {
namespace {

TEST(FontAtlas, SizesAreBucketedExactlyWhenSmallAndInTenthsAboveThirtyTwo) {
  struct Case {
    float px;
    int bucket;
  };
  const Case cases[] = {{0, 1},   {-3, 1},  {9.3f, 9}, {9.6f, 10}, {17, 17},
                        {32, 32}, {35, 35}, {36, 35},  {48, 47},   {1e6f, 256}};
  for (const Case& c : cases) EXPECT_EQ(FontAtlas::Bucket(c.px), c.bucket) << c.px;
}

struct FontAtlasBuild : ::testing::Test {
  void SetUp() override {
    ImGui::CreateContext();
    unsetenv("HOOKLINE_FONT");
    ASSERT_TRUE(atlas.Load(FrameRenderer::FontPath()));
  }
  void TearDown() override { ImGui::DestroyContext(); }
  FontAtlas atlas;
};

TEST_F(FontAtlasBuild, AskedSizesAndLettersArrivedAtTheNextRebuild) {
  ImFont* before = atlas.Get(11);
  ASSERT_NE(before, nullptr);
  EXPECT_NE(before->FontSize, 11) << "not baked yet: the nearest stands in";
  atlas.Need("Ωμέγα Жук");
  EXPECT_TRUE(atlas.Rebuild(1));
  ImFont* small = atlas.Get(11);
  EXPECT_FLOAT_EQ(small->FontSize, 11);
  EXPECT_NE(small->FindGlyphNoFallback(0x0416), nullptr) << "Cyrillic Zhe";
  EXPECT_NE(small->FindGlyphNoFallback(0x03A9), nullptr) << "Greek Omega";
  EXPECT_NE(small->FindGlyphNoFallback(0x2026), nullptr) << "the ellipsis";
  EXPECT_EQ(small->FindGlyphNoFallback(0x0141), nullptr) << "only letters drawn are baked";
  // The same asks again, and broken UTF-8 (a surrogate, a cut-short letter),
  // which is drawn as the always-baked U+FFFD: nothing to do.
  atlas.Get(11);
  atlas.Need("Жук\xed\xa0\x80\xd0");
  EXPECT_FALSE(atlas.Rebuild(1));
  // A new scale drops the sizes no longer asked for.
  atlas.Get(20);
  EXPECT_TRUE(atlas.Rebuild(2));
  EXPECT_FLOAT_EQ(atlas.Get(20)->FontSize, 20);
  EXPECT_GT(atlas.Get(11)->FontSize, 15) << "11 px is no longer baked";
}

// A 200x30 box at the middle of a 1280x720 screen, its label drawn.
struct Drawn {
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  int vertices = 0;
};
Drawn DrawInBox(FontAtlas& atlas, const std::string& label, float fontSize) {
  Engine engine{1};
  engine.RegisterScene(0, [&](Scene& s) {
    GameObject& ui = s.CreateObject("Canvas");
    ui.AddComponent<Canvas>();
    GameObject& box = s.CreateObject("Box", &ui.transform());
    box.AddComponent<RectTransform>().size = {200, 30};
    auto& t = box.AddComponent<Text>();
    t.text = label;
    t.fontSize = fontSize;
  });
  engine.LoadScene(0);
  SpriteSet sprites(SpriteSet::DefaultAssetsDir());
  UiPainter painter(sprites, &atlas, nullptr);
  Drawn d;
  for (int frame = 0; frame < 2; ++frame) {  // the second with the sizes the first asked for
    atlas.Rebuild(1);
    ImGui::GetIO().DisplaySize = {1280, 720};
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    painter.DrawScreen(dl, engine.scene(), {1280, 720}, 1, 0);
    d = {};
    for (const ImDrawVert& v : dl.VtxBuffer) {
      d.minX = std::min(d.minX, v.pos.x), d.maxX = std::max(d.maxX, v.pos.x);
      d.minY = std::min(d.minY, v.pos.y), d.maxY = std::max(d.maxY, v.pos.y);
      ++d.vertices;
    }
    ImGui::EndFrame();
  }
  return d;
}

TEST_F(FontAtlasBuild, ALabelTooLongForItsBoxEndsInAnEllipsisInsideIt) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"words", "Bartholomew Maximilian Longname the Third of Somewhere"},
      {"one long word", std::string(300, 'W')},
      {"a name of 100 kB", std::string(100 * 1024, 'x')},
      {"Cyrillic", "Жуковский Бартоломей Максимилианович"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawn d = DrawInBox(atlas, c.text, 20);
    ASSERT_GT(d.vertices, 0);
    EXPECT_GE(d.minX, 540 - 1);
    EXPECT_LE(d.maxX, 740 + 1);
    EXPECT_GE(d.minY, 345 - 4);
    EXPECT_LE(d.maxY, 375 + 4);
    EXPECT_NE(atlas.Get(20)->FindGlyphNoFallback(0x2026), nullptr);
  }
  // A label that fits is drawn whole: fewer vertices than the cut one would
  // not tell, so its width is checked against the box instead.
  const Drawn fits = DrawInBox(atlas, "Ada", 20);
  EXPECT_LT(fits.maxX - fits.minX, 60);
}

}  // namespace
}  // namespace hl
