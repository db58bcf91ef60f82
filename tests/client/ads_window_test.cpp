// The house ads in the real window under Xvfb: the provider's worker thread
// loads them, and the client draws the banner at the bottom centre and the
// interstitial card over the end of a match; with no fill, neither appears.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Shot {
  int code = -1;
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGB
};

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class AdsWindow : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // The process id keeps parallel runs, of this tree or another, apart.
    dir = fs::temp_directory_path() /
          ("hl_ads_window_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  Shot Run(const std::string& name, const std::string& args, double at) {
    const fs::path png = dir / (name + ".png");
    std::string cmd =
        "env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout -k 5 120 xvfb-run -a -n " +
        std::to_string(1000 + (getpid() * 7 + static_cast<int>(name.size())) % 20000) + " -s " +
        Quote("-screen 0 1280x720x24") + " " + Quote(HOOKLINE_BINARY) + " --data-dir " +
        Quote((dir / (name + "_data")).string()) + " " + args + " --screenshot " +
        Quote(png.string()) + " --screenshot-at " + std::to_string(at) + " 2>/dev/null";
    Shot s;
    int status = std::system(cmd.c_str());
    s.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    int n = 0;
    if (unsigned char* data = stbi_load(png.string().c_str(), &s.w, &s.h, &n, 3)) {
      s.px.assign(data, data + static_cast<size_t>(s.w) * s.h * 3);
      stbi_image_free(data);
    }
    return s;
  }
};

// Share of pixels in a box (top left x0,y0 to x1,y1) within `tol` of a colour.
double Share(const Shot& s, int x0, int y0, int x1, int y1, int r, int g, int b, int tol) {
  int hit = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = &s.px[(static_cast<size_t>(y) * s.w + x) * 3];
      ++all;
      if (std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol)
        ++hit;
    }
  return all ? static_cast<double>(hit) / all : 0;
}

}  // namespace

TEST_F(AdsWindow, TheBannerShowsAtTheBottomCentreOnceLoaded) {
  for (const char* fill : {"always", "never"}) {
    SCOPED_TRACE(fill);
    const bool shown = std::string(fill) == "always";
    Shot s =
        Run(std::string("banner_") + fill,
            std::string("--scene 101 --setting ad.loadSeconds=0.3 --setting ad.fill=") + fill, 1.0);
    ASSERT_EQ(s.code, 0);
    ASSERT_EQ(s.w, 1280);
    // The strip is 320x50 at the bottom centre, in its own colour (#263049).
    double strip = Share(s, 560, 674, 780, 716, 0x26, 0x30, 0x49, 10);
    if (shown)
      EXPECT_GT(strip, 0.6);
    else
      EXPECT_LT(strip, 0.2);
  }
}

TEST_F(AdsWindow, TheInterstitialCardCoversTheEndOfAMatch) {
  for (const char* fill : {"always", "never"}) {
    SCOPED_TRACE(fill);
    const bool shown = std::string(fill) == "always";
    Shot s = Run(std::string("card_") + fill,
                 std::string("--scene 1 --set-pref GameTime=1 --set-pref TimerGame=1 "
                             "--setting ad.loadSeconds=0.3 --setting ad.fill=") +
                     fill,
                 1.5);
    ASSERT_EQ(s.code, 0);
    ASSERT_EQ(s.w, 1280);
    // The card's gold stripe along its top and its close button's face.
    double stripe = Share(s, 380, 199, 900, 204, 0xe8, 0xb2, 0x3a, 16);
    double close = Share(s, 892, 222, 928, 258, 0x3a, 0x44, 0x5c, 10);
    if (shown) {
      EXPECT_GT(stripe, 0.8);
      EXPECT_GT(close, 0.5);
    } else {
      EXPECT_LT(stripe, 0.2);
      EXPECT_LT(close, 0.2);
    }
  }
}
