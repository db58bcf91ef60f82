// The menu scene as a player meets it: name, team sizes, match options,
// settings and music, Play, the community page, and its authored layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "fixtures/menu_fixture.h"
#include "game/menu/menu_controller.h"
#include "game/menu/pref_keys.h"
#include "game/menu/setting_controller.h"
#include "game/menu/toggle_setting_controller.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

using MenuTest = MenuFixture;

TEST_F(MenuTest, SetUpShowsTheStoredNameAndGoldAndResetsBothTeams) {
  // Preferences go in before Start, because the menu reads them while it sets itself up. The team
  // sizes are made non-zero so that the reset can be seen.
  engine.prefs().SetString(pref::kName, "Ada");
  engine.prefs().SetFloat(pref::kGold, 250);
  engine.prefs().SetInt(pref::kRedTeamCount, 3);
  engine.prefs().SetInt(pref::kBlueTeamCount, 5);
  Start();
  EXPECT_EQ(Get<InputField>("Name").text(), "Ada");
  EXPECT_EQ(Label("NameTeam"), "Ada");
  auto& menu = Get<MenuController>("MenuController");
  ASSERT_GE(menu.GoldText.size(), 2u) << "every gold label is bound";
  for (auto& label : menu.GoldText) EXPECT_EQ(label->text, "250");
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine.prefs().GetInt(pref::kRedTeamCount, -1), 0);
  EXPECT_EQ(engine.prefs().GetInt(pref::kBlueTeamCount, -1), 0);
  for (auto& slot : menu.RedBots) EXPECT_FALSE(slot->activeSelf());

  // The M key: 100000 on every label, whatever the balance was.
  engine.input.SetKey(Key::M, true);
  Frames(1);
  // Let go after the one frame, so the key is not still down for anything that follows.
  engine.input.SetKey(Key::M, false);
  EXPECT_EQ(engine.prefs().GetFloat(pref::kGold, 0), 100000);
  for (auto& label : menu.GoldText) EXPECT_EQ(label->text, "100000");
}

TEST_F(MenuTest, TheNameIsStoredEveryFrameAndAnEmptyOneShowsNothing) {
  Start();
  auto& name = Get<InputField>("Name");
  EXPECT_EQ(name.text(), "Name") << "the default before anything is stored";
  name.SetText("Grace");
  Frames(1);
  EXPECT_EQ(engine.prefs().GetString(pref::kName, ""), "Grace");
  EXPECT_EQ(Label("NameTeam"), "Grace");
  name.SetText("");
  Frames(1);
  // The fallback "x" shows that the empty name was really stored: a missing key would give "x".
  EXPECT_EQ(engine.prefs().GetString(pref::kName, "x"), "");
  EXPECT_EQ(Label("NameTeam"), "");
  // Letters typed into the name are not shortcuts.
  name.SetFocused(true);
  engine.input.SetKey(Key::M, true);
  Frames(1);
  // With no field focused the same key would have stored 100000, as the set-up test shows.
  EXPECT_EQ(engine.prefs().GetFloat(pref::kGold, 0), 0);
}

TEST_F(MenuTest, BotCountsStayWithinTheSlotsAndAreStoredOnEveryPress) {
  Start();
  auto& menu = Get<MenuController>("MenuController");
  // Asserted first, because the slots are indexed below.
  ASSERT_EQ(menu.RedBots.size(), 4u);
  ASSERT_EQ(menu.BlueBots.size(), 5u);
  // Presses five and six still reach the button, so Click returns true, but the count stops at the
  // four slots.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Click("RedAdd"));
  EXPECT_EQ(menu.RedBotsCount, 4);
  EXPECT_EQ(engine.prefs().GetInt(pref::kRedTeamCount, 0), 4);
  for (auto& slot : menu.RedBots) EXPECT_TRUE(slot->activeSelf());
  Click("RedRemove");
  EXPECT_EQ(engine.prefs().GetInt(pref::kRedTeamCount, 0), 3);
  // The slots fill from the front and empty from the back: with three bots, slots 0 to 2 show and
  // slot 3 is dark.
  EXPECT_FALSE(menu.RedBots[3]->activeSelf());
  EXPECT_TRUE(menu.RedBots[2]->activeSelf());

  // Removing from an empty team must leave 0, not go negative.
  for (int i = 0; i < 2; ++i) Click("BlueRemove");
  EXPECT_EQ(menu.BlueBotsCount, 0);
  EXPECT_EQ(engine.prefs().GetInt(pref::kBlueTeamCount, -1), 0);
  for (int i = 0; i < 9; ++i) Click("BlueAdd");
  EXPECT_EQ(engine.prefs().GetInt(pref::kBlueTeamCount, 0), 5);

  // Steps other than one still land between 0 and the slots.
  menu.AddAndDeletBlueBots(-7);
  // 5 - 7 would be -2 and is held at 0.
  EXPECT_EQ(menu.BlueBotsCount, 0);
  // From 4 the steps give 3, then 6 held at 4, then 7 held at 4 again.
  menu.AddAndDeletRedBots(-1);
  menu.AddAndDeletRedBots(3);
  menu.AddAndDeletRedBots(3);
  EXPECT_EQ(menu.RedBotsCount, 4);
  EXPECT_EQ(engine.prefs().GetInt(pref::kRedTeamCount, 0), 4);
}

