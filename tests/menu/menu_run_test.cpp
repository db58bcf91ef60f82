// Whole runs of the built program through the menu: what a player types and
// presses reaches the match through the stored preferences, and what the
// shop sells is remembered by the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/run_binary.h"

namespace {

using hl::testing::Json;
using hl::testing::Outcome;
using hl::testing::ReadAll;
using hl::testing::ReadLines;
namespace fs = std::filesystem;

// The first component of this type, on any object.
const Json* OfType(const Json& dump, const std::string& type) {
  // The search follows the order of the dump and includes inactive objects. The pointer leads into
  // the dump, which must outlive it; null means that no object has such a component.
  for (const Json& o : dump["objects"])
    for (const Json& c : o["components"])
      if (c["type"] == type) return &c;
  return nullptr;
}

// Both the object's name and the component's type must match. An object of the right name without
// the component does not end the search, so a later one of the same name can still be found.
const Json* Component(const Json& dump, const std::string& object, const std::string& type) {
  for (const Json& o : dump["objects"])
    if (o["name"] == object)
      for (const Json& c : o["components"])
        if (c["type"] == type) return &c;
  return nullptr;
}

struct MenuRunTest : hl::testing::BinaryRun {
  void Script(const char* name, const std::string& text) { Write(name, text); }

  // Runs the game headless in the test folder with a data folder there.
  Outcome Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    // The fixed options go in front of the test's own. The data folder is the same for each run
    // within a test, so a second Run acts as a restart that finds what the first one stored.
    args.insert(args.begin(), {"--headless", "--data-dir", "data"});
    return BinaryRun::Run(std::move(args), std::move(env));
  }
  fs::path Ownership() const { return dir / "data" / "SaveButtonHook.json"; }
};

// The name field at the 1280x720 reference, as menu_main.json places it.
constexpr const char* kTypeAName =
    "0.05 pointer down 200 563\n"
    "0.07 pointer up\n"
    "0.10 backspace 4\n"
    "0.12 text Ada\n";

