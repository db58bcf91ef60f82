// The real hookline window under Xvfb with Mesa's software renderer, on the
// client fixture scene (101): screenshots checked pixel by pixel, a button
// pressed through injected pointer input and seen in the dump, and the
// failures a player can cause.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFixtureScene = 101;

struct Outcome {
  int code = -1;
  std::string err;
};

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Where xvfb-run starts looking for a free display. Tests run in parallel,
// and two xvfb-run that look from the same number at once can pick the same.
std::string ServerNumber() {
  return std::to_string(1000 + getpid() % 20000);
}

bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGB
  const unsigned char* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 3]; }
};

Image Load(const fs::path& file) {
  Image img;
  int n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &img.w, &img.h, &n, 3);
  if (data) {
    img.px.assign(data, data + static_cast<size_t>(img.w) * img.h * 3);
    stbi_image_free(data);
  }
  return img;
}

bool Greenish(const unsigned char* p) {
  return p[1] > p[0] + 40 && p[1] > p[2] + 40;
}
bool Bluish(const unsigned char* p) {
  return p[2] > p[0] + 60 && p[2] > p[1] + 40;
}
bool White(const unsigned char* p) {
  return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// Share of pixels in a box (top left x0,y0 to x1,y1, screen pixels) that pass.
template <class Pred>
double Share(const Image& img, int x0, int y0, int x1, int y1, Pred pred) {
  int hit = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) hit += pred(img.at(x, y)) ? 1 : 0;
  return all ? static_cast<double>(hit) / all : 0;
}

class ClientRun : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    if (!HaveXvfb())
      FAIL() << "xvfb-run is missing: install the xvfb and xauth packages (scripts/deps.sh)";
    // The process id keeps runs of the suite from other checkouts apart.
    dir = fs::temp_directory_path() /
          ("hl_client_run_" + std::to_string(getpid()) + "_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cwd");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  // Runs hookline in the window with these arguments, from an empty folder.
  Outcome Window(const std::string& args, const std::string& env = "",
                 const std::string& screen = "1280x720x24") {
    std::string cmd = "cd " + Quote((dir / "cwd").string()) +
                      " && env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy " + env +
                      " timeout -k 5 120 xvfb-run -a -n " + ServerNumber() + " -s " +
                      Quote("-screen 0 " + screen) + " " + Quote(HOOKLINE_BINARY) + " --scene " +
                      std::to_string(kFixtureScene) + " --data-dir " +
                      Quote((dir / "data").string()) + " " + args + " 2> " +
                      Quote((dir / "err.txt").string());
    return Finish(cmd);
  }
  Outcome Finish(const std::string& cmd) {
    Outcome r;
    int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = Slurp(dir / "err.txt");
    return r;
  }
  std::string Path(const char* name) { return (dir / name).string(); }
  void Script(const char* name, const std::string& body) { std::ofstream(dir / name) << body; }
};

TEST_F(ClientRun, ScreenshotShowsTheLitGroundTheShapesAndTheLabel) {
  Outcome r = Window("--screenshot " + Quote(Path("shot.png")) + " --screenshot-at 0.5");
  ASSERT_EQ(r.code, 0) << r.err;
  Image img = Load(Path("shot.png"));
  ASSERT_EQ(img.w, 1280);
  ASSERT_EQ(img.h, 720);

  // Open ground right of the shapes and between the sticks and the buttons.
  EXPECT_GT(Share(img, 950, 280, 1250, 440, Greenish), 0.97);
  EXPECT_GT(Share(img, 560, 460, 700, 700, Greenish), 0.97);
  // The ground is lit: brighter than its ambient share alone.
  const unsigned char* g = img.at(1100, 350);
  EXPECT_GT(g[1], 110);

  // "Hookline" in 84-unit bold white letters, top centre: text, not a block.
  double letters = Share(img, 440, 20, 840, 130, White);
  EXPECT_GT(letters, 0.10);
  EXPECT_LT(letters, 0.6);
  // Each primitive shows its own colour around where it stands.
  EXPECT_GT(Share(img, 525, 245, 560, 268, Bluish), 0.5) << "sphere";
  auto red = [](const unsigned char* p) { return p[0] > p[1] + 60 && p[0] > p[2] + 60; };
  EXPECT_GT(Share(img, 410, 242, 450, 268, red), 0.4) << "box";
  // The button's blue face, bottom right.
  EXPECT_GT(Share(img, 990, 600, 1230, 610, Bluish), 0.9);
  EXPECT_TRUE(fs::is_empty(dir / "cwd")) << "nothing may be written into the working folder";
}

