/*
 * Fills a scene with fixed samples of meshes, a line, particles, world text, a health bar and
 * screen widgets, their places and values written in code. Mesh and Widget create objects; Label
 * and Picture add a component to an object and return it, so the caller can set more.
 * BuildClientFixture adds the services first, then the 3D samples, then the UI. The one link made
 * here between samples is the press listener, which writes the button's count into the status
 * text.
 */
#include "scenes/client_fixture.h"

#include <string>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/world_text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "scenes/services.h"

namespace hl {

namespace {

// Sizes the object through its transform and leaves the renderer's own size alone, unlike the
// arena's solids. No collider is added.
GameObject& Mesh(Scene& scene, const char* name, Primitive shape, Vec3 at, Color color,
                 Vec3 scale = Vec3::One()) {
  GameObject& o = scene.CreateObject(name);
  o.transform().SetPosition(at);
  o.transform().SetLocalScale(scale);
  auto& mr = o.AddComponent<MeshRenderer>();
  mr.shape = shape;
  mr.color = color;
  return o;
}

// A widget under `parent`, placed from the parent's anchor point.
GameObject& Widget(Scene& scene, const char* name, Transform& parent, Vec2 anchor, Vec2 pivot,
                   Vec2 at, Vec2 size) {
  GameObject& o = scene.CreateObject(name, &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchor = anchor;
  rt.pivot = pivot;
  rt.size = size;
  // Anchors run from 0, 0 at the parent's lower left to 1, 1 at its upper right, so moving inwards
  // from the right or top edge takes a negative offset: -20 puts the title below the top.
  o.transform().SetLocalPosition({at.x, at.y, 0});
  return o;
}

Text& Label(GameObject& o, const std::string& text, float size, Color color = Color::White()) {
  auto& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  return t;
}

Image& Picture(GameObject& o, const char* sprite, Color color) {
  auto& img = o.AddComponent<Image>();
  img.sprite = sprite;
  img.color = color;
  return img;
}

}  // namespace

void BuildClientFixture(Scene& scene) {
  AddServices(scene);
  GameObject& camera = scene.CreateObject("Main Camera");
  // From 12 up and pitched 55 degrees, the middle of the view meets the ground about 12 / tan 55 =
  // 8.4 further on, near z -0.6, a little before the row of samples at z 1.5.
  camera.transform().SetPositionAndRotation({0, 12, -9}, Euler(55, 0, 0));
  camera.AddComponent<Camera>().fieldOfView = 55;

  GameObject& sun = scene.CreateObject("Sun");
  sun.transform().SetRotation(Euler(50, -30, 0));
  sun.AddComponent<DirectionalLight>();

  Mesh(scene, "Ground", Primitive::Plane, {0, 0, 0}, {0.22f, 0.62f, 0.28f}, {60, 1, 60});
  // The box, sphere, capsule and cylinder have centres at half their height, so they stand on the
  // ground: the sphere is 1.2 across at 0.6, the cylinder 2 * 0.75 = 1.5 high at 0.75.
  Mesh(scene, "Box", Primitive::Box, {-4.5f, 0.5f, 1.5f}, {0.85f, 0.25f, 0.22f});
  Mesh(scene, "Sphere", Primitive::Sphere, {-2.2f, 0.6f, 1.5f}, {0.25f, 0.45f, 0.95f},
       {1.2f, 1.2f, 1.2f});
  Mesh(scene, "Capsule", Primitive::Capsule, {0.2f, 1, 1.5f}, {0.95f, 0.85f, 0.25f});
  Mesh(scene, "Cylinder", Primitive::Cylinder, {2.6f, 0.75f, 1.5f}, {0.95f, 0.55f, 0.2f},
       {1, 0.75f, 1});
  GameObject& link = Mesh(scene, "ChainLink", Primitive::ChainLink, {5, 0.5f, 1.5f},
                          {0.75f, 0.75f, 0.8f}, {1.2f, 1.2f, 1.2f});
  link.transform().SetRotation(Euler(0, 90, 0));

  GameObject& rope = scene.CreateObject("Rope");
  auto& line = rope.AddComponent<LineRenderer>();
  // Runs from just over the box, whose top is at 1, to just over the sphere, whose top is at 1.2.
  // Moving either sample means moving these ends too.
  line.positions = {{-4.5f, 1.1f, 1.5f}, {-3.4f, 1.6f, 0.6f}, {-2.2f, 1.3f, 1.5f}};
  line.width = 0.12f;
  line.color = {0.95f, 0.95f, 0.95f, 1};

  GameObject& sparks = scene.CreateObject("Sparks");
  sparks.transform().SetPosition({3.5f, 0.3f, -2.5f});
  auto& fx = sparks.AddComponent<ParticleEffect>();
  fx.color = {1, 0.8f, 0.3f, 1};
  fx.loop = true;
  fx.count = 40;
  fx.speed = 1.5f;
  fx.size = 0.25f;
  fx.Play();

  GameObject& sign = scene.CreateObject("Sign");
  sign.transform().SetPosition({-4.5f, 2.2f, 1.5f});
  auto& wt = sign.AddComponent<WorldText>();
  wt.text = "Box";
  wt.size = 0.6f;

  // A health bar over the capsule, as fighters carry them.
  GameObject& bar = scene.CreateObject("HealthBar");
  bar.transform().SetPosition({0.2f, 2.6f, 1.5f});
  // At this scale the canvas of 100 by 16 units is 2 by 0.32 in the world.
  bar.transform().SetLocalScale({0.02f, 0.02f, 0.02f});
  auto& barCanvas = bar.AddComponent<Canvas>();
  barCanvas.mode = Canvas::Mode::World;
  barCanvas.worldSize = {100, 16};
  GameObject& back =
      Widget(scene, "HealthBack", bar.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 16});
  Picture(back, "", {0.1f, 0.1f, 0.1f, 0.85f});
  // 4 units smaller than the back each way and centred on it, which leaves a rim of 2. Filled to
  // 0.6, it covers 57.6 of its 96 units.
  GameObject& fill =
      Widget(scene, "HealthFill", bar.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 12});
  Image& hp = Picture(fill, "", {0.9f, 0.15f, 0.15f, 1});
  hp.fill = Image::Fill::Horizontal;
  hp.SetFillAmount(0.6f);

