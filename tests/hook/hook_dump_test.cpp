// The hook components in the state dump, under their own field names.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/dump.h"
#include "fixtures/hook_fixture_scene.h"

namespace hl::hooktest {
namespace {

using nlohmann::json;

// The result points into `dump`, so it is valid only while that json lives. Names repeat along a
// chain: the first object in dump order that has both the name and the component wins, and one
// with the right name but no such component is passed over. Null means no match.
const json* Component(const json& dump, std::string_view object, std::string_view type) {
  for (const json& o : dump["objects"])
    if (o["name"] == object)
      for (const json& c : o["components"])
        if (c["type"] == type) return &c;
  return nullptr;
}

TEST(HookDumpTest, ThrowShowsEveryHookComponentsFields) {
  Engine engine(1);
  PlayerController* player = nullptr;
  Load(engine, [&](Scene& s) { player = &Player(s, {0, 0, 0}, 0); });
  // Fifteen steps of 0.02 s put the clock at 0.3 s, past the launcher's 0.2 s interval. A throw
  // before that would be refused and leave no leader to dump.
  Steps(engine, 15);
  player->ShootHooks->Hooook();
  // Enough steps to list some nodes, yet far short of the full length, so the leader is still
  // shooting when dumped.
  Steps(engine, 8);
  const json dump = json::parse(DumpState(engine));

  const json* launcher = Component(dump, "ShootPoint", "ShootHook");
  ASSERT_NE(launcher, nullptr);
  // References are dumped as the name of the object they belong to, so the object and the
  // component reference to the leader read alike.
  EXPECT_EQ((*launcher)["hookLeaderTemplate"], "HookLeader");
  EXPECT_EQ((*launcher)["hookLeaderObject"], "HookLeader");
  EXPECT_EQ((*launcher)["hookLeader"], "HookLeader");
  EXPECT_EQ((*launcher)["mTransform"], "ShootPoint");
  EXPECT_FLOAT_EQ((*launcher)["shootInterval"].get<float>(), 0.2f);
  EXPECT_FLOAT_EQ((*launcher)["shootTime"].get<float>(), 0.3f);

  const json* leader = Component(dump, "HookLeader", "HookLeader");
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ((*leader)["hookStatus"], "shooting");
  // No step runs between the dump and this line, so the live list still has the dumped length.
  EXPECT_EQ((*leader)["nodes"].size(), player->ShootHooks->hookLeader->nodes.size());
  EXPECT_EQ((*leader)["nodes"][0], "HookNode");
  EXPECT_EQ((*leader)["hook"], "Hook");
  EXPECT_EQ((*leader)["ownerTransform"], "Player");
  EXPECT_EQ((*leader)["hookStartTransform"], "ShootPoint");
  EXPECT_EQ((*leader)["lineRenderer"], "HookLeader");
  EXPECT_EQ((*leader)["ScaleHook"], json::array({1, 1, 1}));
  // Only the presence of these keys is tested; their values can change without failing here.
  for (const char* key : {"maxNodes",
                          "mTransform",
                          "bondDistance",
                          "bondDamping",
                          "hookNodeTemplate",
                          "hookTemplate",
                          "hookBondDistance",
                          "takeBackInterval",
                          "takeBackTime",
                          "shootHookSpeed",
                          "takeBackHookSpeed",
                          "nodeCount",
                          "updateOrderTime",
                          "updateOrderInterval",
                          "updateOrderAngle",
                          "minUpdateOrderNum",
                          "shouldKeepPosition",
                          "keepPosition",
                          "Count",
                          "SpeedHook"})
    EXPECT_TRUE(leader->contains(key)) << key;

  const json* head = Component(dump, "Hook", "Hook");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ((*head)["ownerTrans"], "Player");
  EXPECT_EQ((*head)["HookShot"], false);
  // The scene holds nothing to catch: an unset reference dumps as null, an empty list as an empty
  // array.
  EXPECT_TRUE((*head)["HookShotObject"].is_null());
  EXPECT_EQ((*head)["hookObjects"], json::array());
  // The size counts skin slots, filled or not.
  EXPECT_EQ((*head)["SkinHook"].size(), static_cast<size_t>(kHookSkinCount));
  EXPECT_EQ((*head)["hookEventListener.StartTakeBackHook"], 1);
  EXPECT_EQ((*head)["hookEventListener.HookSomething"], 1);
  for (const char* key : {"mTransform", "targetBondDamping", "targetBondDistance"})
    EXPECT_TRUE(head->contains(key)) << key;

  const json* node = Component(dump, "HookNode", "HookNode");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ((*node)["Chein"].size(), static_cast<size_t>(kChainSkinCount));
  EXPECT_EQ((*node)["wasCollided"], false);
  EXPECT_EQ((*node)["hookEventListener.StartTakeBackHook"], 1);
  EXPECT_EQ((*node)["mTransform"], "HookNode");
  EXPECT_TRUE(node->contains("savePosition"));
}

}  // namespace
}  // namespace hl::hooktest
