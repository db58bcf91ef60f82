// render_sounds DIR: writes every synthesised clip to DIR/<name>.wav (16-bit
// mono PCM), so they can be heard and measured with ordinary tools.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "scenes/sounds.h"

namespace {

// Gathers the clips into one list, then encodes each as a WAV file, putting numbers out low byte
// first whatever the machine's byte order. The sizes in the header come from the sample count, so
// they are known before any sample is written. The first clip that fails ends the run with status
// 1.
void Put32(std::ofstream& f, uint32_t v) {
  for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::ofstream& f, uint16_t v) {
  f.put(static_cast<char>(v & 0xff));
  f.put(static_cast<char>(v >> 8));
}

bool WriteWav(const hl::AudioClip& clip, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  const uint32_t bytes = static_cast<uint32_t>(clip.samples.size() * 2);
  f.write("RIFF", 4);
  // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header, then
  // the samples. 1000 samples give 2000 bytes and a field of 2036.
  Put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, static_cast<uint32_t>(clip.sampleRate));
  Put32(f, static_cast<uint32_t>(clip.sampleRate * 2));
  Put16(f, 2);
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, bytes);
  // Clamping comes before scaling: 1.5 becomes 32767, where unclamped it would reach 49151, beyond
  // 16 bits.
  for (float s : clip.samples)
    Put16(f, static_cast<uint16_t>(
                 static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_sounds DIR\n");
    return 2;
  }
  std::vector<std::shared_ptr<const hl::AudioClip>> clips = {
      hl::MatchMusicClip(), hl::MenuMusicClip(),     hl::ThrowClip(),
      hl::CatchClip(),      hl::CountdownTickClip(), hl::CountdownGoClip()};
  for (const auto& k : hl::KillClips()) clips.push_back(k);
  for (const auto& clip : clips) {
    const std::string path = std::string(argv[1]) + "/" + clip->name + ".wav";
    if (!WriteWav(*clip, path)) {
      std::fprintf(stderr, "render_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s  %.2f s\n", path.c_str(), clip->length());
  }
  return 0;
}