TEST_F(ClientRun, PointerPressesTheButtonAndTheDumpShowsIt) {
  // The button covers canvas x 980..1240, y 40..130.
  Script("hold.txt", "0.20 pointer down 1110 85\n");
  Outcome held = Window("--input " + Quote(Path("hold.txt")) + " --screenshot " +
                        Quote(Path("held.png")) + " --screenshot-at 0.4");
  ASSERT_EQ(held.code, 0) << held.err;
  Script("click.txt", "0.20 pointer down 1110 85\n0.30 pointer move 1120 90\n0.40 pointer up\n");
  Outcome clicked = Window("--input " + Quote(Path("click.txt")) + " --dump " +
                           Quote(Path("dump.jsonl")) + " --dump-at 0.1,0.6 --screenshot " +
                           Quote(Path("clicked.png")) + " --screenshot-at 0.6");
  ASSERT_EQ(clicked.code, 0) << clicked.err;

  std::istringstream lines(Slurp(Path("dump.jsonl")));
  std::vector<nlohmann::json> dumps;
  for (std::string line; std::getline(lines, line);) dumps.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(dumps.size(), 2u);
  auto field = [](const nlohmann::json& d, const char* object, const char* type, const char* key) {
    for (const auto& o : d["objects"])
      if (o["name"] == object)
        for (const auto& c : o["components"])
          if (c["type"] == type) return c[key];
    return nlohmann::json();
  };
  EXPECT_EQ(field(dumps[0], "FixtureStatus", "Text", "text"), "Waiting");
  EXPECT_EQ(field(dumps[0], "FixtureButton", "Button", "presses"), 0);
  EXPECT_EQ(field(dumps[1], "FixtureStatus", "Text", "text"), "Pressed 1");
  EXPECT_EQ(field(dumps[1], "FixtureButton", "Button", "presses"), 1);

  // Held, the button sinks and darkens; released, it looks as before.
  Image down = Load(Path("held.png")), up = Load(Path("clicked.png"));
  ASSERT_EQ(down.w, 1280);
  ASSERT_EQ(up.w, 1280);
  EXPECT_LT(down.at(1110, 605)[2] + 40, up.at(1110, 605)[2]);
  EXPECT_TRUE(Greenish(down.at(1110, 591))) << "the held button shrinks away from its edge";
  EXPECT_TRUE(Bluish(up.at(1110, 591)));
}

TEST_F(ClientRun, ScalesTheCanvasToATallerWindow) {
  Outcome r =
      Window("--size 1000x800 --screenshot " + Quote(Path("tall.png")) + " --screenshot-at 0.2", "",
             "1280x1024x24");
  ASSERT_EQ(r.code, 0) << r.err;
  Image img = Load(Path("tall.png"));
  ASSERT_EQ(img.w, 1000);
  ASSERT_EQ(img.h, 800);
  // Scale 0.78125: the button's centre (canvas 1110, 85) lands at (867, 734).
  EXPECT_TRUE(Bluish(img.at(867, 734)));
  EXPECT_GT(Share(img, 350, 15, 650, 100, White), 0.08) << "the title stays at the top";
}

TEST_F(ClientRun, SpritesFromTheAssetsFolderReplaceTheBuiltInOnes) {
  fs::create_directories(dir / "assets" / "sprites");
  // A whole assets folder: the game's own files plus the test's picture.
  fs::copy(HOOKLINE_SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
  std::vector<unsigned char> magenta(8 * 8 * 4);
  for (size_t i = 0; i < magenta.size(); i += 4)
    magenta[i] = 255, magenta[i + 1] = 0, magenta[i + 2] = 255, magenta[i + 3] = 255;
  ASSERT_TRUE(stbi_write_png((dir / "assets/sprites/circle.png").string().c_str(), 8, 8, 4,
                             magenta.data(), 32));
  Outcome r = Window("--screenshot " + Quote(Path("art.png")) + " --screenshot-at 0.1",
                     "HOOKLINE_ASSETS=" + Quote((dir / "assets").string()));
  ASSERT_EQ(r.code, 0) << r.err;
  Image img = Load(Path("art.png"));
  ASSERT_EQ(img.w, 1280);
  // The "circle" image covers 40..96 x 270..326; the loaded picture fills its
  // corners, tinted by the image's colour (1, 0.9, 0.6): magenta turns pink.
  const unsigned char* corner = img.at(44, 274);
  EXPECT_GT(corner[0], 200);
  EXPECT_LT(corner[1], 60);
  EXPECT_NEAR(corner[2], 153, 12);
}

TEST_F(ClientRun, MissingFontFallsBackToTheBuiltInOne) {
  Outcome r = Window("--screenshot " + Quote(Path("font.png")) + " --screenshot-at 0.1",
                     "HOOKLINE_FONT=" + Quote((dir / "no-such-font.ttf").string()));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("built-in font"), std::string::npos) << r.err;
  Image img = Load(Path("font.png"));
  ASSERT_EQ(img.w, 1280);
  double letters = Share(img, 440, 20, 840, 130, White);
  EXPECT_GT(letters, 0.03);
  EXPECT_LT(letters, 0.6);
}

TEST_F(ClientRun, BadRunsSayWhatIsWrongOnOneLine) {
  struct Case {
    const char* what;
    std::string cmd;
    const char* hint;
  };
  std::string bin = Quote(HOOKLINE_BINARY);
  std::string data = " --data-dir " + Quote((dir / "data").string());
  std::string err = " 2> " + Quote((dir / "err.txt").string());
  const Case cases[] = {
      {"no display",
       "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout -k 5 60 " + bin +
           " --scene 101" + data + err,
       "--headless"},
      {"unwritable screenshot",
       "env -u DISPLAY timeout -k 5 60 " + bin + " --scene 101" + data + " --screenshot " +
           Quote((dir / "missing" / "shot.png").string()) + " --screenshot-at 1" + err,
       "shot.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome r = Finish(c.cmd);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
