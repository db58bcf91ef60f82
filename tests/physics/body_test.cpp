// Rigid bodies: gravity, resting, push-out, switching collisions off and on,
// and shapes of no size.
#include <cmath>

#include "physics_fixture.h"

namespace hl::test {
namespace {

// A capsule of height 2 has its middle 1 above its feet, so a fighter placed at y = 1 already
// stands on the ground. Freezing rotation about x and z keeps it from toppling and leaves it free
// to turn about y.
GameObject& Fighter(Engine& engine, const std::string& name, Vec3 pos) {
  GameObject& o = engine.CreateObject(name);
  o.transform().SetPosition(pos);
  o.AddComponent<CapsuleCollider>();  // radius 0.5, height 2
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  rb.freezeRotationX = rb.freezeRotationZ = true;
  return o;
}

TEST_F(PhysicsTest, CapsuleWithGravityComesToRestOnTheGround) {
  Ground();
  GameObject& f = Fighter(engine, "Fighter", {0, 3, 0});
  Run(2.0f);
  // The middle of the capsule rests at half its height, 2 / 2 = 1, so the fall from y = 3 covers 2
  // units and leaves time within the two seconds to settle.
  EXPECT_NEAR(f.transform().position().y, 1.0f, 0.03f);
  EXPECT_LT(f.GetComponent<Rigidbody>()->velocity().Length(), 0.05f);
  EXPECT_LT(Angle(f.transform().up(), Vec3::Up()), 0.5f);
  // Without gravity it floats where it is put.
  f.GetComponent<Rigidbody>()->SetUseGravity(false);
  // Stricter than the resting check above: a leftover speed of 0.04 would pass there, but would
  // drift 0.04 in this second and fail the 1e-3 tolerance.
  f.transform().SetPosition({0, 4, 0});
  Run(1.0f);
  EXPECT_NEAR(f.transform().position().y, 4.0f, 1e-3f);
}

TEST_F(PhysicsTest, CapsuleMovedIntoAWallIsPushedBackOut) {
  Ground();
  // The wall's face at x = 2.
  Box("Wall", {2.5f, 1, 0}, {1, 2, 10}, "Wall");
  GameObject& f = Fighter(engine, "Fighter", {0, 1, 0});
  Run(0.5f);
  // Game code (a nav agent, a drag) puts it 0.3 deep into the wall.
  f.transform().SetPosition({1.8f, 1, 0});
  Run(1.0f);
  // At x = 1.8 the capsule reaches 1.8 + 0.5 = 2.3, past the face at 2. It is clear again once its
  // middle is at 2 - 0.5 = 1.5. The lower bound of 1.2 fails a push that throws it far back, and
  // the height check fails one that lifts it.
  EXPECT_LE(f.transform().position().x, 1.5f + 0.01f);
  EXPECT_GT(f.transform().position().x, 1.2f);
  EXPECT_NEAR(f.transform().position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, CollisionsSwitchedOffPassThroughAndBackOnCollide) {
  // With no gravity the ball flies level at y = 1, so no ground is needed and only the wall can
  // change its speed.
  world().SetGravity({0, 0, 0});
  GameObject& wall = Box("Wall", {3, 1, 0}, {1, 2, 4});
  Recorder& wallLog = wall.AddComponent<Recorder>();
  GameObject& ball = Ball("Ball", {0, 1, 0}, 0.25f, false);
  Collider& ballShape = *ball.GetComponent<Collider>();
  Collider& wallShape = *wall.GetComponent<Collider>();
  IgnoreCollision(ballShape, wallShape);
  // Asked with the two colliders the other way round: an ignored pair has no order.
  EXPECT_TRUE(world().IsIgnoringCollision(wallShape, ballShape));
  ball.GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
  Run(2.0f);
  // Unhindered, it covers 3 * 2 = 6 units, well beyond the wall's far face at 3.5.
  EXPECT_GT(ball.transform().position().x, 4.5f);  // through the wall
  EXPECT_TRUE(wallLog.contacts.empty());

  IgnoreCollision(ballShape, wallShape, false);
  // Only the position is put back. The ball still has its speed of 3 from the first flight, so it
  // heads for the wall again without another SetVelocity.
  ball.transform().SetPosition({0, 1, 0});
  Run(2.0f);
  EXPECT_LT(ball.transform().position().x, 2.5f - 0.25f + 0.02f);  // stopped at the face
  EXPECT_EQ(wallLog.contactNames, std::vector<std::string>{"Ball"});

  // Switched off while touching: the pair lets go at once, and touching
  // again after switching back on is a new contact.
  IgnoreCollision(ballShape, wallShape);
  // The wall took the ball's speed, so it needs a new one. From about 2.25 it covers 1.5 units in
  // half a second and ends inside or beyond the wall, past x = 3.
  ball.GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
  Run(0.5f);
  EXPECT_GT(ball.transform().position().x, 3.0f);
  IgnoreCollision(ballShape, wallShape, false);
  ball.transform().SetPosition({0, 1, 0});
  Run(2.0f);
  // The log covers the whole test: one contact from the first stop at the wall and one from this
  // one. Neither flight with the pair ignored may add to it.
  EXPECT_EQ(wallLog.contacts.size(), 2u);
}

TEST_F(PhysicsTest, IgnoredTriggerPairStaysSilent) {
  GameObject& head = Ball("Head", {-2, 1, 0}, 0.3f, true);
  head.GetComponent<Collider>()->isTrigger = true;
  // In one second the head goes from x = -2 to 2. It sweeps through the thrower's capsule at 0 and
  // touches the victim's once its centre passes 2 - 0.5 - 0.3 = 1.2, so a pair that was not
  // ignored would put the thrower in the log too.
  head.AddComponent<Mover>().velocity = {4, 0, 0};
  Recorder& headLog = head.AddComponent<Recorder>();
  GameObject& thrower = engine.CreateObject("Thrower");
  thrower.transform().SetPosition({0, 1, 0});
  thrower.AddComponent<CapsuleCollider>();
  // There is no ground in this test and gravity is left on; being kinematic keeps both capsules at
  // the head's height.
  thrower.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& victim = engine.CreateObject("Victim");
  victim.transform().SetPosition({2, 1, 0});
  victim.AddComponent<CapsuleCollider>();
  victim.AddComponent<Rigidbody>().SetKinematic(true);
  IgnoreCollision(*head.GetComponent<Collider>(), *thrower.GetComponent<Collider>());
  Run(1.0f);
  EXPECT_EQ(headLog.triggers, std::vector<std::string>{"Victim"});
}

TEST_F(PhysicsTest, ShapesOfNoSizeNeitherCrashNorPoisonTransforms) {
  Ground();
  std::vector<GameObject*> made;
  // Called after the sizes are set, so the body is added to a shape that is already degenerate.
  // Each object gets its own x, one unit from the next.
  auto add = [&](auto& shape, Vec3 pos) {
    GameObject& o = shape.gameObject();
    o.transform().SetPosition(pos);
    o.template AddComponent<Rigidbody>();
    made.push_back(&o);
  };
  {
    auto& s = engine.CreateObject("Sphere0").AddComponent<SphereCollider>();
    s.radius = 0;
    add(s, {0, 1, 0});
  }
  {
    auto& c = engine.CreateObject("CapsuleNeg").AddComponent<CapsuleCollider>();
    c.radius = -1;
    c.height = -2;
    add(c, {1, 1, 0});
  }
  {
    auto& b = engine.CreateObject("BoxNan").AddComponent<BoxCollider>();
    b.size = {0, NAN, -3};
    add(b, {2, 1, 0});
  }
  {
    auto& y = engine.CreateObject("CylinderFlat").AddComponent<CylinderCollider>();
    y.height = 0;
    add(y, {3, 1, 0});
  }
  {
    GameObject& o = engine.CreateObject("Squashed");
    o.transform().SetLocalScale({0, 0, 0});
    add(o.AddComponent<BoxCollider>(), {4, 1, 0});
  }
  // The last one made is the squashed box, which now has a negative mass as well as a scale of
  // zero.
  made.back()->GetComponent<Rigidbody>()->mass = -5;
  Run(2.0f);
  for (GameObject* o : made) {
    EXPECT_TRUE(Finite(o->transform())) << o->name;
    EXPECT_TRUE(o->GetComponent<Rigidbody>()->velocity().IsFinite()) << o->name;
    // They landed on the ground rather than falling through it.
    EXPECT_GT(o->transform().position().y, -0.1f) << o->name;
  }
  // Whether the ray meets the sphere or the ground doesn't matter, only that queries still find
  // something after these shapes were simulated.
  RaycastHit hit;
  EXPECT_TRUE(Raycast(scene(), {0, 5, 0}, Vec3::Down(), hit));
}

TEST_F(PhysicsTest, DisabledColliderLeavesItsBodyAndComesBack) {
  Ground();
  GameObject& f = Fighter(engine, "Fighter", {0, 1, 0});
  Run(0.5f);
  // A caught player: collider and gravity off, moved by code.
  f.GetComponent<CapsuleCollider>()->SetEnabled(false);
  // Without its collider the ground no longer holds the body up, so gravity has to go off too or
  // it would fall through the floor.
  f.GetComponent<Rigidbody>()->SetUseGravity(false);
  f.transform().SetPosition({3, 1, 0});
  Run(0.5f);
  EXPECT_NEAR(f.transform().position().x, 3, 1e-4f);
  RaycastHit hit;
  // The ray runs down through the spot where the fighter stands, so hitting the ground shows that
  // a disabled collider is left out of queries.
  ASSERT_TRUE(Raycast(scene(), {3, 5, 0}, Vec3::Down(), hit));
  EXPECT_EQ(hit.gameObject->name, "Ground");
  f.GetComponent<CapsuleCollider>()->SetEnabled(true);
  f.GetComponent<Rigidbody>()->SetUseGravity(true);
  Run(0.5f);
  ASSERT_TRUE(Raycast(scene(), {3, 5, 0}, Vec3::Down(), hit));
  EXPECT_EQ(hit.gameObject, &f);
  EXPECT_NEAR(f.transform().position().y, 1.0f, 0.03f);
  // Kinematic while dead: pushed by nothing, falls no more.
  f.GetComponent<Rigidbody>()->SetKinematic(true);
  // One unit above its resting height, so any fall would show. The comparison is exact because
  // nothing may move it at all.
  f.transform().SetPosition({3, 2, 0});
  Run(0.5f);
  EXPECT_EQ(f.transform().position(), Vec3(3, 2, 0));
}

// A caught fighter is carried kinematic at the chain's speed, then let go.
// The speed it was carried at is reported while it is held, and is not its
// own once it is let go: it stays where it was dropped.
struct Carried {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool sphere;                // a lone sphere takes the fast path while kinematic
  bool colliderOffWhileHeld;  // as a caught bot's capsule is
};
struct CarriedBody : PhysicsTest, ::testing::WithParamInterface<Carried> {};

TEST_P(CarriedBody, StartsAtRestWhenLetGo) {
  const Carried& c = GetParam();
  Ground();
  GameObject& f =
      c.sphere ? Ball("Held", {0, 0.5f, 0}, 0.5f, false) : Fighter(engine, "Held", {0, 1, 0});
  if (c.sphere) {
    // On a layer of its own that meets the ground only, as chain links are.
    constexpr int kOwnLayer = 11;
    f.layer = kOwnLayer;
    // The loop also covers the layer itself, so two objects on it would not meet each other
    // either.
    for (int other = 0; other < kLayerCount; ++other)
      world().SetLayerCollision(kOwnLayer, other, other == 0);
  }
  Rigidbody& rb = *f.GetComponent<Rigidbody>();
  Collider& shape = *f.GetComponent<Collider>();
  Run(0.5f);
  rb.SetKinematic(true);
  // Switched off only once the body is kinematic; a dynamic one would start to fall without its
  // shape.
  if (c.colliderOffWhileHeld) shape.SetEnabled(false);
  Mover& drag = f.AddComponent<Mover>();
  drag.velocity = {15, 0, 0};
  Run(0.5f);
  EXPECT_EQ(world().fastBodyCount(), c.sphere ? 1 : 0);
  // Nobody set this velocity on the body: it is reported from the motion the Mover gives it.
  EXPECT_NEAR(rb.velocity().x, 15, 0.5f);
  // The drag stops before the body is let go, so any later movement must come from the body
  // itself.
  drag.SetEnabled(false);
  rb.SetKinematic(false);
  shape.SetEnabled(true);
  const Vec3 dropped = f.transform().position();
  // Read before another frame runs, so letting go must clear the speed by itself, not through
  // friction or a later step.
  EXPECT_EQ(rb.velocity(), Vec3::Zero());
  Run(1.0f);
  const Vec3 now = f.transform().position();
  // Height is left out, since the body may still settle. A kept speed of 15 would carry it far
  // beyond 0.05.
  EXPECT_LT(std::hypot(now.x - dropped.x, now.z - dropped.z), 0.05f);
  EXPECT_LT(rb.velocity().Length(), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, CarriedBody,
                         ::testing::Values(Carried{"Capsule", false, false},
                                           Carried{"CapsuleSwitchedOff", false, true},
                                           Carried{"Sphere", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, VelocitySetWhileKinematicIsKeptWhenLetGo) {
  world().SetGravity({0, 0, 0});
  GameObject& f = Fighter(engine, "Held", {0, 1, 0});
  Rigidbody& rb = *f.GetComponent<Rigidbody>();
  rb.SetVelocity({9, 0, 0});
  rb.SetKinematic(true);  // taking hold of it forgets the speed it had
  Run(0.2f);
  EXPECT_EQ(f.transform().position(), Vec3(0, 1, 0));
  // Set while held, the velocity moves nothing yet but is stored for the release.
  rb.SetVelocity({4, 0, 0});
  Run(0.2f);
  EXPECT_EQ(f.transform().position(), Vec3(0, 1, 0));
  rb.SetKinematic(false);
  Run(0.5f);
  // 4 * 0.5 = 2 units from x = 0. Had the earlier speed of 9 come back instead, it would be at
  // 4.5.
  EXPECT_NEAR(f.transform().position().x, 2.0f, 0.05f);
  EXPECT_NEAR(rb.velocity().x, 4.0f, 1e-3f);
}

TEST_F(PhysicsTest, DumpShowsBodyAndColliderState) {
  // Keeps the names alone, in the order they are written, whichever overload a value's type
  // selects.
  struct Writer : FieldWriter {
    std::vector<std::string> names;
    void Field(std::string_view n, bool) override { names.emplace_back(n); }
    void Field(std::string_view n, int) override { names.emplace_back(n); }
    void Field(std::string_view n, float) override { names.emplace_back(n); }
    void Field(std::string_view n, double) override { names.emplace_back(n); }
    void Field(std::string_view n, std::string_view) override { names.emplace_back(n); }
    void Field(std::string_view n, Vec3) override { names.emplace_back(n); }
    void Field(std::string_view n, Quat) override { names.emplace_back(n); }
    void Field(std::string_view n, Color) override { names.emplace_back(n); }
    void Field(std::string_view n, const std::vector<Vec3>&) override { names.emplace_back(n); }
    void Field(std::string_view n, const std::vector<std::string>&) override {
      names.emplace_back(n);
    }
    void Object(std::string_view n, const GameObject*) override { names.emplace_back(n); }
  };
  GameObject& f = Fighter(engine, "Fighter", {0, 1, 0});
  Writer rb, capsule;
  f.GetComponent<Rigidbody>()->DumpFields(rb);
  f.GetComponent<CapsuleCollider>()->DumpFields(capsule);
  using V = std::vector<std::string>;
  // Whole lists are compared, so a field added, dropped or moved in either dump fails here and the
  // list has to change with it.
  EXPECT_EQ(rb.names, (V{"isKinematic", "useGravity", "velocity", "mass", "freezeRotation"}));
  EXPECT_EQ(capsule.names, (V{"enabled", "isTrigger", "center", "radius", "height"}));
  EXPECT_EQ(f.GetComponent<Rigidbody>()->TypeName(), "Rigidbody");
  EXPECT_EQ(f.GetComponent<CapsuleCollider>()->TypeName(), "CapsuleCollider");
}

}  // namespace
}  // namespace hl::test
