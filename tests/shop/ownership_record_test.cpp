// The ownership record's file form, the skin catalogues' data, and the
// atomic whole-file writer it is saved with.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets.h"
#include "engine/atomic_file.h"
#include "engine/engine.h"
#include "fixtures/temp_dir.h"
#include "game/hook/hook.h"
#include "game/shop/list_model_button.h"
#include "game/shop/skin_catalogue.h"
#include "scenes/hook_templates.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Reduces a list to its Active values so that a test can compare length, order and content in one
// step.
std::vector<int> Hooks(const ListModelButton& r) {
  std::vector<int> out;
  for (const auto& e : r.ButtonModelsHook) out.push_back(e.Active);
  return out;
}
std::vector<int> Chains(const ListModelButton& r) {
  std::vector<int> out;
  for (const auto& e : r.ButtonModelsChein) out.push_back(e.Active);
  return out;
}

TEST(OwnershipRecord, FirstRunOwnsTheFirstSkinOfEachKindInIndentedMemberOrder) {
  const std::string text = ListModelButton::FirstOwned(5, 3).ToJson();
  // The order has to be checked in the raw text, because nlohmann::json sorts object members by
  // name when it parses. Sorted, Chein would come before Hook, so the writer must keep the order
  // itself.
  EXPECT_LT(text.find("\"ButtonModelsHook\""), text.find("\"ButtonModelsChein\""));
  // Four spaces before the brace are two levels of two: one for the member, one for the entry in
  // its array.
  EXPECT_NE(text.find("\n    {"), std::string::npos) << "indented, one member a line: " << text;
  Result<ListModelButton> back = ListModelButton::FromJson(text);
  ASSERT_TRUE(back) << back.error();
  // The two counts differ, five and three, so a mix-up of the lists would show.
  EXPECT_EQ(Hooks(*back), (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(Chains(*back), (std::vector<int>{1, 0, 0}));

  // An empty catalogue writes an empty array.
  const Json empty = Json::parse(ListModelButton::FirstOwned(0, 2).ToJson());
  EXPECT_EQ(empty["ButtonModelsHook"], Json::array());
  EXPECT_EQ(empty["ButtonModelsChein"].size(), 2u);
}

TEST(OwnershipRecord, ReadsAnyWhitespaceAndCoversALongerCatalogue) {
  Result<ListModelButton> r = ListModelButton::FromJson(
      "{\"ButtonModelsHook\":[{\"Active\":1},{\"Active\":1}],\"ButtonModelsChein\":[]}");
  ASSERT_TRUE(r) << r.error();
  // Returns true because entries had to be added: the hooks grow from two to four and the chains
  // from none to one. Added entries are 0 even in first place, unlike FirstOwned, which gives the
  // first skin away.
  EXPECT_TRUE(r->CoverCatalogues(4, 1));
  EXPECT_EQ(Hooks(*r), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(Chains(*r), (std::vector<int>{0}));
  // A list longer than its catalogue keeps its extra entries.
  EXPECT_FALSE(r->CoverCatalogues(2, 1));
  // The call above returned false since there was nothing to add: four hooks already cover two,
  // and one chain covers one.
  EXPECT_EQ(r->ButtonModelsHook.size(), 4u);
}

TEST(OwnershipRecord, RefusesEveryDamagedForm) {
  const std::string good = ListModelButton::FirstOwned(2, 2).ToJson();
  // Each want is only a fragment of the error, so the wording around it can change. Empty text and
  // text of blanks alone give different errors, and 99999999999, too large for a 32-bit int, is
  // refused rather than wrapped to some other number.
  const struct {
    std::string text;
    const char* want;
  } cases[] = {
      {"", "empty"},
      {"  \n", "not JSON"},
      {good.substr(0, good.size() / 2), "not JSON"},
      {"[1, 2]", "not a JSON object"},
      {"\"text\"", "not a JSON object"},
      {"{\"ButtonModelsChein\": []}", "no member \"ButtonModelsHook\""},
      {"{\"ButtonModelsHook\": {}, \"ButtonModelsChein\": []}", "not an array"},
      {"{\"ButtonModelsHook\": [1], \"ButtonModelsChein\": []}", "not an object"},
      {"{\"ButtonModelsHook\": [{\"Active\": \"1\"}], \"ButtonModelsChein\": []}", "whole-number"},
      {"{\"ButtonModelsHook\": [{\"Active\": 0.5}], \"ButtonModelsChein\": []}", "whole-number"},
      {"{\"ButtonModelsHook\": [], \"ButtonModelsChein\": [{\"Active\": 99999999999}]}",
       "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Result<ListModelButton> r = ListModelButton::FromJson(c.text);
    // Must be an ASSERT: the next line reads the error, which only a failed result has.
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(c.want), std::string::npos) << r.error();
  }
}

// The shipped catalogues: four of each kind, the first free and the prices
// rising, every Number a skin the match draws and every model one the hook
// head carries.
TEST(SkinCatalogues, ShippedCataloguesMatchTheSkinsTheMatchDraws) {
  Result<Json> hooksFile = assets::LoadJson("shop/hook_skins.json");
  Result<Json> chainsFile = assets::LoadJson("shop/chain_skins.json");
  ASSERT_TRUE(hooksFile) << hooksFile.error();
  ASSERT_TRUE(chainsFile) << chainsFile.error();
  // The last argument is the number of skins the match can draw, which bounds each Number in the
  // file. The size checks below also need the catalogue to list exactly that many.
  auto hooks = ParseHookCatalogue(*hooksFile, "hooks", kHookSkinCount);
  auto chains = ParseChainCatalogue(*chainsFile, "chains", kChainSkinCount);
  ASSERT_TRUE(hooks) << hooks.error();
  ASSERT_TRUE(chains) << chains.error();
  ASSERT_EQ(hooks->size(), static_cast<size_t>(kHookSkinCount));
  ASSERT_EQ(chains->size(), static_cast<size_t>(kChainSkinCount));
  std::vector<int> hookCosts, chainCosts;
  for (const auto& e : *hooks) hookCosts.push_back(e.GetCost());
  for (const auto& e : *chains) chainCosts.push_back(e.GetCost());
  // is_sorted alone would accept equal neighbours such as 0, 5, 5; adjacent_find rules those out,
  // so the two together demand strictly rising prices.
  for (const auto* costs : {&hookCosts, &chainCosts}) {
    EXPECT_EQ(costs->front(), 0);
    EXPECT_TRUE(std::is_sorted(costs->begin(), costs->end()));
    EXPECT_EQ(std::adjacent_find(costs->begin(), costs->end()), costs->end()) << "prices rise";
  }

  // An empty scene is loaded first, so that the engine has a current scene when the hook head is
  // instantiated.
  Engine engine;
  engine.RegisterScene(0, [](Scene&) {});
  engine.LoadScene(0);
  GameObject& head = engine.Instantiate(HookHeadTemplate(), nullptr);
  const Hook* hook = head.GetComponent<Hook>();
  ASSERT_NE(hook, nullptr);
  for (const auto& e : *hooks) {
    bool found = false;
    // The catalogue and the hook head are tied together only by this exact name, so renaming a
    // look in the template without changing the catalogue fails here.
    for (const Template& look : hook->SkinHookLooks) found |= look.name == e.GetModel();
    EXPECT_TRUE(found) << e.GetName() << "'s model " << e.GetModel() << " is not on the hook head";
  }
}

TEST(SkinCatalogues, RefuseEntriesThatDoNotHoldTogether) {
  auto entry = [](Json e) { return Json{{"skins", Json::array({e})}}; };
  const Json ok = {{"Name", "A"}, {"Cost", 0}, {"IconSprite", "a"}, {"Number", 0}};
  // Works on a copy of ok and changes or adds a single member, so each case built with it differs
  // from ok in one place.
  auto with = [&](const char* key, Json v) {
    Json e = ok;
    e[key] = v;
    return entry(e);
  };
  // With a count of 4 the valid numbers are 0 to 3, so 4 is the first one past the end, while -1
  // gets its own message. An unknown member is an error too, which keeps a misspelt key from
  // passing unnoticed.
  const struct {
    Json doc;
    const char* want;
  } cases[] = {
      {Json::array(), "one member \"skins\""},
      {with("Number", 4), "has no skin in the match"},
      {with("Number", -1), "0 or more"},
      {with("Cost", 1.5), "whole number"},
      {with("Name", ""), "\"Name\""},
      {with("Colour", "red"), "unknown member \"Colour\""},
      {Json{{"skins", Json::array({ok, ok})}}, "used twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc.dump());
    auto r = ParseChainCatalogue(c.doc, "assets/shop/chain_skins.json", 4);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(c.want), std::string::npos) << r.error();
    // rfind with position 0 can match only at the very start, so this asks whether the error
    // begins with the file name passed in.
    EXPECT_EQ(r.error().rfind("assets/shop/chain_skins.json", 0), 0u) << "names the file";
  }
  // ok carries no model, which the chain cases above do not complain about but the hook parser
  // must.
  EXPECT_FALSE(ParseHookCatalogue(entry(ok), "hooks", 4)) << "a hook skin names its model";
}

// GoogleTest builds a new fixture object for each test, so each one gets its own folder. temp has
// to stay above dir, since members are initialised in the order of declaration and dir copies its
// path.
struct AtomicFileTest : ::testing::Test {
  hl::fixture::TempDir temp{"hl-atomic-"};
  fs::path dir = temp.path;
  // Counts whatever lies directly in the folder, so a leftover temporary file is caught without
  // knowing its name.
  size_t Entries() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  const fs::path file = dir / "f.json";
  // The first text is the longer one on purpose: writing over it in place without cutting the file
  // would leave its tail behind "second".
  ASSERT_TRUE(WriteFileAtomic(file, "first, and longer than the second"));
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  ASSERT_TRUE(WriteFileAtomic(file, "second"));
  FileRead r = ReadWholeFile(file, 1024);
  ASSERT_EQ(r.status, ReadStatus::Ok);
  EXPECT_EQ(r.text, "second");
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino)
      << "a new file renamed over the old, not rewritten in place";
  // st_mode also holds the file type, so the mask keeps just the permission bits: the owner may
  // write, everyone may read.
  EXPECT_EQ(after.st_mode & 0777, 0644u);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  const fs::path file = dir / "f.json";
  ASSERT_TRUE(WriteFileAtomic(file, "kept"));
  // A regular file cannot take the place of a directory, so this write fails although its parent
  // folder is fine; the write further down fails because the parent folder does not exist.
  fs::create_directory(dir / "taken");
  Result<Written> onDir = WriteFileAtomic(dir / "taken", "x");
  ASSERT_FALSE(onDir);
  EXPECT_NE(onDir.error().find("taken"), std::string::npos) << onDir.error();
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
  EXPECT_FALSE(WriteFileAtomic(dir / "no-such-folder" / "f.json", "x"));
  EXPECT_EQ(ReadWholeFile(file, 1024).text, "kept");
  // The two entries are f.json and the directory "taken".
  EXPECT_EQ(Entries(), 2u) << "no temporary file left behind";
}

TEST_F(AtomicFileTest, AFolderThatCannotBeFlushedAfterTheRenameIsAWarningNotAFailure) {
  const fs::path file = dir / "f.json";
  // Stands in for the folder flush and fails the way a system call does, with -1 and errno set.
  SetFolderSyncForTest([](int) {
    errno = EIO;
    return -1;
  });
  Result<Written> w = WriteFileAtomic(file, "new");
  SetFolderSyncForTest(nullptr);
  ASSERT_TRUE(w) << "the rename replaced the file: the write is done";
  EXPECT_NE(w->warning.find("cannot flush the folder"), std::string::npos) << w->warning;
  EXPECT_EQ(ReadWholeFile(file, 1024).text, "new");
  EXPECT_TRUE(WriteFileAtomic(file, "again")->warning.empty());
}

TEST_F(AtomicFileTest, ReadingTellsMissingFromUnreadable) {
  // The difference matters to the ownership file: a missing one is created with the defaults,
  // while one that cannot be read is left alone and purchases are refused.
  EXPECT_EQ(ReadWholeFile(dir / "none", 1024).status, ReadStatus::Missing);
  FileRead onDir = ReadWholeFile(dir, 1024);
  EXPECT_EQ(onDir.status, ReadStatus::Failed);
  EXPECT_NE(onDir.error.find(dir.string()), std::string::npos);
  std::ofstream(dir / "big") << std::string(2048, 'x');
  // A file over the limit is an error, not a shortened text: 2048 bytes fail against 1024, and the
  // same file is read in full with 4096.
  EXPECT_EQ(ReadWholeFile(dir / "big", 1024).status, ReadStatus::Failed);
  EXPECT_EQ(ReadWholeFile(dir / "big", 4096).text.size(), 2048u);
}

}  // namespace
}  // namespace hl
