/*
 * Runs small scenes through an engine, writes their state as JSON text and checks it both as exact
 * text and as parsed values. Build creates a parent and a child, and Everything, attached to the
 * parent, supplies fields of many value kinds. DumpTest loads that scene, stores prefs and runs
 * thirty frames, so its tests begin at a known clock and frame count. The file test has its own
 * engine and reads a temporary file back after the writer's scope has ended.
 */
#include "engine/dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/prefs.h"

using namespace hl;
using Json = nlohmann::json;

namespace {

// The expected texts in WritesTheDocumentedLayoutInOrder follow these fields, so a changed value
// or a new first field here needs the matching change there.
struct Everything : Component {
  HL_COMPONENT(Everything)
  GameObject* target = nullptr;
  float value = 0.1f;
  void DumpFields(FieldWriter& out) const override {
    out.Field("Flag", true);
    out.Field("Count", 3);
    out.Field("Speed", value);
    out.Field("Precise", 1.0 / 3.0);
    out.Field("Label", "CtenA");
    out.Field("Point", Vec3(1, -0.0f, 2.5f));
    out.Field("Turn", Quat::Identity());
    out.Field("Tint", Color::Red());
    out.Field("Path", std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}});
    out.Field("Names", std::vector<std::string>{"a", "b"});
    out.Object("Target", target);
    out.Object("Nobody", nullptr);
    // JSON numbers cannot spell NaN or infinity; the layout test expects null for both.
    out.Field("Broken", std::numeric_limits<float>::quiet_NaN());
    out.Field("Huge", std::numeric_limits<float>::infinity());
  }
};

void Build(Scene& s) {
  GameObject& root = s.CreateObject("Root");
  root.tag = "Player";
  root.layer = 3;
  root.transform().SetPosition({1, 2, 3});
  GameObject& child = s.CreateObject("Child", &root.transform());
  // Root sits at (1, 2, 3) with no rotation and unit scale, so this local offset gives the world
  // position (1, 2, 4) that the dump is expected to hold.
  child.transform().SetLocalPosition({0, 0, 1});
  child.SetActive(false);
  auto& e = root.AddComponent<Everything>();
  e.target = &child;
  e.SetEnabled(false);
}

struct DumpTest : ::testing::Test {
  Engine engine{3};
  void SetUp() override {
    engine.RegisterScene(4, Build);
    engine.LoadScene(4);
    engine.prefs().SetFloat("Gold", 250);
    engine.prefs().SetString("Name", "Ada");
    engine.prefs().SetInt("MaxCount", 5);
    // Thirty frames of 1/60 s add up to half a second, which gives the t of 0.5 and frame of 30 in
    // the expected line.
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
  }
};

TEST_F(DumpTest, WritesTheDocumentedLayoutInOrder) {
  std::string line = DumpState(engine);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // Key order is part of the format: compare the text, not a parsed object.
  EXPECT_EQ(line.rfind(R"({"t":0.5,"frame":30,"scene":4,"prefs":{"Gold":250.0,"MaxCount":5,)"
                       R"("Name":"Ada"},"objects":[{"name":"Root","tag":"Player","active":true,)"
                       R"("layer":3,"position":[1.0,2.0,3.0],"rotation":[0.0,0.0,0.0,1.0],)"
                       R"("scale":[1.0,1.0,1.0],"parent":null,"components":[{"type":"Everything",)"
                       R"("enabled":false,"Flag":true,)",
                       0),
            0u)
      << line;

  Json j = Json::parse(line);
  const Json& child = j["objects"][1];
  EXPECT_EQ(child["name"], "Child");
  EXPECT_EQ(child["active"], false);
  EXPECT_EQ(child["parent"], "Root");
  EXPECT_EQ(child["position"], Json::parse("[1.0,2.0,4.0]"));
  EXPECT_TRUE(child["components"].empty());

  const Json& c = j["objects"][0]["components"][0];
  EXPECT_EQ(c["Count"], 3);
  EXPECT_EQ(c["Speed"].dump(), "0.1");  // not 0.10000000149011612
  EXPECT_EQ(c["Precise"].dump(), "0.333333333");
  EXPECT_EQ(c["Label"], "CtenA");
  EXPECT_EQ(c["Point"].dump(), "[1.0,0.0,2.5]");  // -0 written as 0
  EXPECT_EQ(c["Turn"].dump(), "[0.0,0.0,0.0,1.0]");
  EXPECT_EQ(c["Tint"].dump(), "[1.0,0.0,0.0,1.0]");
  EXPECT_EQ(c["Path"].dump(), "[[1.0,2.0,3.0],[4.0,5.0,6.0]]");
  EXPECT_EQ(c["Names"].dump(), R"(["a","b"])");
  EXPECT_EQ(c["Target"], "Child");
  EXPECT_TRUE(c["Nobody"].is_null());
  EXPECT_TRUE(c["Broken"].is_null());
  EXPECT_TRUE(c["Huge"].is_null());
}

TEST_F(DumpTest, TheSameStateGivesTheSameBytesAndADestroyedObjectLeaves) {
  // Repeats the fixture's set-up except for the order of the prefs. Equal text then shows that
  // neither storing order nor the engine instance leaves a trace in the dump.
  Engine other{3};
  other.RegisterScene(4, Build);
  other.LoadScene(4);
  other.prefs().SetInt("MaxCount", 5);
  other.prefs().SetString("Name", "Ada");
  other.prefs().SetFloat("Gold", 250);  // stored in another order
  for (int i = 0; i < 30; ++i) other.Frame(1.0f / 60);
  EXPECT_EQ(DumpState(engine), DumpState(other));

  // Destroy marks the object, and the next Frame releases it, so the dump has to come after that
  // frame.
  engine.Destroy(engine.scene().Find("Root"));
  engine.Frame(1.0f / 60);
  Json j = Json::parse(DumpState(engine));
  EXPECT_TRUE(j["objects"].empty()) << j.dump();  // the child went with its parent
}

TEST(DumpFileTest, AppendsOneLinePerWriteAndReportsAnUnwritablePath) {
  Engine engine;
  engine.RegisterScene(0, [](Scene& s) { s.CreateObject("A"); });
  engine.LoadScene(0);
  std::string path = ::testing::TempDir() + "hl-dump-test.jsonl";
  {
    // The inner block ends d's lifetime before the file is opened for reading. The ASSERT must
    // come before d is dereferenced.
    auto d = DumpFile::Open(path);
    ASSERT_TRUE(d.ok()) << d.error();
    ASSERT_TRUE(d->Write(engine).ok());
    engine.Frame(0.5f);
    ASSERT_TRUE(d->Write(engine).ok());
    EXPECT_EQ(d->lines(), 2);
  }
  std::ifstream in(path);
  std::string a, b, rest;
  std::getline(in, a);
  std::getline(in, b);
  // A third read must fail: two writes leave two lines, and a newline ending the second does not
  // count as another line.
  EXPECT_FALSE(std::getline(in, rest));
  EXPECT_EQ(Json::parse(a)["t"], 0.0);
  EXPECT_EQ(Json::parse(b)["t"], 0.5);
  std::remove(path.c_str());

  auto bad = DumpFile::Open("/nonexistent-folder/x.jsonl");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("/nonexistent-folder/x.jsonl"), std::string::npos);
}

}  // namespace
