// The client's backends: sound on SDL2_mixer (through SDL's dummy audio
// driver, so no sound card is needed), rumble choices, opening addresses and
// the screenshot path check.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/gamepads.h"
#include "client/mixer_audio.h"
#include "client/pad_haptics.h"
#include "client/screenshot.h"
#include "client/sdl_url_opener.h"
#include "engine/engine.h"

using namespace hl;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->sampleRate = 22050;
  clip->samples.resize(static_cast<size_t>(seconds * clip->sampleRate));
  for (size_t i = 0; i < clip->samples.size(); ++i)
    clip->samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
  return clip;
}

struct Audio : ::testing::Test {
  Engine engine{1};
  void SetUp() override {
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
  }
  void TearDown() override { engine.SetAudio(nullptr); }
  AudioSource& Source(const char* name) {
    auto& s = engine.CreateObject(name).AddComponent<AudioSource>();
    s.clip = Tone(2);
    return s;
  }
};

TEST_F(Audio, SourcesPlayOnChannelsAndStop) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio audio;
  ASSERT_TRUE(audio.Open());
  engine.SetAudio(&audio);
  AudioSource& a = Source("A");
  AudioSource& b = Source("B");
  a.SetVolume(0.25f);
  a.Play();
  b.Play();
  EXPECT_TRUE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying());
  a.Stop();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying()) << "stopping one source leaves the others";

  AudioSource& off = Source("Off");
  off.SetEnabled(false);
  off.Play();
  EXPECT_FALSE(off.isPlaying()) << "a disabled source is silent";

  b.gameObject().SetActive(false);
  EXPECT_FALSE(b.isPlaying()) << "deactivating the object stops its sound";
}

