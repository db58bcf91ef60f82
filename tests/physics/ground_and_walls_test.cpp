// Fighters as the match builds them (an upright capsule standing on its
// object's origin, on a body that never turns) on a floor of boxes and
// against walls: standing and walking they stay on the ground for a long
// run, and walls stop them whatever the angle and speed they come in at.
#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace hl::test {
namespace {

constexpr float kRadius = 0.45f;
constexpr float kHeight = 2.0f;
constexpr float kStep = 0.02f;

// Walks its object along `heading` (turning by `turnRate` degrees a second),
// either by moving its transform, as the game's movement does, or by giving
// its body that velocity.
struct Walker : Component {
  HL_COMPONENT(Walker)
  float speed = 0;
  float heading = 0;   // degrees from +x towards +z
  float turnRate = 0;  // degrees a second
  bool byVelocity = false;
  void OnPhysicsStep() override {
    const float dt = engine().time.fixedDeltaTime;
    heading += turnRate * dt;
    const float a = heading * 3.14159265f / 180;
    const Vec3 v{std::cos(a) * speed, 0, std::sin(a) * speed};
    if (!byVelocity) {
      transform().Translate(v * dt);
      return;
    }
    Rigidbody& rb = *GetComponent<Rigidbody>();
    rb.SetVelocity({v.x, rb.velocity().y, v.z});
  }
};

struct GroundAndWalls : PhysicsTest {
  GameObject& Fighter(const std::string& name, Vec3 feet) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(feet);
    o.AddComponent<Rigidbody>().freezeRotation = true;
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.radius = kRadius;
    capsule.height = kHeight;
    capsule.center = {0, kHeight / 2, 0};
    return o;
  }
};

TEST_F(GroundAndWalls, StandingAndWalkingFightersStayOnTheGroundForMinutes) {
  // The floor in four tiles, so walkers cross from one box to the next.
  for (int i = 0; i < 4; ++i)
    Box("Floor" + std::to_string(i), {i % 2 ? 10.0f : -10.0f, -0.5f, i / 2 ? 10.0f : -10.0f},
        {20, 1, 20});
  GameObject& stands = Fighter("Stands", {1, 0.3f, 1});
  GameObject& circles = Fighter("Circles", {-4, 0, 0});
  Walker& round = circles.AddComponent<Walker>();
  round.speed = 5;
  round.turnRate = 40;
  GameObject& runs = Fighter("Runs", {0, 0, -6});
  Walker& pushed = runs.AddComponent<Walker>();
  pushed.speed = 6;
  pushed.turnRate = -60;
  pushed.byVelocity = true;
  Run(1.0f);  // the one dropped from a little height lands
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < int(180 / kStep); ++i) {
    engine.Frame(kStep);
    for (GameObject* f : {&stands, &circles, &runs}) {
      lowest = std::min(lowest, f->transform().position().y);
      highest = std::max(highest, f->transform().position().y);
    }
  }
  // The feet on the floor's top at y = 0, within what contact slop allows.
  EXPECT_GT(lowest, -0.02f);
  EXPECT_LT(highest, 0.05f);
  EXPECT_LT(std::fabs(stands.GetComponent<Rigidbody>()->velocity().y), 0.05f);
  EXPECT_LT((stands.transform().position() - Vec3{1, 0, 1}).Length(), 0.05f);
  for (GameObject* f : {&stands, &circles, &runs})
    EXPECT_LT(Angle(f->transform().up(), Vec3::Up()), 0.01f) << f->name;
}

TEST_F(GroundAndWalls, AFighterLetTurnAndFrozenAgainKeepsItsPlace) {
  Ground();
  GameObject& f = Fighter("Fighter", {2, 0, 3});
  Rigidbody& rb = *f.GetComponent<Rigidbody>();
  Run(1.0f);
  const Vec3 rest = f.transform().position();
  EXPECT_LT(Distance(rest, {2, 0, 3}), 0.01f);
  rb.freezeRotation = false;
  engine.Frame(kStep);
  EXPECT_LT(Distance(f.transform().position(), rest), 1e-3f);
  rb.freezeRotation = true;
  engine.Frame(kStep);
  EXPECT_LT(Distance(f.transform().position(), rest), 1e-3f);
  Run(1.0f);
  EXPECT_LT(Distance(f.transform().position(), rest), 0.01f);
}

