// Nav mesh bake and agents on a small arena: a floor split by a strip of
// water, and a pole on the right half.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/nav/baked_tiles.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/tile_file.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/cylinder_collider.h"
#include "engine/physics/rigidbody.h"

namespace hl {
namespace {

constexpr float kPoleRadius = 0.5f;
constexpr float kAgentRadius = 0.5f;  // the nav mesh default
const Vec3 kPole{5, 1, 0};
constexpr float kWaterEdge = 1;  // the water covers -1 < x < 1

float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The match arena in small: ground, water strip and pole as static colliders.
void BuildArena(Scene& scene) {
  Engine& engine = scene.engine();
  GameObject& ground = engine.CreateObject("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  auto& g = ground.AddComponent<BoxCollider>();
  g.size = {24, 1, 20};
  g.nav = NavRole::Walkable;
  GameObject& water = engine.CreateObject("Water");
  auto& w = water.AddComponent<BoxCollider>();
  w.size = {2 * kWaterEdge, 0.1f, 20};
  w.isTrigger = true;
  w.nav = NavRole::Obstacle;
  GameObject& pole = engine.CreateObject("Pole");
  pole.tag = "Cylinder";
  pole.transform().SetPosition(kPole);
  auto& p = pole.AddComponent<CylinderCollider>();
  p.radius = kPoleRadius;
  p.nav = NavRole::Obstacle;
}

struct NavTest : ::testing::Test {
  Engine engine{1};
  void SetUp() override {
    engine.RegisterScene(0, BuildArena);
    engine.LoadScene(0);
  }
  GameObject& Walker(Vec3 pos, bool body) {
    GameObject& o = engine.CreateObject("Bot");
    o.transform().SetPosition(pos);
    o.AddComponent<CapsuleCollider>();
    if (body) {
      Rigidbody& rb = o.AddComponent<Rigidbody>();
      rb.freezeRotationX = rb.freezeRotationZ = true;
    }
    o.AddComponent<NavMeshAgent>();
    return o;
  }
  // Runs frames of 1/60 s, calling `each` after every one.
  template <class F>
  void Run(float seconds, F&& each) {
    for (int i = 0, n = int(seconds * 60); i < n; ++i) {
      engine.Frame(1 / 60.0f);
      each();
    }
  }
  void Run(float seconds) {
    Run(seconds, [] {});
  }
};

class AroundThePole : public NavTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AroundThePole, AgentReachesDestinationBehindThePole) {
  GameObject& bot = Walker({2, 1, 0}, GetParam());
  NavMeshAgent& agent = *bot.GetComponent<NavMeshAgent>();
  Run(0.1f);  // settle on the ground
  const Vec3 goal{8, 0.3f, 0};
  ASSERT_TRUE(agent.SetDestination(goal));
  EXPECT_TRUE(agent.hasPath());
  EXPECT_GT(agent.remainingDistance(), 6.0f);  // the way round is longer than the line
  float closest = 100;
  Run(5.0f, [&] {
    closest = std::min(closest, Flat(bot.transform().position(), kPole));
    ASSERT_TRUE(bot.transform().position().IsFinite());
  });
  EXPECT_LT(Flat(bot.transform().position(), goal), 0.05f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0);
  EXPECT_GT(closest, kPoleRadius + kAgentRadius - 0.1f);
  EXPECT_NEAR(bot.transform().position().y, 1.0f, 0.05f);  // its own height, not the goal's
  EXPECT_LT(Flat(agent.destination(), goal), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, AroundThePole, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "dynamicBody" : "noBody"; });

TEST_F(NavTest, AgentNeverCrossesTheWater) {
  GameObject& bot = Walker({4, 1, 3}, true);
  NavMeshAgent& agent = *bot.GetComponent<NavMeshAgent>();
  Run(0.1f);
  // The far side is on the mesh but out of reach: it walks to the shore.
  ASSERT_TRUE(agent.SetDestination({-6, 0.3f, 0}));
  float leftmost = 100;
  Run(4.0f, [&] { leftmost = std::min(leftmost, bot.transform().position().x); });
  EXPECT_GT(leftmost, kWaterEdge + kAgentRadius - 0.1f);
  EXPECT_LT(bot.transform().position().x, kWaterEdge + kAgentRadius + 0.2f);  // it got there
  EXPECT_FALSE(agent.hasPath());
}

TEST_F(NavTest, AgentTurnsToFaceWhereItWalksAtItsTurningSpeed) {
  GameObject& bot = Walker({3, 1, -5}, false);
  NavMeshAgent& agent = *bot.GetComponent<NavMeshAgent>();
  ASSERT_TRUE(agent.SetDestination({10, 0, -5}));  // to its right; it faces +z
  float lastYaw = bot.transform().rotation().Yaw();
  float fastest = 0;
  Run(1.0f, [&] {
    float yaw = bot.transform().rotation().Yaw();
    fastest = std::max(fastest, std::fabs(DeltaAngle(lastYaw, yaw)));
    lastYaw = yaw;
  });
  EXPECT_LT(Angle(bot.transform().forward(), Vec3::Right()), 1.0f);
  EXPECT_LE(fastest, agent.angularSpeed / 60 + 0.01f);
  EXPECT_GT(bot.transform().position().x, 4.0f);  // and walked while turning
}

TEST_F(NavTest, DisabledAgentLeavesItsObjectAlone) {
  GameObject& bot = Walker({2, 1, 4}, false);
  NavMeshAgent& agent = *bot.GetComponent<NavMeshAgent>();
  ASSERT_TRUE(agent.SetDestination({10, 0, 4}));
  Run(0.5f);
  agent.SetEnabled(false);
  Vec3 stopped = bot.transform().position();
  Quat facing = bot.transform().rotation();
  EXPECT_GT(stopped.x, 2.2f);
  Run(1.0f);
  EXPECT_EQ(bot.transform().position(), stopped);
  EXPECT_EQ(bot.transform().rotation(), facing);
  EXPECT_FALSE(agent.SetDestination({10, 0, 0}));
  // On again: the path is gone and it stands still until it is given one.
  agent.SetEnabled(true);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_LT(Flat(agent.destination(), {10, 0, 4}), 1e-3f);
  Run(0.5f);
  EXPECT_EQ(bot.transform().position(), stopped);
  ASSERT_TRUE(agent.SetDestination({10, 0, 4}));
  Run(3.0f);
  EXPECT_LT(Flat(bot.transform().position(), {10, 0, 4}), 0.05f);
}

struct FieldLog : FieldWriter {
  std::vector<std::pair<std::string, bool>> bools;
  void Field(std::string_view n, bool v) override { bools.emplace_back(n, v); }
  void Field(std::string_view, int) override {}
  void Field(std::string_view, float) override {}
  void Field(std::string_view, double) override {}
  void Field(std::string_view, std::string_view) override {}
  void Field(std::string_view, Vec3) override {}
  void Field(std::string_view, Quat) override {}
  void Field(std::string_view, Color) override {}
  void Field(std::string_view, const std::vector<Vec3>&) override {}
  void Field(std::string_view, const std::vector<std::string>&) override {}
  void Object(std::string_view, const GameObject*) override {}
  bool Get(std::string_view n) const {
    for (auto& [name, v] : bools)
      if (name == n) return v;
    ADD_FAILURE() << "no field " << n;
    return false;
  }
};

TEST_F(NavTest, BadInputLeavesTheAgentWhereItIs) {
  GameObject& bot = Walker({6, 1, 6}, true);
  NavMeshAgent& agent = *bot.GetComponent<NavMeshAgent>();
  Run(0.2f);
  Vec3 at = bot.transform().position();
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({60, 0, 60}));  // far off the floor
  EXPECT_FALSE(agent.SetDestination({NAN, 0, 0}));
  EXPECT_FALSE(agent.SetDestination({0, 0, INFINITY}));
  EXPECT_FALSE(agent.hasPath());
  Run(0.5f);
  EXPECT_LT(Flat(bot.transform().position(), at), 1e-4f);

