// The match HUD at every window shape: each piece inside the screen, and no
// two pieces on top of each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "fixtures/match_fixture.h"

namespace hl {
namespace {

TEST(HudLayout, EveryPieceKeepsToTheScreenAndToItsOwnPlace) {
  fixture::AuthoredMatch m;
  m.Teams(4, 5);
  ASSERT_TRUE(m.Load());
  Engine& engine = m.engine;
  // The canvas of 1280x720, 2400x1080, 1024x768, 1080x2400 and 540x960
  // windows: the reference canvas widened or heightened to the window.
  const Vec2 canvases[] = {{1280, 720}, {1600, 720}, {1280, 960}, {1280, 2844.4f}, {1280, 2275.6f}};
  const char* pieces[] = {"LevelBadge",   "BarLevelsBack",      "GoldIcon",  "GoldText",
                          "AnimGoldText", "RedTeamImageIcon",   "TopBar",    "BlueTeamImageIcon",
                          "PauseButton",  "ContainerCloseShop", "Joystick_2"};
  for (Vec2 size : canvases) {
    ui::SetCanvasSize(size);
    SCOPED_TRACE("canvas " + std::to_string(size.x) + "x" + std::to_string(size.y));
    std::vector<std::pair<std::string, Rect>> boxes;
    for (const char* name : pieces) {
      GameObject* o = engine.scene().Find(name);
      ASSERT_NE(o, nullptr) << name;
      auto* rt = o->GetComponent<RectTransform>();
      ASSERT_NE(rt, nullptr) << name;
      const Rect r = rt->rect();
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= size.x && r.max.y <= size.y)
          << name << " leaves the screen";
      for (const auto& [other, box] : boxes)
        EXPECT_FALSE(r.Overlaps(box)) << name << " lies on " << other;
      boxes.emplace_back(name, r);
    }
  }
  ui::SetCanvasSize(ui::kReferenceSize);
}

}  // namespace
}  // namespace hl