  GameObject& ui = scene.CreateObject("Canvas");
  ui.AddComponent<Canvas>();
  Transform& root = ui.transform();

  GameObject& title = Widget(scene, "Title", root, {0.5f, 1}, {0.5f, 1}, {0, -20}, {640, 110});
  Label(title, "Hookline", 84).bold = true;

  GameObject& status = Widget(scene, "FixtureStatus", root, {1, 0}, {1, 0}, {-320, 60}, {300, 60});
  Ref<Text> statusText = &Label(status, "Waiting", 34);

  // Spans 300 to 40 in from the right edge, so the status text, which ends at 320, stays 20 clear
  // of it. Its top is at 40 + 90 = 130, 20 below the disabled button.
  GameObject& button = Widget(scene, "FixtureButton", root, {1, 0}, {1, 0}, {-40, 40}, {260, 90});
  Picture(button, "", {0.2f, 0.45f, 0.9f, 1}).rounded = true;
  auto& press = button.AddComponent<Button>();
  Ref<Button> pressRef = &press;
  // The listener outlives this function, so it captures handles by value and no reference to a
  // local. The text is looked up at each press and skipped if it is gone.
  press.AddListener([statusText, pressRef] {
    if (Text* t = statusText.get()) t->text = "Pressed " + std::to_string(pressRef->presses());
  });
  GameObject& buttonLabel = Widget(scene, "FixtureButtonLabel", button.transform(), {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {0, 0}, {260, 90});
  Label(buttonLabel, "Press", 36);

  GameObject& off = Widget(scene, "FixtureDisabled", root, {1, 0}, {1, 0}, {-40, 150}, {260, 90});
  Picture(off, "", {0.2f, 0.45f, 0.9f, 1}).rounded = true;
  off.AddComponent<Button>().interactable = false;
  GameObject& offLabel = Widget(scene, "FixtureDisabledLabel", off.transform(), {0.5f, 0.5f},
                                {0.5f, 0.5f}, {0, 0}, {260, 90});
  Label(offLabel, "Disabled", 36);

  GameObject& toggle = Widget(scene, "FixtureToggle", root, {0, 1}, {0, 1}, {40, -40}, {52, 52});
  toggle.AddComponent<Toggle>().SetIsOn(true);
  GameObject& toggleOff =
      Widget(scene, "FixtureToggleOff", root, {0, 1}, {0, 1}, {110, -40}, {52, 52});
  toggleOff.AddComponent<Toggle>();

  GameObject& slider = Widget(scene, "FixtureSlider", root, {0, 1}, {0, 1}, {40, -120}, {300, 40});
  auto& s = slider.AddComponent<Slider>();
  s.SetValue(0.6f);

  GameObject& field = Widget(scene, "FixtureInput", root, {0, 1}, {0, 1}, {40, -190}, {300, 56});
  auto& input = field.AddComponent<InputField>();
  input.SetText("Player");
  input.characterLimit = 16;

  // One of each built-in sprite, then the fill modes.
  const char* sprites[] = {"circle", "ring", "arrow", "skull", "heart", "star", "hook", "chain"};
  // Icons are 56 wide and the step is 66, which leaves gaps of 10; the eighth starts at 40 + 7 *
  // 66 = 502.
  float x = 40;
  for (const char* name : sprites) {
    GameObject& o = Widget(scene, name, root, {0, 1}, {0, 1}, {x, -270}, {56, 56});
    Picture(o, name, {1, 0.9f, 0.6f, 1});
    x += 66;
  }
  struct FillCase {
    const char* name;
    const char* sprite;
    Image::Fill fill;
    float amount;
  };
  const FillCase fills[] = {{"FillHorizontal", "", Image::Fill::Horizontal, 0.5f},
                            {"FillVertical", "", Image::Fill::Vertical, 0.35f},
                            {"FillRadial", "", Image::Fill::Radial, 0.7f},
                            {"FillRadialHeart", "heart", Image::Fill::Radial, 0.6f}};
  // Back to the left margin for the second row, where 80 wide pictures at a step of 96 leave gaps
  // of 16.
  x = 40;
  for (const FillCase& f : fills) {
    GameObject& o = Widget(scene, f.name, root, {0, 1}, {0, 1}, {x, -350}, {80, 80});
    Image& img = Picture(o, f.sprite, {0.3f, 0.85f, 0.95f, 1});
    img.fill = f.fill;
    img.SetFillAmount(f.amount);
    x += 96;
  }

  // The pivot is the middle, so 150, 150 is the stick's centre and it covers 40 to 260 both ways.
  // The move stick is placed by its lower left corner and starts at x 300, so the two areas do not
  // overlap.
  GameObject& aim =
      Widget(scene, "FixtureAimStick", root, {0, 0}, {0.5f, 0.5f}, {150, 150}, {220, 220});
  auto& stick = aim.AddComponent<Joystick>();
  stick.kind = Joystick::Kind::Fixed;
  stick.source = Joystick::Source::Aim;
  GameObject& move = Widget(scene, "FixtureMoveStick", root, {0, 0}, {0, 0}, {300, 20}, {300, 260});
  auto& moveStick = move.AddComponent<Joystick>();
  moveStick.kind = Joystick::Kind::Floating;
  moveStick.source = Joystick::Source::Move;
}

}  // namespace hl