  // An agent standing in the middle of the water is off the mesh.
  GameObject& lost = Walker({0, 1, 0}, false);
  NavMeshAgent& lostAgent = *lost.GetComponent<NavMeshAgent>();
  EXPECT_FALSE(lostAgent.isOnNavMesh());
  EXPECT_FALSE(lostAgent.SetDestination({6, 0, 0}));
  EXPECT_FALSE(lostAgent.Warp({0, 1, 5}));
  Run(0.5f);
  EXPECT_EQ(lost.transform().position(), Vec3(0, 1, 0));
  FieldLog dump;
  lostAgent.DumpFields(dump);
  EXPECT_FALSE(dump.Get("isOnNavMesh"));
  EXPECT_FALSE(dump.Get("hasPath"));
  // Warped to the shore it walks again.
  EXPECT_TRUE(lostAgent.Warp({1.6f, 1, 0}));
  EXPECT_TRUE(lostAgent.SetDestination({6, 0, -4}));
  Run(3.0f);
  EXPECT_LT(Flat(lost.transform().position(), {6, 0, -4}), 0.05f);
}

TEST(NavMeshBake, SceneWithoutFloorHasNoMeshAndAgentsStay) {
  Engine engine(1);
  engine.RegisterScene(0, [](Scene& s) {
    GameObject& o = s.engine().CreateObject("Bot");
    o.transform().SetPosition({1, 1, 1});
    o.AddComponent<NavMeshAgent>();
    GameObject& box = s.engine().CreateObject("Crate");
    box.AddComponent<BoxCollider>().nav = NavRole::Obstacle;
  });
  engine.LoadScene(0);
  NavMeshAgent& agent = *engine.scene().FindObjectOfType<NavMeshAgent>();
  EXPECT_FALSE(engine.scene().System<NavMesh>().ready());
  EXPECT_FALSE(agent.SetDestination({2, 0, 2}));
  EXPECT_FALSE(agent.isOnNavMesh());
  engine.Frame(0.1f);
  EXPECT_EQ(agent.transform().position(), Vec3(1, 1, 1));
}

// What a freshly loaded small arena's mesh answers, the pole at `pole`.
struct Answers {
  std::vector<Vec3> samples;
  std::vector<Vec3> path;
  bool atPole = false, atOldPole = false;
};

Answers Load(Vec3 pole) {
  Engine engine(1);
  engine.RegisterScene(0, [pole](Scene& s) {
    BuildArena(s);
    s.FindIncludingInactive("Pole")->transform().SetPosition(pole);
  });
  engine.LoadScene(0);
  NavMesh& mesh = engine.scene().System<NavMesh>();
  Answers a;
  for (float x = -11; x <= 11; x += 1.7f)
    for (float z = -9; z <= 9; z += 1.3f) {
      Vec3 on;
      a.samples.push_back(mesh.SamplePosition({x, 0.3f, z}, on, 0.6f) ? on : Vec3(99, 99, 99));
    }
  EXPECT_TRUE(mesh.FindPath({8, 0, -6}, {2, 0, 6}, a.path, 0.6f));
  Vec3 on;
  a.atPole = mesh.SamplePosition({pole.x, 0, pole.z}, on, 0.2f);
  a.atOldPole = mesh.SamplePosition({kPole.x, 0, kPole.z}, on, 0.2f);
  return a;
}

bool operator==(const Answers& a, const Answers& b) {
  return a.samples == b.samples && a.path == b.path && a.atPole == b.atPole &&
         a.atOldPole == b.atOldPole;
}

// A process keeps each baked tile by what the bake read: the same arena
// loaded again answers as its first bake did, and one whose pole stands
// elsewhere is baked anew rather than served the kept tile.
TEST(NavMeshBake, AKeptTileServesOnlyTheArenaItWasBakedFrom) {
  const Answers first = Load(kPole);
  const Answers again = Load(kPole);
  EXPECT_EQ(again.samples, first.samples);
  EXPECT_EQ(again.path, first.path);
  EXPECT_FALSE(first.atPole);
  const Answers moved = Load({7, 1, 4});
  EXPECT_FALSE(moved.atPole);
  EXPECT_TRUE(moved.atOldPole);
  EXPECT_NE(moved.samples, first.samples);
}

// A search given a polygon as a hint answers exactly as one without: at the
// points of a grid over the arena, and at points closing in on the edges
// between polygons to the last float (where rounding could put a point in
// both), each with its own polygon, its neighbours' and a polygon number
// that names none.
TEST_F(NavTest, AHintedSearchAnswersAsTheSearchDoes) {
  const NavMesh& mesh = engine.scene().System<NavMesh>();
  const float reach = 0.5f + 2 * 0.1f + 1e-3f;  // the agents' own
  std::vector<Vec3> points;
  for (float height : {0.3f, 1.5f})
    for (int k = 0; k <= 200; k += 2)
      for (int i = 0; i <= 240; ++i) {
        const Vec3 p{-12 + 0.1f * float(i), height, -10 + 0.1f * float(k)};
        points.push_back(p);
        if (i == 0) continue;
        // Between two grid points on different polygons: halve the gap down
        // to neighbouring floats.
        Vec3 a = points[points.size() - 2], b = p;
        NavPlace pa, pb;
        if (!mesh.Locate(a, pa, reach) || !mesh.Locate(b, pb, reach) || pa.polygon == pb.polygon)
          continue;
        for (int step = 0; step < 40; ++step) {
          Vec3 m{(a.x + b.x) / 2, height, a.z};
          if (m.x == a.x || m.x == b.x) break;
          NavPlace pm;
          (mesh.Locate(m, pm, reach) && pm.polygon == pa.polygon ? a : b) = m;
        }
        points.push_back(a);
        points.push_back(b);
      }
  int hinted = 0;
  for (const Vec3& p : points) {
    NavPlace plain;
    const bool found = mesh.Locate(p, plain, reach);
    std::vector<uint64_t> hints = {plain.polygon, 0xfffff};
    for (Vec3 d : {Vec3(0.35f, 0, 0), Vec3(-0.35f, 0, 0), Vec3(0, 0, 0.35f), Vec3(0, 0, -0.35f)}) {
      NavPlace near;
      if (mesh.Locate(p + d, near, reach) && near.polygon != plain.polygon)
        hints.push_back(near.polygon);
    }
    const std::string at =
        std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " hint ";
    for (uint64_t hint : hints) {
      NavPlace with;
      ASSERT_EQ(mesh.Locate(p, with, reach, hint), found) << at << hint;
      if (!found) continue;
      ASSERT_EQ(with.polygon, plain.polygon) << at << hint;
      ASSERT_EQ(with.point, plain.point) << at << hint;
      ++hinted;
    }
  }
  EXPECT_GT(hinted, 10000);
}

// The bake's cache folder: a tile written by one process is read by the
// next instead of baked, answers as the bake does, and a file that is not a
// whole tile for this arena is baked over.
struct NavCache : ::testing::Test {
  std::filesystem::path folder;
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("hookline-nav-cache-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    NavMesh::UseCacheFolder(folder);
    baked_tiles::ForgetForTest();
  }
  void TearDown() override {
    NavMesh::UseCacheFolder({});
    baked_tiles::ForgetForTest();
    std::filesystem::remove_all(folder);
  }
  // The arena loaded as a new process would: nothing kept in memory.
  Answers LoadFresh(Vec3 pole = kPole) {
    baked_tiles::ForgetForTest();
    return Load(pole);
  }
  std::vector<std::filesystem::path> Files() const {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path());
    return out;
  }
  static std::string Read(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const std::filesystem::path& f, const std::string& bytes) {
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
  }
};