TEST_F(MenuRunTest, ANameBotsAndAKillLimitChosenInTheMenuReachTheMatch) {
  // The field starts with the four letters "Name", so the script takes away four characters before
  // it types "Ada". The clicks follow in time order, with Play last at 0.40 s.
  Script("play.txt", std::string(kTypeAName) +
                         "0.20 click RedAdd\n"
                         "0.22 click RedAdd\n"
                         "0.24 click BlueAdd\n"
                         "0.26 click BlueAdd\n"
                         "0.28 click BlueAdd\n"
                         "0.30 click Kill20\n"
                         "0.32 click JoystickButton\n"
                         "0.34 click SoundOff\n"
                         "0.40 click PlayGameBots\n");
  // 0.35 s lies after the last choice (0.34) and before Play (0.40), so the first line shows the
  // menu with everything chosen. The line at 1 s shows the match.
  Outcome r = Run({"--scene", "0", "--input", "play.txt", "--seconds", "1", "--dump", "d.jsonl",
                   "--dump-at", "0.35,1"});
  ASSERT_EQ(r.code, 0) << r.err;
  // A click that finds no button leaves the exit code at 0, so the error text has to be searched
  // as well.
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << "every click found its button: " << r.err;
  std::vector<Json> lines = ReadLines(dir / "d.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  const Json& menu = lines[0];
  EXPECT_EQ(menu["scene"], 0);
  const Json* controller = Component(menu, "MenuController", "MenuController");
  ASSERT_NE(controller, nullptr);
  // Two presses of RedAdd and three of BlueAdd in the script.
  EXPECT_EQ((*controller)["RedBotsCount"], 2);
  EXPECT_EQ((*controller)["BlueBotsCount"], 3);

  const Json& match = lines[1];
  EXPECT_EQ(match["scene"], 1);
  EXPECT_EQ(match["prefs"]["Name"], "Ada");
  EXPECT_EQ(match["prefs"]["RedTeamCount"], 2);
  EXPECT_EQ(match["prefs"]["BlueTeamCount"], 3);
  // Kill20 sets the kill flag, clears the time flag and puts its 20 into MaxCount.
  EXPECT_EQ(match["prefs"]["GameKill"], 1);
  EXPECT_EQ(match["prefs"]["GameTime"], 0);
  EXPECT_EQ(match["prefs"]["MaxCount"], 20);
  // The match read them: its controller plays to 20 kills, the player is Ada.
  const Json* game = OfType(match, "GameController");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ((*game)["MaxCount"], 20);
  EXPECT_EQ((*game)["GameKill"], 1);
  const Json* player = OfType(match, "PlayerController");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ((*player)["Name"], "Ada");
  EXPECT_EQ((*player)["JoystickActive"], 0) << "button mode, as chosen";
  EXPECT_EQ(match["prefs"]["SoundActive"], 0);
  // Active bots are gathered in the order of the dump, and the comparison below checks that order
  // too: red before blue, each side numbered from 0. A bot object that is switched off does not
  // count.
  std::vector<std::string> bots;
  for (const Json& o : match["objects"])
    for (const Json& c : o["components"])
      if (c["type"] == "AiController" && o["active"].get<bool>()) bots.push_back(o["name"]);
  EXPECT_EQ(bots,
            (std::vector<std::string>{"RedBot0", "RedBot1", "BlueBot0", "BlueBot1", "BlueBot2"}));

  // Back in the menu both team sizes start at 0 again.
  Outcome back = Run({"--scene", "0", "--seconds", "0.1", "--dump", "b.jsonl"});
  ASSERT_EQ(back.code, 0) << back.err;
  // Copied, not bound by reference into the list, because the list returned by ReadLines is gone
  // after this statement. An empty dump makes at(0) throw, which fails the test.
  const Json again = ReadLines(dir / "b.jsonl").at(0);
  EXPECT_EQ(again["prefs"]["RedTeamCount"], 0);
  EXPECT_EQ(again["prefs"]["BlueTeamCount"], 0);
  // The name, unlike the team sizes, outlives the return to the menu.
  EXPECT_EQ(again["prefs"]["Name"], "Ada");
}

TEST_F(MenuRunTest, PlayWithEveryOptionOffStaysInTheMenu) {
  // Kill10 is on as authored, so this click turns it off and leaves no option for Play at 0.20 s.
  // The run goes on to 0.6 s, time enough for a wrongly started match to show.
  Script("off.txt", "0.10 click Kill10\n0.20 click PlayGameBots\n");
  Outcome r = Run({"--scene", "0", "--input", "off.txt", "--seconds", "0.6", "--dump", "d.jsonl"});
  ASSERT_EQ(r.code, 0) << r.err;
  const Json end = ReadLines(dir / "d.jsonl").at(0);
  EXPECT_EQ(end["scene"], 0);
  // The key must be absent, not 0: a refused Play stores no match options.
  EXPECT_FALSE(end["prefs"].contains("GameKill"));
}

TEST_F(MenuRunTest, ABoughtSkinSurvivesARestartAndIsWhatTheNextMatchUses) {
  // The shop is opened first, since the skin buttons lie on its panel.
  Script("buy.txt",
         "0.10 click OpenShop\n"
         "0.20 click HookSkin2\n"
         "0.30 click ChainSkin1\n");
  Outcome buy =
      Run({"--scene", "0", "--set-pref", "Gold=2000", "--input", "buy.txt", "--seconds", "0.5"});
  ASSERT_EQ(buy.code, 0) << buy.err;
  EXPECT_EQ(buy.err.find("warning"), std::string::npos) << buy.err;

  // Gold is not passed again, so the balance checked below can come only from what the first run
  // stored.
  Outcome again = Run({"--scene", "0", "--seconds", "0.1", "--dump", "menu.jsonl"});
  ASSERT_EQ(again.code, 0) << again.err;
  const Json menu = ReadLines(dir / "menu.jsonl").at(0);
  // 2000 less 800 for the hook skin and 250 for the chain skin leaves 950.
  EXPECT_EQ(menu["prefs"]["Gold"], 2000 - 800 - 250);
  EXPECT_EQ(menu["prefs"]["NumberHook"], 2);
  EXPECT_EQ(menu["prefs"]["NumberChein"], 1);
  const Json* json = Component(menu, "JsonBuilder", "JsonBuilder");
  ASSERT_NE(json, nullptr);
  // One string per skin, "1" for owned. Entry 0 is owned without being bought here; the purchases
  // add entry 2 for the hook and entry 1 for the chain.
  EXPECT_EQ((*json)["ButtonModelsHook"], Json::parse(R"(["1", "0", "1", "0"])"));
  EXPECT_EQ((*json)["ButtonModelsChein"], Json::parse(R"(["1", "1", "0", "0"])"));
  const Json* spiked = Component(menu, "HookSkin2", "ButtonHookScript");
  ASSERT_NE(spiked, nullptr);
  EXPECT_EQ((*spiked)["Active"], 1);

  // The next match draws them: the player's first throw, in button mode.
  Script("throw.txt", "8.0 click ButtonHook\n");
  // The dump at 8.2 s comes shortly after the throw at 8.0 s, while the hook is still out. The
  // skins are not passed as options, so they must come from the data folder used by the purchase.
  Outcome match = Run({"--scene", "1", "--set-pref", "JoystickActive=0", "--input", "throw.txt",
                       "--seconds", "8.3", "--dump", "match.jsonl", "--dump-at", "8.2"});
  ASSERT_EQ(match.code, 0) << match.err;
  const Json m = ReadLines(dir / "match.jsonl").at(0);
  EXPECT_EQ(m["prefs"]["NumberHook"], 2);
  EXPECT_EQ(m["prefs"]["NumberChein"], 1);
  const Json* head = OfType(m, "Hook");
  ASSERT_NE(head, nullptr) << "the player's hook is out";
  // OfType returns the first Hook it meets, whoever threw it, so the owner is checked before its
  // looks are.
  EXPECT_EQ((*head)["ownerTrans"], "Player");
  std::vector<std::string> headLooks, chainLooks;
  for (const Json& o : m["objects"]) {
    // A look that is present but switched off is not drawn, so only active children are gathered.
    if (!o["active"].get<bool>()) continue;
    if (o["parent"] == "Hook") headLooks.push_back(o["name"]);
    if (o["parent"] == "HookNode") chainLooks.push_back(o["name"]);
  }
  EXPECT_EQ(headLooks, std::vector<std::string>{"HookSpikedBall"});
  // Needed because the loop below would pass on an empty list without checking anything.
  ASSERT_FALSE(chainLooks.empty());
  for (const std::string& look : chainLooks) EXPECT_EQ(look, "ChainGold");
}

TEST_F(MenuRunTest, ASecondStartDoesNotRewriteAnUnchangedOwnershipFile) {
  // The first start creates the file; the second must find nothing to change in it.
  ASSERT_EQ(Run({"--scene", "0", "--seconds", "0.1"}).code, 0);
  struct stat first {};
  ASSERT_EQ(stat(Ownership().c_str(), &first), 0);
  const std::string content = ReadAll(Ownership());
  ASSERT_EQ(Run({"--scene", "0", "--seconds", "0.1"}).code, 0);
  struct stat second {};
  ASSERT_EQ(stat(Ownership().c_str(), &second), 0);
  // Replacing a file by renaming a new one over it usually gives another inode, even with equal
  // content. The modification time below catches a write into the same file, down to the
  // nanosecond.
  EXPECT_EQ(first.st_ino, second.st_ino);
  EXPECT_EQ(first.st_mtim.tv_sec, second.st_mtim.tv_sec);
  EXPECT_EQ(first.st_mtim.tv_nsec, second.st_mtim.tv_nsec);
  EXPECT_EQ(ReadAll(Ownership()), content);
}

TEST_F(MenuRunTest, ADamagedOwnershipFileIsKeptAsideAndTheMenuCarriesOn) {
  // No run has made the data folder yet, so the test makes it before planting the file.
  fs::create_directories(dir / "data");
  // The text breaks off inside an array and cannot be parsed. The unnamed stream closes at the end
  // of the statement, so the file is complete before the run starts.
  std::ofstream(Ownership()) << "{\"ButtonModelsHook\": [";
  Outcome r = Run({"--scene", "0", "--seconds", "0.1"});
  ASSERT_EQ(r.code, 0) << r.err;
  // One newline means one line of output for the damaged file.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("SaveButtonHook.json.damaged-1"), std::string::npos) << r.err;
  // The file set aside must hold the broken text unchanged, so nothing of the player's data is
  // lost.
  EXPECT_EQ(ReadAll(dir / "data" / "SaveButtonHook.json.damaged-1"), "{\"ButtonModelsHook\": [");
  // A new file stands in the old place and parses, with an entry for each of the four hook skins.
  EXPECT_EQ(Json::parse(ReadAll(Ownership()))["ButtonModelsHook"].size(), 4u);
}

TEST_F(MenuRunTest, AMisspeltPanelNameStopsTheRunWithOneLine) {
  // The edit is made in a copy, which HOOKLINE_ASSETS points the program to, so the real assets
  // stay as they are for other tests.
  fs::copy(HOOKLINE_ASSETS_DIR, dir / "assets", fs::copy_options::recursive);
  std::string panel = ReadAll(dir / "assets" / "ui" / "menu_main.json");
  // The key and quotes are part of the search, so the name field itself is changed and not some
  // other mention of the word.
  const std::string from = "\"name\": \"PlayGameBots\"";
  panel.replace(panel.find(from), from.size(), "\"name\": \"PlayGame\"");
  std::ofstream(dir / "assets" / "ui" / "menu_main.json") << panel;
  Outcome r = Run({"--scene", "0", "--seconds", "0.1", "--dump", "d.jsonl"},
                  {"HOOKLINE_ASSETS=" + (dir / "assets").string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // The file now says "PlayGame", so the longer name can come only from what the menu asks for.
  EXPECT_NE(r.err.find("PlayGameBots"), std::string::npos) << r.err;
}

}  // namespace
