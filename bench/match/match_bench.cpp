// What a full match costs: the player (on autopilot) and nine bots, all
// throwing, in the match scene as authored. One frame at 60 Hz, measured
// after the start countdown; and a whole 120 s match run as fast as it goes,
// reported as a multiple of real time. Both run as the headless runner does:
// nobody sees or hears them.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/synth.h"
#include "engine/ui/ui.h"
#include "game/menu/pref_keys.h"
#include "scenes/scenes.h"

namespace hl {
namespace {

constexpr float kFrame = 1.0f / 60;

// A 4-against-5 time-limit match of `seconds`, loaded and past its countdown.
// False, with the bench stopped and the reason said, when the scene could not
// be built (e.g. no assets found): an empty scene would time as a fast frame.
bool StartMatch(benchmark::State& state, Engine& engine, float seconds) {
  synth::Silence();
  engine.headless = true;
  ui::Install(engine);
  RegisterScenes(engine);
  engine.settings.Set("autopilot", "1");
  engine.settings.Set("camera", "CameraMovement");
  PrefStore& prefs = engine.prefs();
  prefs.SetInt(pref::kRedTeamCount, 4);
  prefs.SetInt(pref::kBlueTeamCount, 5);
  prefs.SetInt(pref::kGameTime, 1);
  prefs.SetInt(pref::kGameKill, 0);
  prefs.SetFloat(pref::kTimerGame, seconds);
  engine.LoadScene(1);
  if (engine.setupError().empty()) return true;
  state.SkipWithError(engine.setupError().c_str());
  return false;
}

void BM_MatchFrame(benchmark::State& state) {
  Engine engine(11);
  if (!StartMatch(state, engine, 100000)) return;
  for (int i = 0; i < 60 * 8; ++i) engine.Frame(kFrame);  // countdown over, chains out
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) engine.Frame(kFrame);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The frame's share of the 16.7 ms a 60 Hz frame has.
  state.counters["of_16.7ms_%"] = wall / static_cast<double>(state.iterations()) * 60 * 100;
  state.SetLabel("player + 9 bots");
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_HeadlessMatch120s(benchmark::State& state) {
  double multiple = 0;
  for (auto _ : state) {
    Engine engine(state.iterations() + 1);
    if (!StartMatch(state, engine, 120)) break;
    const auto t0 = std::chrono::steady_clock::now();
    while (!engine.finished() && engine.time.time < 130) engine.Frame(kFrame);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    multiple = engine.time.time / wall;
  }
  state.counters["x_real_time"] = multiple;
}
BENCHMARK(BM_HeadlessMatch120s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hl
