// One whole client frame at 1280x720 (engine frame, 3D view, interface,
// present) on the client fixture grown to 2,000 primitives and 100 widgets.
// The counter `of_frame` is the frame time over the 16.7 ms a 60 Hz display
// allows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "client/canvas_layout.h"
#include "client/frame_renderer.h"
#include "client/window.h"
#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "game/menu/pref_keys.h"
#include "scenes/client_fixture.h"
#include "scenes/scenes.h"

namespace {

using namespace hl;

// The fixture brings 6 primitives and about 30 widgets; these fill it up.
void Crowd(Scene& scene, int primitives, int widgets) {
  const Primitive shapes[] = {Primitive::Box, Primitive::Sphere, Primitive::Capsule,
                              Primitive::Cylinder, Primitive::ChainLink};
  for (int i = 0; i < primitives; ++i) {
    GameObject& o = scene.CreateObject("Crowd");
    // A 50 x 40 grid over the ground in front of the camera.
    o.transform().SetPosition({-12.0f + (i % 50) * 0.5f, 0.3f, -4.0f + (i / 50) * 0.45f});
    o.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    auto& mr = o.AddComponent<MeshRenderer>();
    mr.shape = shapes[i % 5];
    mr.color = {0.3f + 0.1f * (i % 7), 0.4f, 0.9f - 0.1f * (i % 5), 1};
  }
  Canvas* canvas = nullptr;
  for (Component* c : scene.components())
    if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->mode == Canvas::Mode::Screen) canvas = cv;
  for (int i = 0; i < widgets; ++i) {
    GameObject& o = scene.CreateObject("Widget", &canvas->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchor = rt.pivot = {0, 0};
    rt.size = {110, 40};
    o.transform().SetLocalPosition({700.0f + (i % 5) * 115, 160.0f + (i / 5) * 22, 0});
    if (i % 3 == 0) {
      auto& t = o.AddComponent<Text>();
      t.text = "Label " + std::to_string(i);
      t.fontSize = 20;
    } else {
      auto& img = o.AddComponent<Image>();
      img.sprite = i % 3 == 1 ? "" : "heart";
      img.color = {0.9f, 0.5f, 0.2f, 0.8f};
      if (i % 2) o.AddComponent<Button>();
    }
  }
}

bool OpenClient(benchmark::State& state, std::unique_ptr<Window>& window, FrameRenderer& renderer) {
  Result<std::unique_ptr<Window>> opened = Window::Open({1280, 720, false, false});
  if (!opened) {
    state.SkipWithError(opened.error().c_str());
    return false;
  }
  window = std::move(*opened);
  std::string error;
  if (!renderer.Init(error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

// Times whole frames: the engine's, the drawing and the present.
void TimeFrames(benchmark::State& state, Window& window, FrameRenderer& renderer, Engine& engine) {
  CanvasLayout layout = LayoutCanvas(window.points());
  ui::SetCanvasSize(layout.size);
  int pw = 0, ph = 0;
  window.pixels(pw, ph);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine.Frame(1.0f / 60);
    renderer.Draw(engine, layout, pw, ph, 1.0f / 60);
    // With a software renderer the swap waits until the frame is drawn.
    window.Swap();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["instances"] = renderer.scene().instances();
  state.counters["of_frame"] =
      state.iterations() ? seconds / static_cast<double>(state.iterations()) / (1.0 / 60) : 0;
}

void BM_ClientFrame(benchmark::State& state) {
  std::unique_ptr<Window> window;
  FrameRenderer renderer;
  if (!OpenClient(state, window, renderer)) return;
  Engine engine(1);
  engine.RegisterScene(101, [](Scene& s) {
    BuildClientFixture(s);
    Crowd(s, 2000 - 6, 100);
  });
  engine.LoadScene(101);
  ui::Install(engine);
  TimeFrames(state, *window, renderer, engine);
}
BENCHMARK(BM_ClientFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A full match as a player sees it: the authored arena and HUD, the player on
// autopilot and nine bots throwing, measured after the countdown.
void BM_ClientMatchFrame(benchmark::State& state) {
  std::unique_ptr<Window> window;
  FrameRenderer renderer;
  if (!OpenClient(state, window, renderer)) return;
  Engine engine(5);
  ui::Install(engine);
  RegisterScenes(engine);
  if (Result<void> r = assets::LoadSettings(engine.settings); !r) {
    state.SkipWithError(r.error().c_str());
    return;
  }
  engine.settings.Set("autopilot", "1");
  engine.prefs().SetInt(pref::kRedTeamCount, 4);
  engine.prefs().SetInt(pref::kBlueTeamCount, 5);
  engine.prefs().SetInt(pref::kGameKill, 1);
  engine.prefs().SetInt(pref::kMaxCount, 1000);
  engine.LoadScene(1);
  for (int i = 0; i < 60 * 6; ++i) engine.Frame(1.0f / 60);
  TimeFrames(state, *window, renderer, engine);
}
BENCHMARK(BM_ClientMatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
