// The synthesised clips: each is there, as long as it should be, below full
// scale, free of DC, and clean at its edges: a one-shot starts and ends in
// silence, a loop's end meets its start. Distinct sounds differ, and building
// them is cached and deterministic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "scenes/sounds.h"

using namespace hl;

namespace {

struct ClipCase {
  std::shared_ptr<const AudioClip> clip;
  bool loop;
  float minSeconds, maxSeconds;
};

std::vector<ClipCase> AllClips() {
  std::vector<ClipCase> cases = {
      {MatchMusicClip(), true, 20, 40},          {MenuMusicClip(), true, 20, 40},
      {ThrowClip(), false, 0.3f, 0.8f},          {CatchClip(), false, 0.2f, 0.8f},
      {CountdownTickClip(), false, 0.05f, 0.3f}, {CountdownGoClip(), false, 0.3f, 1.2f},
  };
  for (const auto& kill : KillClips()) cases.push_back({kill, false, 0.3f, 1.5f});
  return cases;
}

// Loudest of the first or last `seconds` of a clip.
float EdgePeak(const AudioClip& clip, float seconds, bool end) {
  const size_t n = std::min(clip.samples.size(), static_cast<size_t>(seconds * clip.sampleRate));
  float peak = 0;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = end ? clip.samples.size() - 1 - k : k;
    peak = std::max(peak, std::abs(clip.samples[i]));
  }
  return peak;
}

}  // namespace

TEST(SoundClips, EachIsCleanAndWithinLevels) {
  for (const ClipCase& c : AllClips()) {
    ASSERT_TRUE(c.clip);
    const AudioClip& clip = *c.clip;
    SCOPED_TRACE(clip.name);
    EXPECT_FALSE(clip.name.empty());
    EXPECT_EQ(clip.sampleRate, kSoundRate);
    EXPECT_GE(clip.length(), c.minSeconds);
    EXPECT_LE(clip.length(), c.maxSeconds);
    ASSERT_FALSE(clip.samples.empty());
    float peak = 0;
    double sum = 0;
    for (float s : clip.samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
      sum += s;
    }
    EXPECT_LE(peak, 0.9f) << "headroom below full scale";
    EXPECT_GE(peak, 0.3f) << "loud enough to be heard at all";
    EXPECT_LT(std::abs(sum / static_cast<double>(clip.samples.size())), 1e-3) << "DC offset";
    if (c.loop) {
      // The turn from the last sample to the first is no bigger a step than
      // the music takes anywhere inside.
      float biggest = 0;
      for (size_t i = 1; i < clip.samples.size(); ++i)
        biggest = std::max(biggest, std::abs(clip.samples[i] - clip.samples[i - 1]));
      EXPECT_LE(std::abs(clip.samples.front() - clip.samples.back()), 0.25f * biggest);
    } else {
      EXPECT_LT(EdgePeak(clip, 0.0005f, false), 0.01f) << "starts in silence";
      EXPECT_LT(EdgePeak(clip, 0.002f, true), 0.01f) << "ends in silence";
    }
  }
}

TEST(SoundClips, DistinctSoundsDiffer) {
  std::vector<ClipCase> cases = AllClips();
  for (size_t a = 0; a < cases.size(); ++a)
    for (size_t b = a + 1; b < cases.size(); ++b) {
      const AudioClip& x = *cases[a].clip;
      const AudioClip& y = *cases[b].clip;
      SCOPED_TRACE(x.name + " / " + y.name);
      EXPECT_NE(x.name, y.name);
      EXPECT_NE(x.samples, y.samples);
    }
}

// The streak's sounds grow: each kill sound is longer and carries more sound
// than the one before, so a streak is heard to build.
TEST(SoundClips, KillSoundsRiseThroughTheStreak) {
  const auto& kills = KillClips();
  ASSERT_GE(kills.size(), 3u);
  auto energy = [](const AudioClip& c) {
    return std::accumulate(c.samples.begin(), c.samples.end(), 0.0,
                           [](double e, float s) { return e + s * s; });
  };
  for (size_t i = 1; i < kills.size(); ++i) {
    SCOPED_TRACE(kills[i]->name);
    EXPECT_GT(kills[i]->length(), kills[i - 1]->length());
    EXPECT_GT(energy(*kills[i]), energy(*kills[i - 1]));
  }
}

TEST(SoundClips, BuiltOnceAndTheSameEveryBuild) {
  EXPECT_EQ(ThrowClip().get(), ThrowClip().get());
  EXPECT_EQ(MatchMusicClip().get(), MatchMusicClip().get());
  EXPECT_EQ(&KillClips(), &KillClips());
  EXPECT_EQ(sound_build::Throw()->samples, ThrowClip()->samples);
  EXPECT_EQ(sound_build::CountdownGo()->samples, CountdownGoClip()->samples);
  EXPECT_EQ(sound_build::MenuMusic()->samples, MenuMusicClip()->samples);
}