TEST_F(MenuTest, OptionTogglesKeepAtMostOneOnAndPlayStoresTheFirstOn) {
  Start();
  auto& options = Get<ToggleSettingController>("AllToggles");
  const std::vector<std::string> order = {"Time120", "Time180", "Time300",
                                          "Kill5",   "Kill10",  "Kill20"};
  // The order matters because Play takes the first toggle that is on. The size is asserted before
  // the list is indexed.
  ASSERT_EQ(options.AllToggles.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(options.AllToggles[i]->gameObject().name, order[i]);
  // Reads the live toggles at each call, so it can be used again after every change below.
  auto onCount = [&] {
    return std::count_if(options.AllToggles.begin(), options.AllToggles.end(),
                         [](const Ref<Toggle>& t) { return t->isOn(); });
  };
  EXPECT_TRUE(Get<Toggle>("Kill10").isOn()) << "kill limit 10 as authored";
  EXPECT_EQ(onCount(), 1);
  Click("Time180");
  // The group turned Kill10 off when Time180 went on, so the count stays at one.
  EXPECT_EQ(onCount(), 1);
  EXPECT_TRUE(Get<Toggle>("Time180").isOn());

  // Examined in order: with two on (set from code), the first one counts.
  engine.prefs().SetInt(pref::kMaxCount, 7);
  // Time120 is still in the group, so it replaces Time180. Kill5 is taken out of the group before
  // it is set, which leaves exactly these two on.
  Get<Toggle>("Time120").SetIsOn(true);
  Get<Toggle>("Kill5").group = nullptr;  // outside the group, so both stay on
  Get<Toggle>("Kill5").SetIsOn(true);
  ASSERT_EQ(onCount(), 2);
  // Time120 stands before Kill5 in the list, so its values are stored: time mode with 120 s. Had
  // Kill5 been taken, MaxCount would no longer be the 7 set above.
  ASSERT_TRUE(options.StartSettinGame());
  EXPECT_EQ(engine.prefs().GetInt(pref::kGameTime, 0), 1);
  EXPECT_EQ(engine.prefs().GetInt(pref::kGameKill, -1), 0);
  EXPECT_EQ(engine.prefs().GetFloat(pref::kTimerGame, 0), 120);
  EXPECT_EQ(engine.prefs().GetInt(pref::kMaxCount, 0), 7) << "a time limit leaves MaxCount";
}

TEST_F(MenuTest, PlayWithoutAnOptionPulsesTheSettingsAndWithOneLoadsTheMatch) {
  Start();
  // The press on the option that is on turns it off, so none is on.
  Click("Kill10");
  // Unlike the sound pair, this group allows none of its toggles to be on, which is the state Play
  // has to refuse.
  EXPECT_FALSE(Get<Toggle>("Kill10").isOn());
  Transform& container = Object("ContainerSetting").transform();
  EXPECT_FLOAT_EQ(container.localScale().x, MenuController::kRestScale);
  EXPECT_TRUE(Click("PlayGameBots"));
  float peak = 0;
  // The scale rises and falls back, so the highest value is tracked frame by frame over half a
  // second. A frame may miss the exact top, hence the looser tolerance for the peak than for the
  // rest scale.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    peak = std::max(peak, container.localScale().x);
  }
  EXPECT_NEAR(peak, MenuController::kRefuseScale, 0.02f);
  EXPECT_NEAR(container.localScale().x, MenuController::kRestScale, 1e-4);
  EXPECT_EQ(engine.scene().index(), 0);
  // A refused Play leaves the match options unwritten.
  EXPECT_FALSE(engine.prefs().HasKey(pref::kGameKill));

  Click("Kill20");
  Click("RedAdd");
  // A kill limit is refused without an opponent, so one blue bot is added before Play.
  Click("BlueAdd");
  Click("PlayGameBots");
  Frames(1);
  EXPECT_EQ(engine.scene().index(), 1);
  EXPECT_EQ(engine.prefs().GetInt(pref::kGameTime, -1), 0);
  EXPECT_EQ(engine.prefs().GetInt(pref::kGameKill, 0), 1);
  EXPECT_EQ(engine.prefs().GetInt(pref::kMaxCount, 0), 20);
  // The timer is written as 0 for a kill limit; the fallback of -1 would show up if it were left
  // out.
  EXPECT_EQ(engine.prefs().GetFloat(pref::kTimerGame, -1), 0);
  EXPECT_EQ(engine.prefs().GetInt(pref::kRedTeamCount, 0), 1);

  // Back in the menu the chosen team sizes are forgotten.
  engine.LoadScene(0);
  // Gives the reloaded menu frames to set itself up, which is when it resets the team sizes.
  Frames(2);
  EXPECT_EQ(engine.prefs().GetInt(pref::kRedTeamCount, -1), 0);
}

