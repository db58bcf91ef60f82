// Cost of the loop itself: Engine::Frame over a scene of many objects, each
// with one component whose hooks do next to nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/component.h"
#include "engine/engine.h"

namespace {

struct Trivial : hl::Component {
  HL_COMPONENT(Trivial)
  int frames = 0;
  void OnFrame() override { ++frames; }
};

void BM_FramePerObject(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  hl::Engine engine(1);
  engine.RegisterScene(0, [objects](hl::Scene& s) {
    for (int i = 0; i < objects; ++i)
      s.CreateObject("Object " + std::to_string(i)).AddComponent<Trivial>();
  });
  engine.LoadScene(0);
  engine.Frame(1.0f / 60);  // the start hooks run once, outside the measure
  for (auto _ : state) engine.Frame(1.0f / 60);
  // Frames of 1/60 s take a physics step five times in six, as in play.
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerObject)->Arg(2000);

}  // namespace
