// The table of bad authored files: each is refused when its scene loads,
// headless too, with exit 2 and one line naming the file, and nothing in the
// run's folder changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/run_binary.h"

namespace {

using namespace hl::testing;

// Gives a test its own copy of the authored assets, so that a case can overwrite a file there
// without touching the source tree.
struct BadAssets : BinaryRun {
  void SetUp() override {
    // With an empty dir, dir / "assets" would be plain "assets" and the copy would land in the
    // working directory.
    ASSERT_FALSE(dir.empty());
    fs::copy(HOOKLINE_SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
    // A data folder as a player has it: preferences and owned skins exist.
    ASSERT_EQ(Run({"--headless", "--seconds", "0.1", "--data-dir", "data"}).code, 0);
  }
};

// All cases share one copy of the assets, so each damages a single file, runs the game and puts
// the file back.
TEST_F(BadAssets, AreRefusedWhenTheSceneLoadsWithOneLine) {
  // The brackets balance, 200000 opened and 200000 closed, so only the depth is at fault and not
  // the syntax.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  struct Case {
    const char* name;
    const char* file;
    // Replaces the whole file. In the repeats case four nested levels of 256 ask for 256^4 =
    // 4294967296 copies from a very short text.
    std::string text;
    int scene;
    // A fragment that may stand anywhere in the error output, so some cases give only part of the
    // message.
    const char* want;
  } cases[] = {
      {"nesting that would overflow the stack", "ui/results_row.json", deep, 1,
       "assets/ui/results_row.json is nested deeper than 64 levels"},
      {"a number beyond a double", "arena.json", R"({"solids": [], "wander": [1e999]})", 1,
       "assets/arena.json holds a number too large"},
      {"a panel too large to draw", "ui/hud.json", R"({"name": "Hud", "size": [1e10, 1e10]})", 1,
       "assets/ui/hud.json:  (Hud): \"size\" must be [x, y], each from 0 to 100000"},
      {"an int past 2^31", "ui/pause.json",
       R"({"name": "Pause", "canvas": {"sortOrder": 2147483648}})", 1, "\"sortOrder\" must be"},
      {"repeats that multiply to billions", "ui/menu_main.json",
       R"({"name":"A","repeat":256,"children":[{"name":"B","repeat":256,"children":[{"name":"C","repeat":256,"children":[{"name":"D","repeat":256}]}]}]})",
       0, "repeats nested in repeats make more than 1024 copies"},
      {"a damaged ad card, found before the match plays", "ui/ad_card.json",
       R"({"name": "AdCard", "size": [1, 2, 3]})", 1, "assets/ui/ad_card.json"},
      {"an ad card without its parts", "ui/ad_card.json", R"({"name": "AdCard"})", 0,
       "assets/ui/ad_card.json needs AdBody and AdCountdown labels and an AdClose button"},
      {"a results row that cannot be built", "ui/results_row.json",
       R"({"name": "Row", "text": {"fontSize": 0}})", 1, "\"fontSize\" must be from 1 to 512"},
      {"a shop button that cannot be built", "ui/menu_shop.json",
       R"({"panel": {"name": "Shop"}, "button": {"name": "SkinButton", "text": {"fontSize": 0}}})",
       0, "assets/ui/menu_shop.json:"},
      {"a huge number in the settings", "settings.json", R"({"ad.loadSeconds": 1e999})", 0,
       "assets/settings.json holds a number too large"},
      {"a price beyond a double", "shop/hook_skins.json", R"({"skins": [{"Cost": 1e400}]})", 0,
       "assets/shop/hook_skins.json holds a number too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = ReadAll(dir / "assets" / c.file);
    Write(fs::path("assets") / c.file, c.text);
    // Taken after the bad file is written, so that the damage itself does not count as a change.
    auto before = Snapshot(dir);
    Outcome r = Run({"--headless", "--seconds", "600", "--scene", std::to_string(c.scene),
                     "--data-dir", "data"},
                    {"HOOKLINE_ASSETS=" + (dir / "assets").string()});
    // These checks are EXPECT, not ASSERT: a failing case must still reach the restore below and
    // let the later ones run.
    EXPECT_EQ(r.code, 2) << r.err;
    // Counts line ends, so a message without its final newline fails just as a second line does.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.want), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(dir), before) << "a refused run changed a file";
    // Without this the next case would start with two bad files, and the run could be refused for
    // the wrong one.
    Write(fs::path("assets") / c.file, original);
  }
}

}  // namespace
