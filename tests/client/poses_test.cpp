// The poses drawn for the animation model: the pose function over time for
// each parameter, placing a pose under a moved, turned and scaled fighter,
// and a real frame (needs a display: the suite runs under xvfb-run) with a
// still, a walking, a lunging and a dead fighter.
#include "client/poses.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/scene_renderer.h"
#include "client/screenshot.h"
#include "client/window.h"
#include "engine/engine.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

using namespace hl;

namespace {

constexpr float kFrame = 1.0f / 60;
const Vec3 kHead{0, 1.8f, 0};  // a fighter's top, over its origin at the feet

Vec3 Apply(const Mat4& m, Vec3 p) {
  Vec4 v = m * Vec4{p.x, p.y, p.z, 1};
  return {v.x, v.y, v.z};
}

struct PoseModel : ::testing::Test {
  Engine engine{1};
  Animator* anim = nullptr;
  void SetUp() override {
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
    anim = &engine.CreateObject("Fighter").AddComponent<Animator>();
  }
  void RunTo(float t) {
    while (engine.time.time < t - 1e-4f) engine.Frame(kFrame);
  }
  Pose At(float t) const { return PoseOf(*anim, t); }
  Vec3 Posed(float t, Vec3 local) const { return Apply(PoseMatrix(At(t)), local); }
};

TEST_F(PoseModel, StandsStillUnlessWalkingDeadOrThrowing) {
  for (int stay : {0, 2, 9, -1}) {
    SCOPED_TRACE(stay);
    anim->SetInteger("Stay", stay);
    for (float t : {0.0f, 0.37f, 5.0f}) EXPECT_TRUE(At(t).still()) << t;
  }
  anim->SetInteger("Stay", 0);
  anim->SetTrigger("Jump");  // triggers without a pose change nothing
  EXPECT_TRUE(At(0.05f).still());
}

TEST_F(PoseModel, DeadTopplesOverTheFallThenLiesOnTheGround) {
  RunTo(1);
  anim->SetTrigger("Dead");
  anim->SetInteger("Stay", 10);
  const float at = anim->LastTrigger("Dead");
  ASSERT_NEAR(at, 1, 0.02f);

  EXPECT_TRUE(At(at).still()) << "no jump at the moment of death";
  // Over the fall the head only ever goes down, and has not landed before the end.
  float last = kHead.y;
  for (float s = 0.1f; s < 1; s += 0.1f) {
    float y = Posed(at + s * kDeadFallSeconds, kHead).y;
    EXPECT_LT(y, last) << s;
    last = y;
  }
  EXPECT_GT(last, kDeadLieHeight + 0.05f);

  for (float after : {kDeadFallSeconds, 1.0f, 30.0f}) {
    SCOPED_TRACE(after);
    Pose p = At(at + after);
    EXPECT_NEAR((p.rotation * Vec3::Up()).y, 0, 1e-5f) << "tipped over 90 degrees";
    Vec3 head = Posed(at + after, kHead), feet = Posed(at + after, Vec3::Zero());
    // On its back: the whole body at the lying height, the head behind.
    EXPECT_NEAR(head.y, kDeadLieHeight, 1e-4f);
    EXPECT_NEAR(feet.y, kDeadLieHeight, 1e-4f);
    EXPECT_LT(head.z, -1.4f);
    EXPECT_NEAR(head.x, 0, 1e-4f);
  }
}

TEST_F(PoseModel, DeadWinsOverAThrowAndLiesAtOnceWithoutATrigger) {
  RunTo(0.5f);
  anim->SetTrigger("Hook");
  anim->SetInteger("Stay", 10);  // set straight, as by a loaded state
  Pose p = At(0.55f);
  EXPECT_EQ(p.scale, Vec3::One()) << "no lunge while dead";
  EXPECT_NEAR(Posed(0.55f, kHead).y, kDeadLieHeight, 1e-4f);
}

TEST_F(PoseModel, WalkingBobsAndSwaysWithinBounds) {
  anim->SetInteger("Stay", 1);
  float lowest = 1, highest = -1, widest = 0;
  for (int i = 0; i < 600; ++i) {
    float t = 20 + static_cast<float>(i) * kFrame;
    Pose p = At(t);
    EXPECT_GE(p.offset.y, 0) << t;
    EXPECT_LE(p.offset.y, kWalkBobHeight + 1e-6f) << t;
    EXPECT_EQ(p.offset.x, 0);
    EXPECT_EQ(p.offset.z, 0);
    EXPECT_EQ(p.scale, Vec3::One());
    float sway = Angle(p.rotation, Quat::Identity());
    EXPECT_LE(sway, kWalkSwayDegrees + 0.01f) << t;
    // The sway only rolls about the forward axis: the fighter keeps facing ahead.
    EXPECT_NEAR((p.rotation * Vec3::Forward()).z, 1, 1e-6f);
    lowest = std::fmin(lowest, p.offset.y);
    highest = std::fmax(highest, p.offset.y);
    widest = std::fmax(widest, sway);
  }
  EXPECT_LT(lowest, 0.1f * kWalkBobHeight) << "each step comes back down";
  EXPECT_GT(highest, 0.9f * kWalkBobHeight);
  EXPECT_GT(widest, 0.9f * kWalkSwayDegrees);
}

TEST_F(PoseModel, HookLungesForwardThenDecaysToStill) {
  RunTo(2);
  anim->SetTrigger("Hook");
  const float at = anim->LastTrigger("Hook");
  EXPECT_TRUE(At(at - 0.01f).still()) << "nothing before the throw";
  EXPECT_TRUE(At(at).still()) << "no jump at the throw";

  float peak = 0, peakAt = 0;
  for (float dt = 0; dt < kHookLungeSeconds; dt += 0.005f) {
    float z = At(at + dt).offset.z;
    if (z > peak) peak = z, peakAt = dt;
  }
  EXPECT_GT(peak, 0.95f * kHookLungeDistance);
  EXPECT_LT(peakAt, 0.4f * kHookLungeSeconds) << "a quick reach, a longer decay";
  float last = peak;
  for (float dt = peakAt; dt < kHookLungeSeconds; dt += 0.005f) {
    Pose p = At(at + dt);
    EXPECT_LE(p.offset.z, last + 1e-6f) << dt;
    last = p.offset.z;
    if (p.offset.z > 0.01f) {
      EXPECT_LT(p.scale.y, 1) << "squashed while lunging";
      EXPECT_GT(p.scale.x, 1);
      EXPECT_GT((p.rotation * Vec3::Up()).z, 0) << "leaning into the throw";
    }
    // Squashed about the feet: they stay on the ground.
    EXPECT_NEAR(Posed(at + dt, Vec3::Zero()).y, 0, 1e-5f);
  }
  for (float after : {kHookLungeSeconds, kHookLungeSeconds + 0.01f, 3.0f})
    EXPECT_TRUE(At(at + after).still()) << after;

  // A throw while walking adds the lunge to the walk.
  anim->SetInteger("Stay", 1);
  Pose both = At(at + 0.05f);
  EXPECT_GT(both.offset.z, 0.5f * kHookLungeDistance);
  EXPECT_GT(both.offset.y, 0);
}

TEST(PosedWorld, PosesInTheFightersOwnSpaceWhereverItStands) {
  Pose lying;
  lying.rotation = AngleAxis(-90, Vec3::Right());
  lying.pivot = {0, kDeadLieHeight, 0};
  lying.offset = {0, 0.1f, 0};
  const Vec3 at{3, 0.2f, -1}, scale{2, 2, 2};
  const Quat facing = YawRotation(90);
  Mat4 world = Compose(at, facing, scale);
  // A hat on a child object, in the fighter's space.
  const Vec3 hat{0.1f, 1.9f, 0.2f};
  Vec3 expected = Apply(world * PoseMatrix(lying), hat);
  Vec3 got = Apply(PosedWorld(lying, at, facing, scale) * world, hat);
  EXPECT_NEAR(Distance(got, expected), 0, 1e-4f);
  // Facing +x and lying on its back, the head points to -x, scaled with the fighter.
  EXPECT_NEAR(got.x, at.x - 2 * (hat.y - kDeadLieHeight), 1e-4f);
  EXPECT_NEAR(got.y, at.y + 2 * (kDeadLieHeight + hat.z + lying.offset.y), 1e-4f);

  Mat4 none = PosedWorld(lying, at, facing, {1, 0, 1});
  EXPECT_EQ(Apply(none, hat), hat) << "an object scaled to nothing stays unposed";
}

// --- A real frame ---------------------------------------------------------

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGB, top row first
  const unsigned char* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 3]; }
};