TEST_F(MenuTest, PlayRefusesAKillLimitWithNobodyAgainstYouAndSaysWhy) {
  Start();
  GameObject& line = Object("PlayRefusal");
  EXPECT_FALSE(line.activeSelf());
  // The menu's defaults: 10 kills and no bots.
  Click("RedAdd");
  // The red bot is on the player's own side and does not count as an enemy. The press itself goes
  // through, so Click returns true; the refusal comes from the menu.
  EXPECT_TRUE(Click("PlayGameBots"));
  Frames(2);
  EXPECT_EQ(engine.scene().index(), 0);
  EXPECT_FALSE(engine.prefs().HasKey(pref::kGameKill)) << "nothing stored for a refused match";
  EXPECT_TRUE(line.activeSelf());
  EXPECT_EQ(Label("PlayRefusal"), MenuController::kNoEnemyLine);
  EXPECT_FLOAT_EQ(Object("ContainerSetting").transform().localScale().x, MenuController::kRestScale)
      << "the option is fine: the settings do not pulse";
  // The shown time turned into frames at 60 a second, and one more so that rounding does not leave
  // the line up. Two frames have already passed since the press.
  Frames(static_cast<int>(MenuController::kRefusalShownSeconds * 60) + 1);
  EXPECT_FALSE(line.activeSelf());

  // No option at all: the pulse and a line in words.
  Click("Kill10");
  // Neither an option nor an enemy is there now, and the line about the option is the one shown.
  Click("PlayGameBots");
  Frames(1);
  EXPECT_EQ(Label("PlayRefusal"), MenuController::kNoOptionLine);

  // A time limit needs nobody: it starts as before.
  Click("Time120");
  Click("PlayGameBots");
  Frames(1);
  // The blue side is still empty, so only the change from a kill limit to a time limit lets this
  // Play through.
  EXPECT_EQ(engine.scene().index(), 1);
}

TEST_F(MenuTest, BackClosesTheShopThenTheNameFieldThenQuits) {
  Start();
  // Back acts on the change from up to down. Each step therefore holds the key for a frame and
  // lets it go before the next, or the later presses would not count.
  auto back = [&] {
    engine.input.SetKey(Key::Escape, true);
    Frames(1);
  };
  auto letGo = [&] {
    engine.input.SetKey(Key::Escape, false);
    Frames(1);
  };
  OpenShop();
  GameObject& shop = Object("ShopPanel");
  ASSERT_TRUE(shop.activeSelf());
  back();
  EXPECT_FALSE(shop.activeSelf());
  Frames(10);  // still held: held is not another press
  EXPECT_FALSE(engine.quitRequested());
  letGo();

  auto& name = Get<InputField>("Name");
  name.SetFocused(true);
  back();
  // The press is used up by leaving the field, so the same press must not also quit.
  EXPECT_FALSE(name.focused());
  EXPECT_FALSE(engine.quitRequested());
  letGo();

  back();
  EXPECT_TRUE(engine.quitRequested()) << "on the bare menu back quits at once";
}

