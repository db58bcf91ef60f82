// The renderer's parts that need no GL context: meshes, projection, the
// particles' derivation, the built-in sprites, the canvas layout and the
// kinds the drawing passes sort components into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "client/canvas_layout.h"
#include "client/kind_cache.h"
#include "client/meshes.h"
#include "client/particles.h"
#include "client/scene_renderer.h"
#include "client/sprite_bitmaps.h"
#include "engine/engine.h"

using namespace hl;

namespace {

struct ShapeCase {
  Primitive shape;
  Vec3 min, max;  // extents the mesh_renderer.h header promises
};

// Level 0 is the finest mesh and gets the tightest bounds; a coarser level may match the index
// count of the level before it but not exceed it.
TEST(Meshes, MatchTheirDocumentedSizeAndFaceOutwards) {
  const ShapeCase cases[] = {
      {Primitive::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {Primitive::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {Primitive::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {Primitive::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {Primitive::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
      {Primitive::ChainLink, {-0.12f, -0.5f, -0.5f}, {0.12f, 0.5f, 0.5f}},
  };
  for (const ShapeCase& c : cases)
    for (int level = 0; level < kDetailLevels; ++level) {
      // Packs both loop variables into one number for the failure message: the shape with enum
      // value 3 at level 1 prints 31.
      SCOPED_TRACE(static_cast<int>(c.shape) * 10 + level);
      MeshData m = BuildPrimitive(c.shape, level);
      ASSERT_FALSE(m.indices.empty());
      // The winding loop below reads indices three at a time, so a count that is no multiple of
      // three must stop the test before it runs past the end.
      ASSERT_EQ(m.indices.size() % 3, 0u);
      // The bounds start inside out, so the first vertex replaces both; a mesh without vertices
      // keeps them and fails the extent checks.
      Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
      for (const MeshVertex& v : m.vertices) {
        lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y),
              std::fmin(lo.z, v.position.z)};
        hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y),
              std::fmax(hi.z, v.position.z)};
        EXPECT_NEAR(v.normal.Length(), 1, 1e-4f);
      }
      for (int axis = 0; axis < 3; ++axis) {
        auto get = [axis](Vec3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
        // Coarse rings are polygons inside the round outline.
        float slack = level == 0 ? 0.02f : 0.08f;
        // The tolerance works both ways, so a mesh that pokes out fails like one that falls short:
        // at level 0 an extent of 0.5 may read 0.48 to 0.52.
        EXPECT_NEAR(get(lo), get(c.min), slack) << "axis " << axis;
        EXPECT_NEAR(get(hi), get(c.max), slack) << "axis " << axis;
      }
      // Winding decides what culling keeps: each triangle must turn towards
      // the side its normals point to.
      int wrong = 0;
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& d = m.vertices[m.indices[i + 2]];
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise, and its length is twice the triangle's area, so an almost zero one
        // has no direction to judge.
        Vec3 face = Cross(b.position - a.position, d.position - a.position);
        if (face.Length() < 1e-7f) continue;  // the poles' collapsed triangles
        // The three normals are summed without scaling because only the sign counts; a face
        // edge-on to them gives 0 and is wrong too.
        if (Dot(face, a.normal + b.normal + d.normal) <= 0) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
      if (level > 0) {
        EXPECT_LE(m.indices.size(), BuildPrimitive(c.shape, level - 1).indices.size());
      }
    }
}

// A 1280x720 view from the given eye. The matrix product applies the view first and the projection
// second. The near distance appears both in the field and in the matrix, so change the two
// together.
RenderView ViewFrom(Vec3 eye, Quat rot) {
  RenderView v;
  v.valid = true;
  v.viewport = {1280, 720};
  v.nearClip = 0.3f;
  v.viewProj = Perspective(60, 1280.0f / 720, 0.3f, 100) * ViewMatrix(eye, rot);
  return v;
}

TEST(Projection, PutsWhatTheCameraFacesWhereAPlayerExpects) {
  // Looking straight down from above, as the arena camera roughly does.
  Quat down = Euler(90, 0, 0);
  // The eye is 10 above the origin and faces it, so the origin lands in the middle of 1280x720, at
  // 640 and 360. The depth expected is the distance along the view, 10, not a depth buffer value.
  RenderView v = ViewFrom({0, 10, 0}, down);
  Vec2 s;
  float depth;
  ASSERT_TRUE(v.Project({0, 0, 0}, s, depth));
  EXPECT_NEAR(s.x, 640, 0.5f);
  EXPECT_NEAR(s.y, 360, 0.5f);
  EXPECT_NEAR(depth, 10, 1e-3f);
  // World +x is the camera's right; world +z (its up when looking down) is the top of the screen.
  ASSERT_TRUE(v.Project({2, 0, 0}, s, depth));
  EXPECT_GT(s.x, 700);
  ASSERT_TRUE(v.Project({0, 0, 2}, s, depth));
  EXPECT_LT(s.y, 300);
  // This point is 10 behind the eye but on its axis, so a plain perspective divide would put it in
  // the middle of the screen; only the return value tells it apart.
  EXPECT_FALSE(v.Project({0, 20, 0}, s, depth)) << "behind the camera";
}

// Shows why normals need their own matrix. Under the scale (4, 1, 0.5) alone, the tangent (1, 1,
// 0) becomes (4, 1, 0). Scaling the normal (1, -1, 0) the same way gives (4, -1, 0) and a dot
// product of 15; dividing by the scale gives (0.25, -1, 0) and 0.
TEST(Projection, NormalMatrixKeepsNormalsPerpendicularUnderStretch) {
  Mat4 model = Compose({1, 2, 3}, Euler(0, 30, 20), {4, 1, 0.5f});
  float n[9];
  NormalMatrix(model, n);
  // A slanted surface: tangent (1, 1, 0) and normal (1, -1, 0) in object space.
  Vec4 t = model * Vec4{1, 1, 0, 0};
  // The nine floats are read column by column; the third column drops out because the normal's z
  // is 0. The tangent's w of 0 keeps the translation out of it.
  Vec3 nn{n[0] * 1 + n[3] * -1, n[1] * 1 + n[4] * -1, n[2] * 1 + n[5] * -1};
  EXPECT_NEAR(Dot({t.x, t.y, t.z}, nn), 0, 1e-4f);
}

struct ParticleScene : ::testing::Test {
  Engine engine{1};
  ParticleEffect* fx = nullptr;
  void SetUp() override {
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
    fx = &engine.CreateObject("Sparks").AddComponent<ParticleEffect>();
    fx->count = 16;
    fx->duration = 1;
  }
  // Derives the particles for time t from the effect alone, with no engine frame run between
  // calls, so a test may ask for times in any order.
  std::vector<Particle> At(float t) {
    std::vector<Particle> out;
    EmitParticles(*fx, {1, 2, 3}, t, out);
    return out;
  }
};

TEST_F(ParticleScene, SameFrameSameParticlesAndABurstEnds) {
  EXPECT_TRUE(At(0.5f).empty()) << "never played";
  fx->Play();
  std::vector<Particle> a = At(0.5f), b = At(0.5f);
  ASSERT_EQ(a.size(), 16u);
  // Exact equality is meant: the same play and time must give the same positions bit for bit, not
  // merely close ones.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
  for (const Particle& p : a) {
    EXPECT_GE(p.position.y, 2) << "bursts go up and out";
    // Half a second at the effect's speed is the farthest a particle may get from the emitter; the
    // small extra is for rounding.
    EXPECT_LT(Distance(p.position, {1, 2, 3}), fx->speed * 0.5f + 1e-3f);
    EXPECT_LT(p.color.a, 1);
  }
  EXPECT_TRUE(At(1.01f).empty()) << "a burst lives for its duration";

  fx->Play();  // a second play scatters differently
  std::vector<Particle> c = At(0.5f);
  ASSERT_EQ(c.size(), a.size());
  EXPECT_NE(c[0].position, a[0].position);
}

TEST_F(ParticleScene, AStreamKeepsEmittingUntilStopped) {
  fx->loop = true;
  fx->Play();
  EXPECT_LT(At(0.25f).size(), 16u) << "a stream starts thin";
  // More than ten durations after the start, a burst would be long gone, while the stream still
  // holds its full count.
  EXPECT_EQ(At(10.3f).size(), 16u);
  // Stopping removes the particles in flight too: the same moment that gave 16 now gives none.
  fx->Stop();
  EXPECT_TRUE(At(10.3f).empty());
}

// The mean alpha as a fraction of full: a sprite with half its pixels opaque and the rest clear
// gives 0.5. Alpha is the fourth byte of each pixel. An empty bitmap would divide by zero, so
// build the sprite first.
float Coverage(const SpriteBitmap& b) {
  double sum = 0;
  for (size_t i = 3; i < b.rgba.size(); i += 4) sum += b.rgba[i];
  return static_cast<float>(sum / (255.0 * b.width * b.height));
}

TEST(BuiltInSprites, AreDrawnShapesNotBlocks) {
  const char* names[] = {"circle", "ring", "arrow", "skull", "heart", "star", "hook", "chain"};
  const char* mirrored[] = {"circle", "ring", "arrow", "skull", "heart", "star"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    SpriteBitmap b;
    ASSERT_TRUE(BuiltInSprite(name, 64, b));
    ASSERT_EQ(b.rgba.size(), 64u * 64 * 4);
    // The lower bound catches a blank sprite and the upper one a filled square; even a disc
    // touching all four edges covers only about 0.785.
    EXPECT_GT(Coverage(b), 0.08f);
    EXPECT_LT(Coverage(b), 0.85f);
  }
  for (const char* name : mirrored) {
    SCOPED_TRACE(name);
    SpriteBitmap b;
    ASSERT_TRUE(BuiltInSprite(name, 64, b));
    int diff = 0;
    // Pairs each pixel of the left half with its mirror image, column 0 with 63 and 31 with 32.
    // Alpha differences up to 8 are let pass as edge smoothing, and fewer than 20 of the 2048
    // pairs may differ by more.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 32; ++x)
        diff += std::abs(b.rgba[(y * 64 + x) * 4 + 3] - b.rgba[(y * 64 + 63 - x) * 4 + 3]) > 8;
    EXPECT_LT(diff, 20) << "should be left-right symmetric";
  }
  SpriteBitmap b;
  EXPECT_FALSE(BuiltInSprite("no such sprite", 64, b));
  EXPECT_FALSE(BuiltInSprite("", 64, b));
}

// The shop's icons are drawn in their skins' own colours: the trident and
// gold links read gold, the spiked ball and beads red, the claw icy, the
// emerald beads green, and steel stays grey.
TEST(BuiltInSprites, SkinIconsCarryTheirSkinsColours) {
  enum Hue { Grey, Gold, Red, Cyan, Green };
  const std::pair<const char*, Hue> icons[] = {
      {"skin_hook_classic", Grey}, {"skin_hook_trident", Gold},  {"skin_hook_spiked", Red},
      {"skin_hook_frost", Cyan},   {"skin_chain_steel", Grey},   {"skin_chain_gold", Gold},
      {"skin_chain_red", Red},     {"skin_chain_emerald", Green}};
  for (const auto& [name, hue] : icons) {
    SCOPED_TRACE(name);
    SpriteBitmap b;
    ASSERT_TRUE(BuiltInSprite(name, 64, b));
    EXPECT_GT(Coverage(b), 0.05f);
    EXPECT_LT(Coverage(b), 0.7f);
    // The average colour is weighted by alpha, so the colour bytes of clear pixels don't count. A
    // red of 200 on an opaque pixel and 80 on a half clear one average (200 + 40) / 1.5 = 160.
    double r = 0, g = 0, bl = 0, w = 0;
    for (size_t i = 0; i < b.rgba.size(); i += 4) {
      double a = b.rgba[i + 3] / 255.0;
      r += b.rgba[i] * a;
      g += b.rgba[i + 1] * a;
      bl += b.rgba[i + 2] * a;
      w += a;
    }
    r /= w, g /= w, bl /= w;
    switch (hue) {
      case Grey:
        // Grey is judged by the spread between channels, not by brightness: 150, 160, 170 has a
        // spread of 20 and passes.
        EXPECT_LT(std::max({r, g, bl}) - std::min({r, g, bl}), 40);
        break;
      case Gold:
        EXPECT_TRUE(r > 200 && g > 140 && bl < 120);
        break;
      case Red:
        EXPECT_TRUE(r > 150 && g < 90 && bl < 90);
        break;
      case Cyan:
        EXPECT_TRUE(bl > 200 && g > 180 && r < 160);
        break;
      case Green:
        EXPECT_TRUE(g > 150 && r < 100);
        break;
    }
  }
}

TEST(BuiltInSprites, ArrowPointsUp) {
  SpriteBitmap b;
  ASSERT_TRUE(BuiltInSprite("arrow", 64, b));
  // Counts the pixels of a row that are more than half opaque; row 0 is the top of the sprite.
  auto rowWidth = [&](int y) {
    int n = 0;
    for (int x = 0; x < 64; ++x) n += b.rgba[(y * 64 + x) * 4 + 3] > 128;
    return n;
  };
  EXPECT_GT(rowWidth(28), rowWidth(56)) << "the head is wider than the shaft";
  EXPECT_GT(rowWidth(28), rowWidth(8)) << "and narrows to its tip at the top";
}

struct LayoutCase {
  Vec2 window;
  float scale;
  Vec2 canvas;
};

struct Shape : Component {
  HL_COMPONENT(Shape)
};
struct Round : Shape {
  HL_COMPONENT(Round)
};
struct Label : Component {
  HL_COMPONENT(Label)
};
struct Other : Component {
  HL_COMPONENT(Other)
};

// A subclass is its base's kind, as dynamic_cast would say; the first kind
// listed wins; a class seen before is answered the same from the cache,
// whatever was asked in between.
TEST(KindCache, AnswersAsDynamicCastDoes) {
  using Kinds = KindCache<Label, Shape, Round>;
  // IndexOf gives a type's own place in the list, while Of gives the first kind an object matches.
  // Round is therefore 2 here, yet a Round object answers 1, as it is a Shape first.
  static_assert(Kinds::IndexOf<Label>() == 0 && Kinds::IndexOf<Round>() == 2);
  static_assert(Kinds::IndexOf<Other>() == -1);
  Kinds kinds;
  Engine engine{1};
  engine.RegisterScene(0, [](Scene&) {});
  engine.LoadScene(0);
  GameObject& o = engine.CreateObject("Parts");
  Shape& shape = o.AddComponent<Shape>();
  Round& round = o.AddComponent<Round>();
  Label& label = o.AddComponent<Label>();
  Other& other = o.AddComponent<Other>();
  // Each component comes up at least twice, with others in between, so both the first lookup and
  // the remembered one are checked, including the -1 for no kind.
  const std::pair<Component*, int> cases[] = {
      {&shape, 1}, {&round, 1},  {&round, 1}, {&label, 0}, {&other, -1},
      {&shape, 1}, {&other, -1}, {&label, 0}, {&round, 1},
  };
  for (auto [c, kind] : cases) EXPECT_EQ(kinds.Of(*c), kind) << c->TypeName();
}

// The scale is the smaller of width / 1280 and height / 720, so the reference canvas fits and the
// other axis gains room. For 1000x800 that is 0.78125 rather than 1.11, and 800 / 0.78125 gives
// the height of 1024.
TEST(CanvasLayout, FitsTheReferenceCanvasToAnyWindow) {
  const LayoutCase cases[] = {
      {{1280, 720}, 1, {1280, 720}},
      {{2560, 1440}, 2, {1280, 720}},
      {{1000, 800}, 0.78125f, {1280, 1024}},     // taller: more canvas height
      {{1920, 800}, 800 / 720.0f, {1728, 720}},  // wider: more canvas width
  };
  for (const LayoutCase& c : cases) {
    CanvasLayout l = LayoutCanvas(c.window);
    EXPECT_NEAR(l.scale, c.scale, 1e-4f);
    EXPECT_NEAR(l.size.x, c.canvas.x, 0.05f);
    EXPECT_NEAR(l.size.y, c.canvas.y, 0.05f);
    // Top left of the window is the canvas's top left; y runs up.
    Vec2 tl = l.ToCanvas({0, 0}), br = l.ToCanvas(c.window);
    EXPECT_NEAR(tl.y, l.size.y, 0.05f);
    EXPECT_NEAR(br.x, l.size.x, 0.05f);
    EXPECT_NEAR(br.y, 0, 0.05f);
  }
  CanvasLayout minimised = LayoutCanvas({0, 0});
  EXPECT_EQ(minimised.scale, 1) << "a minimised window must not divide by zero";
}

}  // namespace