// Where pixels of one colour are in a region of the shot.
struct Blob {
  int count = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  double cx = 0, cy = 0;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

template <class Pred>
Blob Find(const Shot& s, int x0, int x1, Pred pred) {
  Blob b;
  for (int y = 0; y < s.h; ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, s.w); ++x) {
      if (!pred(s.at(x, y))) continue;
      ++b.count;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      b.cx += x, b.cy += y;
    }
  if (b.count) b.cx /= b.count, b.cy /= b.count;
  return b;
}

bool Blue(const unsigned char* p) {
  return p[2] > p[0] + 60 && p[2] > p[1] + 40;
}
bool Red(const unsigned char* p) {
  return p[0] > p[1] + 60 && p[0] > p[2] + 60;
}
bool Magenta(const unsigned char* p) {
  return p[0] > p[1] + 60 && p[2] > p[1] + 60;
}

// A fighter as the game draws one: a capsule body on its object, its origin
// at the feet 0.2 above the ground, and a hat on a child object.
struct Figure {
  Animator* anim;
  Transform* body;
  Transform* hat;
};

Figure AddFighter(Scene& s, const char* name, Vec3 at, float yaw, Color color) {
  GameObject& o = s.CreateObject(name);
  o.transform().SetPositionAndRotation(at, YawRotation(yaw));
  auto& look = o.AddComponent<MeshRenderer>();
  look.shape = Primitive::Capsule;
  look.size = {0.9f, 1, 0.9f};
  look.offset = {0, 0.8f, 0};
  look.color = color;
  GameObject& hat = s.CreateObject(std::string(name) + "Hat", &o.transform());
  hat.transform().SetLocalPosition({0, 1.95f, 0});
  auto& hatLook = hat.AddComponent<MeshRenderer>();
  hatLook.shape = Primitive::Sphere;
  hatLook.size = {0.55f, 0.55f, 0.55f};
  hatLook.color = {0.85f, 0.1f, 0.85f};
  return {&o.AddComponent<Animator>(), &o.transform(), &hat.transform()};
}