TEST_F(Audio, NoDeviceRunsSilent) {
  // A driver SDL does not have, and ALSA asked for a device that is nowhere:
  // alsa-lib then writes lines of its own, which the player must not see.
  struct Case {
    const char* driver;
    const char* device;
  } cases[] = {{"no-such-driver", nullptr}, {"alsa", "hl-no-such-device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (c.device) setenv("AUDIODEV", c.device, 1);
    MixerAudio audio;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(audio.Open());
    std::fputs("after\n", stderr);  // stderr must be back in place
    std::string said = testing::internal::GetCapturedStderr();
    unsetenv("AUDIODEV");
    const std::string after = "silent\nafter\n";
    EXPECT_EQ(said.rfind("hookline: no audio device", 0), 0u) << said;
    ASSERT_GE(said.size(), after.size()) << said;
    EXPECT_EQ(said.substr(said.size() - after.size()), after) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    engine.SetAudio(&audio);
    AudioSource& a = Source("A");
    a.Play();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.playCount(), 1) << "the game still counts it as played";
    engine.SetAudio(nullptr);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(AudioConvert, ResamplesMonoFloatToTheDeviceFormat) {
  AudioClip clip;
  clip.sampleRate = 22050;
  clip.samples.assign(22050, 0.5f);
  clip.samples[10] = NAN;  // must not poison the sound
  std::vector<uint8_t> bytes = MixerAudio::Convert(clip, 44100, 2, AUDIO_S16SYS);
  // One second at 44.1 kHz, two channels of 16 bits.
  EXPECT_NEAR(static_cast<double>(bytes.size()), 44100.0 * 2 * 2, 64);
  const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
  EXPECT_NEAR(s[2000], 0.5 * 32767, 400);
  EXPECT_TRUE(MixerAudio::Convert(AudioClip{}, 44100, 2, AUDIO_S16SYS).empty());
  // Clips shorter than the resampler's four neighbours repeat their few samples.
  for (size_t n : {1u, 2u, 3u}) {
    AudioClip tiny;
    tiny.sampleRate = 22050;
    tiny.samples.assign(n, 0.25f);
    std::vector<float> out = MixerAudio::Resample(tiny.samples, 22050, 48000);
    ASSERT_FALSE(out.empty()) << n;
    for (float s : out) EXPECT_NEAR(s, 0.25f, 1e-6f) << n;
  }
}

// A source's clip is converted before its first frame, while the scene
// sets up, not on the frame that first plays it.
TEST_F(Audio, ClipsAreReadiedBeforeTheFirstFrame) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio audio;
  ASSERT_TRUE(audio.Open());
  engine.SetAudio(&audio);
  AudioSource& music = Source("Music");
  music.loop = true;
  EXPECT_EQ(audio.convertedClips(), 0u);
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(audio.convertedClips(), 1u);
  EXPECT_FALSE(music.isPlaying()) << "readied, not started";
  music.Play();
  EXPECT_EQ(audio.convertedClips(), 1u);
  EXPECT_TRUE(music.isPlaying());
  engine.SetAudio(nullptr);
}

// What SDL_mixer hands the device, caught after mixing: a looping source of
// a level tone turns from its end to its start without one silent frame.
TEST_F(Audio, ALoopTurnsWithoutAGap) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio audio;
  ASSERT_TRUE(audio.Open());
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  if (format != AUDIO_S16SYS) GTEST_SKIP() << "the device took another sample format";
  struct Heard {
    std::mutex m;
    std::vector<int16_t> frames;  // first channel
    int channels;
  } heard;
  heard.channels = channels;
  Mix_SetPostMix(
      [](void* user, Uint8* stream, int len) {
        auto* h = static_cast<Heard*>(user);
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        std::lock_guard<std::mutex> lock(h->m);
        for (int i = 0; i + h->channels <= len / 2; i += h->channels) h->frames.push_back(s[i]);
      },
      &heard);
  engine.SetAudio(&audio);
  AudioSource& loop = Source("Loop");
  auto level = std::make_shared<AudioClip>();
  level->name = "level";
  level->sampleRate = 22050;
  level->samples.assign(441, 0.5f);  // 20 ms
  loop.clip = level;
  loop.loop = true;
  loop.Play();
  const size_t span = static_cast<size_t>(rate) / 5;  // ten turns of the loop
  auto heardEnough = [&] {
    std::lock_guard<std::mutex> lock(heard.m);
    auto first =
        std::find_if(heard.frames.begin(), heard.frames.end(), [](int16_t v) { return v != 0; });
    return first != heard.frames.end() && static_cast<size_t>(heard.frames.end() - first) > span;
  };
  for (int waited = 0; !heardEnough() && waited < 500; ++waited) SDL_Delay(10);
  Mix_SetPostMix(nullptr, nullptr);
  loop.Stop();
  engine.SetAudio(nullptr);
  ASSERT_TRUE(heardEnough());
  auto first =
      std::find_if(heard.frames.begin(), heard.frames.end(), [](int16_t v) { return v != 0; });
  for (size_t k = 0; k < span; ++k) {
    const int v = first[static_cast<std::ptrdiff_t>(k)];
    ASSERT_NEAR(v, 16384, 400) << "frame " << k << " after the loop began";
  }
}

// A loop of whole sine periods, converted to each device rate: every frame,
// the last ones included, lies on the curve, so the turn from the end back
// to the start carries no click.
TEST(AudioConvert, LoopStaysOnItsCurveAcrossTheSeam) {
  AudioClip clip;
  clip.sampleRate = 22050;
  clip.samples.resize(22050);
  const double hz = 441;  // exactly 441 periods in the clip
  for (size_t i = 0; i < clip.samples.size(); ++i)
    clip.samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / 22050.0 + 1));
  for (int rate : {22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    std::vector<uint8_t> bytes = MixerAudio::Convert(clip, rate, 2, AUDIO_S16SYS);
    const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
    const size_t frames = bytes.size() / 4;
    ASSERT_NEAR(static_cast<double>(frames), rate, 1);
    double worst = 0;
    size_t worstAt = 0;
    for (size_t j = 0; j < frames; ++j) {
      const double want = 0.5 * std::sin(2 * M_PI * hz * j / rate + 1);
      const double error = std::abs(s[2 * j] / 32767.0 - want);
      if (error > worst) worst = error, worstAt = j;
      ASSERT_EQ(s[2 * j], s[2 * j + 1]);
    }
    EXPECT_LT(worst, 0.002) << "at frame " << worstAt << " of " << frames;
  }
}

