// Converting the match music (a 31 s mono loop at 22.05 kHz) to the
// device's 44.1 kHz 16-bit stereo, which the mixer does once, while the
// match scene sets up.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "client/mixer_audio.h"
#include "scenes/sounds.h"

namespace {

void BM_ConvertMatchMusic(benchmark::State& state) {
  const auto clip = hl::MatchMusicClip();
  for (auto _ : state)
    benchmark::DoNotOptimize(hl::MixerAudio::Convert(*clip, 44100, 2, AUDIO_S16SYS));
}
BENCHMARK(BM_ConvertMatchMusic)->Unit(benchmark::kMillisecond);

}  // namespace
