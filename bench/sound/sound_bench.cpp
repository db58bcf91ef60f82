// Cost of synthesising the game's whole sound set, as start-up pays it once,
// of each of its two music loops alone and of the short sounds together.
#include <benchmark/benchmark.h>

#include "scenes/sounds.h"

namespace hl {
namespace {

void BuildEffects() {
  benchmark::DoNotOptimize(sound_build::Kills());
  benchmark::DoNotOptimize(sound_build::Throw());
  benchmark::DoNotOptimize(sound_build::Catch());
  benchmark::DoNotOptimize(sound_build::CountdownTick());
  benchmark::DoNotOptimize(sound_build::CountdownGo());
}

void BuildAll() {
  benchmark::DoNotOptimize(sound_build::MatchMusic());
  benchmark::DoNotOptimize(sound_build::MenuMusic());
  BuildEffects();
}

void BM_WholeSoundSet(benchmark::State& state) {
  for (auto _ : state) BuildAll();
}
BENCHMARK(BM_WholeSoundSet)->Unit(benchmark::kMillisecond);

void BM_MatchMusic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sound_build::MatchMusic());
}
BENCHMARK(BM_MatchMusic)->Unit(benchmark::kMillisecond);

void BM_MenuMusic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sound_build::MenuMusic());
}
BENCHMARK(BM_MenuMusic)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl

namespace hl {
namespace {
void BM_ShortSounds(benchmark::State& state) {
  for (auto _ : state) BuildEffects();
}
BENCHMARK(BM_ShortSounds)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace hl
