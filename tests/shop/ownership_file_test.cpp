// The ownership file through the real menu scene: created on the first
// start, read unchanged and never rewritten at load, rewritten whole on save,
// and every damaged or unusable file kept aside or left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fixtures/menu_fixture.h"
#include "game/menu/pref_keys.h"
#include "game/shop/controller_spawn_levels.h"
#include "game/shop/json_builder.h"
#include "game/shop/shop_button.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

struct OwnershipFileTest : MenuFixture {
  JsonBuilder& Json() { return Get<JsonBuilder>("JsonBuilder"); }
  ControllerSpawnLevels& Shop() { return Get<ControllerSpawnLevels>("ControllerSpawnLevels"); }
  // WriteFileAtomic puts a new file in place of the old one, so a changed inode number shows a
  // save even when the text is identical. A path that cannot be read with stat gives 0.
  static ino_t Inode(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // Stderr lines of a menu start.
  std::string StartCapturingStderr() {
    ::testing::internal::CaptureStderr();
    Start();
    return ::testing::internal::GetCapturedStderr();
  }
};

TEST_F(OwnershipFileTest, FirstStartCreatesItAndLaterStartsReadItWithoutWriting) {
  EXPECT_EQ(StartCapturingStderr(), "");
  EXPECT_EQ(ReadOwnership(), ListModelButton::FirstOwned(4, 4).ToJson());
  EXPECT_EQ(Shop().AllButtonHook.size(), 4u);
  EXPECT_EQ(Shop().AllButtonChein.size(), 4u);
  EXPECT_EQ(Shop().Data, Json().LMF) << "the record is shared with the shop";
  EXPECT_EQ(JsonBuilder::Instance(), nullptr) << "its own creation step: never registered";

  // Reading the text again would prove nothing here, since a rewrite at load would produce the
  // same content; only the inode can tell the two apart.
  const ino_t first = Inode(OwnershipFile());
  engine.LoadScene(0);
  Frames(2);
  EXPECT_EQ(Inode(OwnershipFile()), first) << "an existing file is not rewritten at load";

  // E saves the whole record again, in place of the old file.
  engine.input.SetKey(Key::E, true);
  Frames(1);
  engine.input.SetKey(Key::E, false);
  EXPECT_NE(Inode(OwnershipFile()), first);
  EXPECT_EQ(ReadOwnership(), ListModelButton::FirstOwned(4, 4).ToJson());
}

TEST_F(OwnershipFileTest, ADamagedFileIsMovedAsideAndAFreshOneWritten) {
  const std::string good = ListModelButton::FirstOwned(4, 4).ToJson();
  // In order: no text at all, a record cut off after 40 characters, text that is not JSON, an
  // array where an object is needed, and a Boolean where Active needs a whole number.
  const std::string damaged[] = {
      "",
      good.substr(0, 40),
      "not json at all",
      "[{\"Active\": 1}]",
      "{\"ButtonModelsHook\": [{\"Active\": true}], \"ButtonModelsChein\": []}",
  };
  // All cases share one data folder and the files moved aside stay in it, so the number in the
  // name grows: the first case expects damaged-1, the second damaged-2, up to damaged-5.
  int n = 0;
  for (const std::string& bad : damaged) {
    SCOPED_TRACE(bad);
    ++n;
    WriteOwnership(bad);
    const std::string err = StartCapturingStderr();
    const fs::path aside = dir / ("SaveButtonHook.json.damaged-" + std::to_string(n));
    // One newline means one warning line for each damaged file.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("moved it to " + aside.string()), std::string::npos) << err;
    std::ifstream in(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bad) << "kept as it was";
    EXPECT_EQ(ReadOwnership(), good);
    EXPECT_EQ(Shop().AllButtonHook.size(), 4u) << "the menu carries on";
    // An empty reason means that saving still works, unlike the case of the unusable path in the
    // next test.
    EXPECT_EQ(Json().unsavable(), "");
  }
}

TEST_F(OwnershipFileTest, AnUnreadablePathKeepsTheDefaultInMemoryAndRefusesPurchases) {
  // A directory at the file's path is neither missing nor damaged, so the start may not create a
  // fresh file or move anything aside.
  fs::create_directory(OwnershipFile());
  // The balance is set before the start so that the check after the click can tell a refused
  // purchase from a paid one.
  engine.prefs().SetFloat(pref::kGold, 1000);
  const std::string err = StartCapturingStderr();
  OpenShop();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(OwnershipFile())) << "left alone";
  ASSERT_EQ(Shop().AllButtonHook.size(), 4u);
  // The first hook counts as owned although nothing could be read, which shows that the first-run
  // record is in use in memory.
  EXPECT_EQ(Shop().AllButtonHook[0]->GetActive(), 1);