// Through SDL_mixer on the dummy driver: more one-shots at once than the
// first channel allocation holds all sound together, a looping source keeps
// playing long past its length, and a short one-shot ends by itself.
TEST_F(Audio, OneShotsOverlapAndLoopsPlayOn) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio audio;
  ASSERT_TRUE(audio.Open());
  engine.SetAudio(&audio);
  std::vector<AudioSource*> shots;
  const std::shared_ptr<AudioClip> shot = Tone(3);
  for (int i = 0; i < 40; ++i) {
    AudioSource& s = Source(("Shot" + std::to_string(i)).c_str());
    s.clip = shot;
    s.Play();
    shots.push_back(&s);
  }
  for (AudioSource* s : shots) EXPECT_TRUE(s->isPlaying()) << s->gameObject().name;
  EXPECT_EQ(audio.convertedClips(), 1u) << "one clip, converted once for all its sources";
  AudioSource& loop = Source("Loop");
  loop.clip = Tone(0.05f);
  loop.loop = true;
  loop.Play();
  AudioSource& blip = Source("Blip");
  blip.clip = Tone(0.1f);
  blip.Play();
  for (int waited = 0; blip.isPlaying() && waited < 500; ++waited) SDL_Delay(10);
  EXPECT_FALSE(blip.isPlaying()) << "a one-shot ends by itself";
  EXPECT_TRUE(loop.isPlaying()) << "a loop turns round rather than ending";
  EXPECT_TRUE(shots.front()->isPlaying());
  engine.SetAudio(nullptr);
}

TEST(Rumble, PulsesGrowFromSelectionToHeavy) {
  Rumble sel = RumbleFor("selection"), light = RumbleFor("light"), medium = RumbleFor("medium"),
         heavy = RumbleFor("heavy");
  EXPECT_LT(sel.milliseconds, light.milliseconds);
  EXPECT_LT(light.low + light.high, medium.low + medium.high);
  EXPECT_LT(medium.low + medium.high, heavy.low + heavy.high);
  EXPECT_EQ(RumbleFor("anything else").milliseconds, RumbleFor("default").milliseconds);
  Gamepads none;
  PadHaptics haptics(none);
  haptics.Pulse("heavy");  // no pad: nothing to feel, nothing to fail
}

// What reached the opener, in place of a browser.
std::vector<std::string> gOpened;
int gOpenResult = 0;
int RecordOpen(const char* url) {
  gOpened.emplace_back(url);
  return gOpenResult;
}

TEST(UrlOpener, HandsOnlyWebAddressesToSdlWhole) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"https://example.org/community", true},
      {"HTTP://example.org", true},
      {"https://example.org/$(touch hacked);x", true},  // one plain argument, no shell
      {"http://", false},
      {"ftp://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://a.org/\nrm -rf", false},
      {"https://a.org/\x1b[2J", false},
      {"", false},
  };
  SdlUrlOpener opener(RecordOpen);
  for (const Case& c : cases) {
    gOpened.clear();
    EXPECT_EQ(SdlUrlOpener::IsWebAddress(c.url), c.web) << c.url;
    EXPECT_EQ(opener.Open(c.url), c.web) << c.url;
    EXPECT_EQ(gOpened, c.web ? std::vector<std::string>{c.url} : std::vector<std::string>{})
        << c.url;
  }
  // An opener that could not start is a failure the menu reports.
  gOpenResult = -1;
  EXPECT_FALSE(opener.Open("https://example.org"));
  gOpenResult = 0;
}

TEST(ScreenshotPath, IsCheckedBeforeTheRunAndLeavesNoFile) {
  // The process id keeps two test runs on one machine out of each other's files.
  auto dir =
      std::filesystem::temp_directory_path() / ("hl_client_shot_check_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string fresh = (dir / "new.png").string();
  EXPECT_TRUE(CheckWritable(fresh).ok());
  EXPECT_FALSE(std::filesystem::exists(fresh)) << "the check must not leave a file";

  std::string kept = (dir / "old.png").string();
  std::ofstream(kept) << "old";
  EXPECT_TRUE(CheckWritable(kept).ok());
  std::ifstream in(kept);
  std::string body((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(body, "old") << "an existing file is not touched by the check";

  Result<void> missing = CheckWritable((dir / "no" / "such" / "dir.png").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("dir.png"), std::string::npos) << missing.error();
  EXPECT_FALSE(CheckWritable(dir.string()).ok()) << "a folder is not a file";
  EXPECT_FALSE(CheckWritable("").ok());
  std::filesystem::remove_all(dir);
}

}  // namespace