TEST_F(GroundAndWalls, ACapsuleOnAChildObjectOfItsBodyRestsOnTheFloorToo) {
  // The body keeps a compound then, and the contact sees the child's place,
  // here below and beside the body's own.
  Ground();
  GameObject& root = engine.CreateObject("Carrier");
  root.transform().SetPosition({0, 2.5f, 0});
  root.AddComponent<Rigidbody>().freezeRotation = true;
  GameObject& child = engine.CreateObject("Capsule", &root.transform());
  child.transform().SetLocalPosition({1, -0.5f, 0});
  auto& capsule = child.AddComponent<CapsuleCollider>();
  capsule.radius = kRadius;
  capsule.height = kHeight;
  Run(3.0f);
  // The capsule's centre a radius and half its straight part above the floor.
  EXPECT_NEAR(child.transform().position().y, kHeight / 2, 0.02f);
  EXPECT_NEAR(root.transform().position().x, 0, 1e-3f);
}

TEST_F(GroundAndWalls, WallsStopFightersAtEveryAngleAndSpeed) {
  Box("Floor", {0, -0.5f, 0}, {80, 1, 80});
  struct Case {
    float angle;  // between the walk and the wall's normal, degrees
    float speed;
    bool byVelocity;
  };
  // Moved as the game moves them, at its walking speed and above; driven
  // by velocity, as a knock sends them, faster.
  const Case cases[] = {{0, 3.2f, false}, {30, 6, false},  {60, 6, false},
                        {85, 6, false},   {-50, 4, false}, {0, 6, true},
                        {45, 12, true},   {75, 2, true},   {-10, 15, true}};
  constexpr float kGap = 0.5f;  // between the capsule and the wall at the start
  for (const Case& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.angle) + ", speed " + std::to_string(c.speed) +
                 (c.byVelocity ? ", by velocity" : ", moved"));
    // A long wall whose face passes through the origin, turned so that a
    // walk along +x meets it at the case's angle; the fighter starts a
    // little before it and far enough back along it to slide on after.
    const float a = c.angle * 3.14159265f / 180;
    const Vec3 normal{-std::cos(a), 0, std::sin(a)};
    const Vec3 along{std::sin(a), 0, std::cos(a)};
    const float approach = kGap / (c.speed * std::cos(a));
    const float slide = c.speed * std::fabs(std::sin(a)) * (approach + 0.5f);
    GameObject& wall = Box("Wall", -normal * 0.5f + Vec3{0, 1.5f, 0}, {1, 3, 30});
    wall.transform().SetRotation(AngleAxis(c.angle, Vec3::Up()));
    const float back = (std::sin(a) < 0 ? 1 : -1) * slide / 2;
    GameObject& f = Fighter("Walker", normal * (kRadius + kGap) + along * back);
    Walker& w = f.AddComponent<Walker>();
    w.speed = c.speed;
    w.byVelocity = c.byVelocity;
    float nearest = 1e9f;
    for (int i = 0, n = int((approach + 0.5f) / kStep) + 1; i < n; ++i) {
      engine.Frame(kStep);
      const Vec3 p = f.transform().position();
      nearest = std::min(nearest, Dot(p, normal));
      ASSERT_GT(p.y, -0.05f) << "through the floor at step " << i;
    }
    // Never through: a fighter moved into the wall sinks into it, as much as
    // each step's move and the solver's push back out balance, but its axis
    // stays in front of the face; one driven by velocity sinks by one step's
    // move at most.
    if (c.byVelocity)
      EXPECT_GT(nearest, kRadius - c.speed * kStep * std::cos(a) - 0.02f);
    else
      EXPECT_GT(nearest, 0.0f);
    EXPECT_LT(Dot(f.transform().position(), normal), kRadius + 0.02f)
        << "it never reached the wall";
    wall.SetActive(false);
    f.SetActive(false);
  }
}

}  // namespace
}  // namespace hl::test