  ::testing::internal::CaptureStderr();
  // The click itself is delivered, so it returns true; the refusal shows in what stays the same
  // (gold, the Active value, the stored hook number) and in the message on screen.
  EXPECT_TRUE(Click("HookSkin1"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("cannot be saved"), std::string::npos) << said;
  EXPECT_EQ(engine.prefs().GetFloat(pref::kGold, 0), 1000) << "no gold taken";
  EXPECT_EQ(Shop().AllButtonHook[1]->GetActive(), 0);
  EXPECT_EQ(engine.prefs().GetInt(pref::kNumberHook, 0), 0);
  EXPECT_TRUE(Object("ShopMessage").activeSelf());
  EXPECT_NE(Label("ShopMessage").find("Not bought: Golden Trident"), std::string::npos);
}

TEST_F(OwnershipFileTest, WarningsShowTheDataFoldersControlCharactersEscaped) {
  const fs::path parent = dir;
  // Both an escape character and a line break are legal in a POSIX file name. Printed raw, the
  // first could recolour a terminal and the second would split the warning in two.
  dir /= "data\x1b[31m\nnext";
  fs::create_directories(dir);
  engine.dataDir = dir;
  // Counts raw escape characters plus line breaks beyond the one that ends the warning. A properly
  // escaped line gives 0 + 1 - 1 = 0; the folder name printed raw once would give 1 + 2 - 1 = 2.
  auto raw = [](const std::string& err) {
    return std::count_if(err.begin(), err.end(), [](char c) { return c == '\x1b'; }) +
           std::count(err.begin(), err.end(), '\n') - 1;
  };
  WriteOwnership("not json at all");
  const std::string moved = StartCapturingStderr();
  EXPECT_NE(moved.find("data\\x1b[31m\\nnext"), std::string::npos) << moved;
  EXPECT_EQ(raw(moved), 0) << moved;

  // The first start left a fresh file here, which has to go before a directory can take its place
  // and bring on the other warning, the one for a purchase that cannot be saved.
  fs::remove(OwnershipFile());
  fs::create_directory(OwnershipFile());
  engine.prefs().SetFloat(pref::kGold, 1000);
  // This start runs outside the capture, so its own warning does not add a line to the text
  // measured below.
  Start();
  OpenShop();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(Click("HookSkin1"));
  const std::string unsaved = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(unsaved.find("cannot be saved"), std::string::npos) << unsaved;
  EXPECT_EQ(raw(unsaved), 0) << unsaved;
  // The fixture gets back the folder path it began with; the oddly named folder lies inside it.
  dir = parent;
}

TEST_F(OwnershipFileTest, ListsLongerOrShorterThanTheCatalogueAreKeptAndCovered) {
  // Six hook entries (two beyond the catalogue, one of them owned), one chain.
  WriteOwnership(
      "{\"ButtonModelsHook\": [{\"Active\": 1}, {\"Active\": 0}, {\"Active\": 0}, {\"Active\": 0},"
      " {\"Active\": 1}, {\"Active\": 0}], \"ButtonModelsChein\": [{\"Active\": 1}]}");
  const std::string before = ReadOwnership();
  engine.prefs().SetFloat(pref::kGold, 2000);
  Start();
  OpenShop();
  EXPECT_EQ(ReadOwnership(), before) << "not rewritten at load";
  EXPECT_EQ(Shop().AllButtonHook.size(), 4u) << "no buttons past the catalogue";
  ASSERT_EQ(Shop().AllButtonChein.size(), 4u) << "skins added later are offered";
  // The file has a single chain entry, so the entry behind this button was added in memory as not
  // owned, without touching the file.
  EXPECT_EQ(Shop().AllButtonChein[3]->GetActive(), 0);

  // A purchase saves the whole record, so the added entries now reach the disk too: the chains go
  // from one entry to 1, 0, 0, 1, while the hooks keep all six.
  Click("ChainSkin3");
  Result<ListModelButton> saved = ListModelButton::FromJson(ReadOwnership());
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_EQ(saved->ButtonModelsHook.size(), 6u);
  EXPECT_EQ(saved->ButtonModelsHook[4].Active, 1) << "extra entries stay in the file";
  ASSERT_EQ(saved->ButtonModelsChein.size(), 4u);
  EXPECT_EQ(saved->ButtonModelsChein[3].Active, 1);
  EXPECT_EQ(saved->ButtonModelsChein[1].Active, 0);
}

}  // namespace
}  // namespace hl