TEST_F(MenuTest, SettingsStartFromStoredValuesAndTheMusicFollowsThem) {
  Start();
  auto& settings = Get<SettingController>("ContainerSetting");
  auto& music = Get<AudioSource>("MenuMusic");
  auto& slider = Get<Slider>("SoundSlider");
  // Nothing is stored yet, so these are the defaults: volume 0.5, sound on, joystick aiming.
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  EXPECT_TRUE(Get<Toggle>("SoundOn").isOn());
  EXPECT_TRUE(Get<Toggle>("JoystickAim").isOn());
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FLOAT_EQ(music.volume(), 0.5f) << "the volume follows the slider from the first frame";

  slider.SetValue(0.8f);
  // The slider's value reaches the music and the preferences in the next frame, not in SetValue
  // itself.
  Frames(1);
  EXPECT_FLOAT_EQ(music.volume(), 0.8f);
  EXPECT_FLOAT_EQ(engine.prefs().GetFloat(pref::kSoundValue, 0), 0.8f);

  Click("SoundOff");
  EXPECT_FALSE(Get<Toggle>("SoundOn").isOn()) << "the pair keeps exactly one on";
  // No frame is run in between: the toggle stops the music at once.
  EXPECT_FALSE(music.isPlaying());
  EXPECT_EQ(engine.prefs().GetInt(pref::kSoundActive, 1), 0);
  Click("SoundOff");
  EXPECT_TRUE(Get<Toggle>("SoundOff").isOn()) << "pressing the one on keeps it on";
  slider.SetValue(0.2f);
  Frames(1);
  // The source keeps its last volume of 0.8 while sound is off. The new 0.2 goes to the
  // preferences and is applied when sound comes back on.
  EXPECT_FLOAT_EQ(music.volume(), 0.8f) << "no volume while sound is off";
  EXPECT_FLOAT_EQ(engine.prefs().GetFloat(pref::kSoundValue, 0), 0.2f) << "but it is stored";
  Click("SoundOn");
  Frames(1);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FLOAT_EQ(music.volume(), 0.2f);

  Click("JoystickButton");
  EXPECT_EQ(engine.prefs().GetInt(pref::kJoystickActive, 1), 0);
  EXPECT_EQ(settings.ActiveJoystick, 0);

  // The next visit starts from what was stored.
  Click("SoundOff");
  slider.SetValue(0.3f);
  Frames(1);
  engine.LoadScene(0);
  Frames(2);
  // Looked up again after the load, because the references taken above belong to the scene that
  // was left.
  EXPECT_FLOAT_EQ(Get<Slider>("SoundSlider").value(), 0.3f);
  EXPECT_TRUE(Get<Toggle>("SoundOff").isOn());
  EXPECT_TRUE(Get<Toggle>("JoystickButton").isOn());
  EXPECT_FALSE(Get<AudioSource>("MenuMusic").isPlaying());
}

TEST_F(MenuTest, TheCommunityButtonOpensTheSetAddressOrSaysThereIsNone) {
  Start();
  // Start may have logged lines of its own, so the test counts from here and expects exactly one
  // more.
  const size_t logged = engine.logLines().size();
  Click("VkGroup");
  EXPECT_TRUE(urls.opened.empty());
  ASSERT_EQ(engine.logLines().size(), logged + 1);
  EXPECT_NE(engine.logLines().back().find("communityUrl"), std::string::npos);
  // Set after the menu has started and still used by the next click, so the address is read at the
  // press and not kept from set-up.
  engine.settings.Set("communityUrl", "https://example.org/hookline");
  Click("VkGroup");
  EXPECT_EQ(urls.opened, (std::vector<std::string>{"https://example.org/hookline"}));
}

TEST_F(MenuTest, MyltiplayerImagePulsesBetweenItsAlphaAndFourTenths) {
  Start();
  auto& image = Get<Image>("MyltiplayerImage");
  // Starting from the opposite ends lets the first frame replace both values. The 150 frames, 2.5
  // s at 60 a second, must cover a full swing for both limits to be met.
  float low = 1, high = 0;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    low = std::min(low, image.alpha());
    high = std::max(high, image.alpha());
  }
  EXPECT_NEAR(low, MenuController::kPulseAlpha, 0.02f);
  EXPECT_NEAR(high, 1.0f, 0.02f);
}