TEST_F(NavCache, ATileWrittenOnceIsReadByTheNextRunAndAnswersAsTheBake) {
  NavMesh::UseCacheFolder({});
  const Answers baked = LoadFresh();
  NavMesh::UseCacheFolder(folder);

  const baked_tiles::Counts before = baked_tiles::CountsForTest();
  EXPECT_EQ(LoadFresh(), baked);
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(baked_tiles::CountsForTest().kept, before.kept + 1);
  EXPECT_EQ(LoadFresh(), baked);
  const baked_tiles::Counts after = baked_tiles::CountsForTest();
  EXPECT_EQ(after.kept, before.kept + 1);  // not baked again
  EXPECT_EQ(after.fromDisk, before.fromDisk + 1);
  // Another arena is another file, never the first one's tile.
  EXPECT_TRUE(LoadFresh({7, 1, 4}).atOldPole);
  EXPECT_EQ(Files().size(), 2u);
}

TEST_F(NavCache, AFileThatIsNotAWholeTileForThisArenaIsBakedAgain) {
  const Answers baked = LoadFresh();
  ASSERT_EQ(Files().size(), 1u);
  const std::filesystem::path file = Files()[0];
  const std::string good = Read(file);
  LoadFresh({7, 1, 4});
  ASSERT_EQ(Files().size(), 2u);
  const std::filesystem::path other = Files()[0] == file ? Files()[1] : Files()[0];
  const std::string foreign = Read(other);

  // The tile is the file's last part before its 8-byte checksum: a header
  // count changed with the checksum made to match passes every check but the
  // tile's own layout.
  std::string lying = good;
  const size_t tile = lying.find("VAND");
  ASSERT_NE(tile, std::string::npos);
  lying[tile + 24] = static_cast<char>(lying[tile + 24] + 1);  // polyCount
  const std::string body = lying.substr(0, lying.size() - 8);
  const uint64_t sum = tile_file::Checksum(body);
  for (int i = 0; i < 8; ++i) lying[body.size() + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
  std::string flipped = good;
  flipped[good.size() - 100] ^= 0x40;

  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"cut before its checksum", good.substr(0, good.size() - 8)},
      {"a byte more", good + "x"},
      {"a flipped bit", flipped},
      {"another arena's tile", foreign},
      {"a tile whose counts lie", lying},
  };
  for (const auto& d : damaged) {
    Write(file, d.bytes);
    const baked_tiles::Counts before = baked_tiles::CountsForTest();
    EXPECT_EQ(LoadFresh(), baked) << d.what;
    const baked_tiles::Counts after = baked_tiles::CountsForTest();
    EXPECT_EQ(after.refused, before.refused + 1) << d.what;
    EXPECT_EQ(after.kept, before.kept + 1) << d.what;
    EXPECT_EQ(Read(file), good) << d.what << ": written again whole";
  }
}

TEST_F(NavCache, AFolderThatCannotBeMadeCostsOnlyABake) {
  NavMesh::UseCacheFolder({});
  const Answers baked = LoadFresh();
  std::filesystem::create_directories(folder);
  Write(folder / "file", "x");
  NavMesh::UseCacheFolder(folder / "file" / "cache");
  EXPECT_EQ(LoadFresh(), baked);
  EXPECT_EQ(LoadFresh(), baked);
  EXPECT_EQ(Files().size(), 1u);
}

}  // namespace
}  // namespace hl
