// Nothing readable lies under the banner: on every screen a player meets
// (the menu, the shop, the match's HUD, its pause panel and its results),
// no shown label's box reaches into the 320x50 strip at the bottom centre,
// at the reference canvas and at a wider and a taller one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "game/match/game_controller.h"
#include "game/match/pause_menu.h"
#include "scenes/scenes.h"

namespace hl {
namespace {

constexpr Vec2 kBanner{320, 50};

// Every shown label whose box meets the banner's strip, by name.
std::vector<std::string> LabelsUnderTheBanner(Scene& scene) {
  const Vec2 canvas = ui::CanvasSize();
  const Rect strip{{(canvas.x - kBanner.x) / 2, 0}, {(canvas.x + kBanner.x) / 2, kBanner.y}};
  std::vector<std::string> found;
  for (Canvas* c : ui::ScreenCanvases(scene)) {
    std::vector<Component*> order;
    ui::DrawOrder(*c, order);
    for (Component* comp : order) {
      auto* t = dynamic_cast<Text*>(comp);
      if (!t || t->text.empty() || t->alpha() <= 0 || !t->isActiveAndEnabled()) continue;
      if (t->gameObject().name.rfind("AdBanner", 0) == 0) continue;  // the banner's own
      auto* rt = t->GetComponent<RectTransform>();
      if (rt && rt->rect().Overlaps(strip)) found.push_back(t->gameObject().name);
    }
  }
  return found;
}

struct Screens : ::testing::TestWithParam<Vec2> {
  Engine engine{1};
  void SetUp() override {
    ASSERT_TRUE(assets::LoadSettings(engine.settings));
    ui::SetCanvasSize(GetParam());
    ui::Install(engine);
    RegisterScenes(engine);
  }
  void TearDown() override { ui::SetCanvasSize(ui::kReferenceSize); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1 / 60.0f);
  }
  void Load(int scene) {
    engine.LoadScene(scene);
    Frames(2);
    ASSERT_EQ(engine.setupError(), "");
  }
};

TEST_P(Screens, TheMenuAndTheShopKeepClearOfTheBanner) {
  Load(0);
  EXPECT_EQ(LabelsUnderTheBanner(engine.scene()), std::vector<std::string>{}) << "menu";
  ASSERT_TRUE(ui::Click(engine.scene(), "OpenShop"));
  Frames(2);
  EXPECT_EQ(LabelsUnderTheBanner(engine.scene()), std::vector<std::string>{}) << "shop";
}

TEST_P(Screens, TheMatchPauseAndResultsKeepClearOfTheBanner) {
  engine.prefs().SetInt("BlueTeamCount", 5);
  engine.prefs().SetInt("RedTeamCount", 4);
  Load(1);
  Frames(240);  // past the countdown, the team icons bound
  EXPECT_EQ(LabelsUnderTheBanner(engine.scene()), std::vector<std::string>{}) << "match";
  PauseMenu* pause = engine.FindObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  pause->Pause();
  Frames(1);
  EXPECT_EQ(LabelsUnderTheBanner(engine.scene()), std::vector<std::string>{}) << "pause";
  pause->Resume();
  GameController::Instance()->FinishGame();
  Frames(2);
  EXPECT_EQ(LabelsUnderTheBanner(engine.scene()), std::vector<std::string>{}) << "results";
}

INSTANTIATE_TEST_SUITE_P(Canvases, Screens,
                         ::testing::Values(ui::kReferenceSize, Vec2{1600, 720}, Vec2{1280, 960}));

}  // namespace
}  // namespace hl