// Every authored control answers a tap on its middle (nothing covers it),
// and while the shop is open it covers the menu.
TEST_F(MenuTest, EveryControlCanBeTappedAndTheShopCoversTheMenu) {
  Start();
  // Goes through the pointer instead of Click, so whatever lies on top at that point receives the
  // tap. A press needs one frame held and one frame released.
  auto tap = [&](const char* name) {
    Vec2 at = Get<RectTransform>(name).rect().center();
    engine.input.SetPointer(at);
    engine.input.SetPointerHeld(true);
    Frames(1);
    engine.input.SetPointerHeld(false);
    Frames(1);
  };
  for (const char* name : {"RedAdd", "RedRemove", "BlueAdd", "BlueRemove", "VkGroup", "OpenShop"}) {
    SCOPED_TRACE(name);
    const int before = Get<Button>(name).presses();
    tap(name);
    EXPECT_EQ(Get<Button>(name).presses(), before + 1);
    // An open shop covers the menu, so it is closed again to leave the controls below within
    // reach.
    if (std::string_view(name) == "OpenShop") Click("ShopClose");
    Frames(1);
  }
  // None of these is on when its turn comes. That matters for the match options, where a tap on
  // the one that is on would turn it off.
  for (const char* name : {"Time120", "Time300", "Kill5", "Kill20", "SoundOff", "JoystickButton"}) {
    SCOPED_TRACE(name);
    tap(name);
    EXPECT_TRUE(Get<Toggle>(name).isOn());
  }
  Vec2 left = Get<RectTransform>("SoundSlider").rect().min;
  // One unit inside the left edge, so the point still hits the slider while its value falls from
  // 0.5 to nearly 0.
  engine.input.SetPointer({left.x + 1, Get<RectTransform>("SoundSlider").rect().center().y});
  engine.input.SetPointerHeld(true);
  Frames(1);
  engine.input.SetPointerHeld(false);
  EXPECT_LT(Get<Slider>("SoundSlider").value(), 0.05f);

  tap("OpenShop");
  ASSERT_TRUE(Object("ShopPanel").activeSelf());
  const int under = Get<Button>("RedAdd").presses();
  // The same tap raised this button's count earlier in the test, so an unchanged count now comes
  // from the open shop.
  tap("RedAdd");
  EXPECT_EQ(Get<Button>("RedAdd").presses(), under) << "the shop lies over the menu";
  const int skin = Get<Button>("HookSkin0").presses();
  // Shows that taps do arrive while the shop is open, so the one before was stopped by the cover
  // and not lost.
  tap("HookSkin0");
  EXPECT_EQ(Get<Button>("HookSkin0").presses(), skin + 1);
  tap("ShopClose");
  EXPECT_FALSE(Object("ShopPanel").activeSelf());
}

// A panel whose names do not match what the components need stops the run
// with one line naming every one of them.
TEST_F(MenuTest, MisspeltNamesAreReportedAtOnceInOneLine) {
  const fs::path copy = dir / "assets";
  fs::copy(assets::Root(), copy, fs::copy_options::recursive);
  auto rename = [&](const char* file, const std::string& from, const std::string& to) {
    std::ifstream in(copy / "ui" / file);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The quotes and key make the match exact: looking for RedAdd cannot hit a longer name that
    // merely contains it.
    const size_t at = text.find("\"name\": \"" + from + "\"");
    ASSERT_NE(at, std::string::npos) << from;
    // The 10 is the length of the key, colon, space and quotes around the name, so for NameTeam 8
    // + 10 = 18 characters are replaced.
    text.replace(at, from.size() + 10, "\"name\": \"" + to + "\"");
    std::ofstream(copy / "ui" / file) << text;
  };
  // Three wrong names in two files, so the report has to gather them all instead of stopping at
  // the first.
  rename("menu_main.json", "NameTeam", "NameTeem");
  rename("menu_main.json", "RedAdd", "RedPlus");
  rename("menu_settings.json", "SoundSlider", "Volume");
  assets::SetRoot(copy);
  engine.LoadScene(0);
  // The root is shared by the whole process, so it is put back right after the load, before the
  // checks.
  assets::SetRoot({});
  const std::string& line = engine.setupError();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // These are the names the components ask for. None of the replacements contains one of them, so
  // a match cannot come from the misspelt text.
  for (const char* name : {"NameTeam", "RedAdd", "SoundSlider"})
    EXPECT_NE(line.find(name), std::string::npos) << line;
}

}  // namespace
}  // namespace hl