TEST(PosesOnScreen, DeadFighterLiesWhileOthersStandAndNothingMovesInTheGame) {
  Result<std::unique_ptr<Window>> window = Window::Open({960, 540, false, false});
  ASSERT_TRUE(window) << window.error() << " (the client suite runs under xvfb-run)";
  SceneRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Init(error)) << error;

  Engine engine(1);
  std::vector<Figure> figures;
  engine.RegisterScene(0, [&](Scene& s) {
    GameObject& cam = s.CreateObject("Camera");
    cam.transform().SetPosition({0, 6, -9});
    cam.transform().LookAt({0, 0.8f, 0});
    cam.AddComponent<Camera>().fieldOfView = 50;
    GameObject& sun = s.CreateObject("Sun");
    sun.transform().SetRotation(Euler(55, -30, 0));
    sun.AddComponent<DirectionalLight>();
    GameObject& ground = s.CreateObject("Ground");
    auto& plane = ground.AddComponent<MeshRenderer>();
    plane.shape = Primitive::Plane;
    plane.size = {30, 1, 30};
    plane.color = {0.24f, 0.52f, 0.3f};
    // The dead one faces -x, so it falls back towards +x, across the view.
    figures = {AddFighter(s, "Still", {-4.5f, 0.2f, 0}, 0, {0.2f, 0.35f, 0.95f}),
               AddFighter(s, "Walking", {-1.5f, 0.2f, 0}, 0, {0.95f, 0.85f, 0.15f}),
               AddFighter(s, "Thrower", {1.0f, 0.2f, 0}, 0, {0.1f, 0.85f, 0.85f}),
               AddFighter(s, "Dead", {3.2f, 0.2f, 0}, -90, {0.95f, 0.2f, 0.15f})};
  });
  engine.LoadScene(0);
  Figure& dead = figures[3];
  figures[1].anim->SetInteger("Stay", 1);
  while (engine.time.time < 0.5f) engine.Frame(kFrame);
  dead.anim->SetTrigger("Dead");
  dead.anim->SetInteger("Stay", 10);
  while (engine.time.time < 0.92f) engine.Frame(kFrame);
  figures[2].anim->SetTrigger("Hook");
  while (engine.time.time < 1.0f) engine.Frame(kFrame);

  const Vec3 bodyAt = dead.body->position(), hatAt = dead.hat->position();
  const Quat bodyTurn = dead.body->rotation();
  int pw = 0, ph = 0;
  (*window)->pixels(pw, ph);
  RenderView view = renderer.Render(engine.scene(), engine.time.time, pw, ph, (*window)->points());
  ASSERT_TRUE(view.valid);
  // Kept in the temporary folder for a look at what the test saw.
  const std::string path = testing::TempDir() + "hl_poses_shot.png";
  ASSERT_TRUE(WriteScreenshot(path, pw, ph)) << path;
  std::printf("frame written to %s\n", path.c_str());

  EXPECT_EQ(dead.body->position(), bodyAt) << "poses are drawn, never written to the game";
  EXPECT_EQ(dead.body->rotation(), bodyTurn);
  EXPECT_EQ(dead.hat->position(), hatAt);

  Shot shot;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &shot.w, &shot.h, &n, 3);
  ASSERT_TRUE(data) << path;
  shot.px.assign(data, data + static_cast<size_t>(shot.w) * shot.h * 3);
  stbi_image_free(data);
  ASSERT_EQ(shot.w, pw);

  // Columns of the screen around each fighter's feet.
  const float perPoint = static_cast<float>(pw) / view.viewport.x;
  auto column = [&](const Figure& f) {
    Vec2 screen;
    float depth = 0;
    EXPECT_TRUE(view.Project(f.body->position(), screen, depth));
    return static_cast<int>(screen.x * perPoint);
  };
  const int stillX = column(figures[0]), deadX = column(dead);
  const int band = static_cast<int>(80 * perPoint);

  Blob standing = Find(shot, stillX - band, stillX + band, Blue);
  ASSERT_GT(standing.count, 200);
  EXPECT_GT(standing.height(), 1.4 * standing.width()) << "the still fighter stands";
  Blob standingHat = Find(shot, stillX - band, stillX + band, Magenta);
  ASSERT_GT(standingHat.count, 20);
  EXPECT_LT(standingHat.cy, standing.cy) << "its hat on top";

  Blob lying = Find(shot, deadX - band, deadX + 3 * band, Red);
  ASSERT_GT(lying.count, 200);
  EXPECT_GT(lying.width(), 1.6 * lying.height()) << "the dead fighter lies across the view";
  EXPECT_GT(lying.cx, deadX) << "fallen back, away from where it faced";
  Blob lyingHat = Find(shot, deadX - band, deadX + 3 * band, Magenta);
  ASSERT_GT(lyingHat.count, 20);
  EXPECT_GT(lyingHat.cx, lying.x1 - 0.3 * lying.width()) << "the hat went down with it";
  EXPECT_GT(lyingHat.cy, lying.y0) << "no longer above the body";
}

}  // namespace
