// The SDL window itself on the test's virtual display: its icon from the
// project's own drawing, the full-screen switch and the window kept between
// runs in the game's store.
#include "client/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/canvas_layout.h"
#include "client/window_memory.h"
#include "engine/game_store.h"
#include "engine/prefs_sqlite.h"
#include "fixtures/run_binary.h"

namespace fs = std::filesystem;

namespace {

const fs::path kIcons = fs::path(HOOKLINE_SOURCE_ASSETS) / "icon";

TEST(Icon, EverySizeIsRenderedFromTheDrawingAtItsSize) {
  for (int size : {16, 32, 48, 64, 128, 256, 512}) {
    SCOPED_TRACE(size);
    const fs::path file = kIcons / ("hookline-" + std::to_string(size) + ".png");
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, size);
    auto alpha = [&](int x, int y) { return px[(y * w + x) * 4 + 3]; };
    // A rounded tile: clear corners, opaque middle.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(w - 1, h - 1), 0);
    EXPECT_EQ(alpha(w / 2, h / 2), 255);
    stbi_image_free(px);
  }
  EXPECT_TRUE(fs::is_regular_file(kIcons / "hookline.svg"));
}

TEST(Icon, TheWindowTakesItAndRefusesAFileThatIsNoPicture) {
  auto opened = hl::Window::Open({320, 180, false, true});
  ASSERT_TRUE(opened) << opened.error();
  std::string error;
  EXPECT_TRUE((*opened)->SetIcon(kIcons / "hookline-64.png", error)) << error;

  const fs::path bogus = fs::temp_directory_path() / ("hookline-icon-" + std::to_string(getpid()));
  std::ofstream(bogus) << "not a picture";
  error.clear();
  EXPECT_FALSE((*opened)->SetIcon(bogus, error));
  EXPECT_FALSE(error.empty());
  fs::remove(bogus);
}

// Lets the X server's answers reach SDL until the window has the size, or
// ten seconds have passed (a loaded machine drawing many windows in software
// can take seconds).
bool Settles(const hl::Window& window, int w, int h) {
  for (int i = 0; i < 1000; ++i) {
    SDL_PumpEvents();
    hl::Vec2 p = window.points();
    if (static_cast<int>(p.x) == w && static_cast<int>(p.y) == h) return true;
    SDL_Delay(10);
  }
  hl::Vec2 p = window.points();
  ADD_FAILURE() << "window stays at " << p.x << "x" << p.y;
  return false;
}

// One connection to the X server for the whole program: a server resets
// when its last client leaves, and a window opened during the reset fails.
// SDL counts the subsystem's users, so each Window's quit leaves this one.
struct KeepDisplay : ::testing::Environment {
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};
const auto* const kKeepDisplay = ::testing::AddGlobalTestEnvironment(new KeepDisplay);

SDL_Rect Display() {
  SDL_Rect r{};
  SDL_GetDisplayBounds(0, &r);
  return r;
}

std::unique_ptr<hl::Window> Shown(int w, int h) {
  auto opened = hl::Window::Open({w, h, false, false});
  if (!opened) {
    ADD_FAILURE() << opened.error();
    return nullptr;
  }
  // Without a window manager nobody resizes a full-screen window but SDL
  // itself, and a configure event still on its way from the window's
  // creation would set the size back. Querying the pointer is a round trip:
  // every event from before it has arrived when it returns.
  SDL_GetGlobalMouseState(nullptr, nullptr);
  SDL_PumpEvents();
  return std::move(*opened);
}

TEST(FullscreenToggle, IsF11OrAltEnterPressed) {
  struct Case {
    Uint32 type;
    SDL_Keycode key;
    Uint16 mod;
    Uint8 repeat;
    bool toggles;
  } cases[] = {
      {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 0, true},
      {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 0, true},
      {SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT, 0, true},
      {SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_LALT, 0, true},
      {SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 0, false},  // Enter alone is the game's
      {SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL, 0, false},
      {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1, false},  // held down: one switch only
      {SDL_KEYUP, SDLK_F11, KMOD_NONE, 0, false},
      {SDL_KEYDOWN, SDLK_F10, KMOD_NONE, 0, false},
  };
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = c.type;
    e.key.keysym.sym = c.key;
    e.key.keysym.mod = c.mod;
    e.key.repeat = c.repeat;
    EXPECT_EQ(hl::IsFullscreenToggle(e), c.toggles) << SDL_GetKeyName(c.key) << " mod " << c.mod;
  }
}

TEST(FullscreenToggle, SwitchesTheWindowAndTheCanvasFollows) {
  auto window = Shown(640, 360);
  ASSERT_TRUE(window);
  const SDL_Rect display = Display();
  ASSERT_GT(display.w, 640);

  window->SetFullscreen(true);
  EXPECT_TRUE(SDL_GetWindowFlags(window->sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_TRUE(window->fullscreen());
  ASSERT_TRUE(Settles(*window, display.w, display.h));
  hl::CanvasLayout full = hl::LayoutCanvas(window->points());
  EXPECT_FLOAT_EQ(full.windowPoints.x, static_cast<float>(display.w));
  EXPECT_FLOAT_EQ(full.scale * full.size.x, static_cast<float>(display.w));
  int w = 0, h = 0;
  window->windowedSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 360);

  window->SetFullscreen(false);
  EXPECT_FALSE(window->fullscreen());
  ASSERT_TRUE(Settles(*window, 640, 360));
  hl::CanvasLayout small = hl::LayoutCanvas(window->points());
  EXPECT_FLOAT_EQ(small.scale, 0.5f);
}

TEST(WindowMemory, TheNextRunOpensAsTheLastWasLeft) {
  hl::GameStore store;
  {
    auto window = Shown(800, 450);
    ASSERT_TRUE(window);
    window->SetFullscreen(true);
    ASSERT_TRUE(hl::RememberWindow(store, *window));
  }
  // Full screen keeps the size to come back to, not the display's.
  EXPECT_EQ(store.Get(hl::kWindowSizeKey), "800x450");
  EXPECT_EQ(store.Get(hl::kFullscreenKey), "1");

  auto next = Shown(1280, 720);
  ASSERT_TRUE(next);
  hl::RestoreWindow(store, *next, false, false);
  EXPECT_TRUE(next->fullscreen());
  next->SetFullscreen(false);
  EXPECT_TRUE(Settles(*next, 800, 450));

  // Flags given at the start win.
  auto flagged = Shown(640, 360);
  ASSERT_TRUE(flagged);
  hl::RestoreWindow(store, *flagged, true, true);
  EXPECT_FALSE(flagged->fullscreen());
  EXPECT_TRUE(Settles(*flagged, 640, 360));
}

// The real game: a windowed run leaves its mode and size in the data folder's
// store when it quits.
struct WindowRun : hl::testing::BinaryRun {
  WindowRun() { options = hl::testing::WithDisplay(); }
};

TEST_F(WindowRun, AWindowedRunKeepsItsModeAndSizeWhenItQuits) {
  Write("quit.txt", "0.5 key down Escape\n");  // held: the menu quits
  hl::testing::Outcome run =
      Run({"--scene", "0", "--size", "800x450", "--data-dir", "data", "--input", "quit.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  auto store = hl::SqlitePrefStore::Open(dir / "data" / hl::SqlitePrefStore::kFileName);
  ASSERT_TRUE(store) << store.error();
  EXPECT_EQ((*store)->game().Get(hl::kWindowSizeKey), "800x450");
  EXPECT_EQ((*store)->game().Get(hl::kFullscreenKey), "0");
}

TEST(WindowMemory, DamagedOrOversizedValuesDoNotMisplaceTheWindow) {
  constexpr int kDisplay = -1;
  struct Case {
    const char* size;
    const char* mode;
    int w, h;
    bool fullscreen;
  } cases[] = {
      {"abc", "yes", 640, 360, false},
      {"0x0", "2", 640, 360, false},
      {"100x50", "", 640, 360, false},                  // too small to play in
      {"99999x99999", "0", kDisplay, kDisplay, false},  // cut to the display
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    hl::GameStore store;
    store.Set(hl::kWindowSizeKey, c.size);
    store.Set(hl::kFullscreenKey, c.mode);
    auto window = Shown(640, 360);
    ASSERT_TRUE(window);
    const SDL_Rect display = Display();
    hl::RestoreWindow(store, *window, false, false);
    EXPECT_EQ(window->fullscreen(), c.fullscreen);
    int w = 0, h = 0;
    window->windowedSize(w, h);
    if (c.w == kDisplay) {
      EXPECT_GT(w, 640);
      EXPECT_LE(w, display.w);
      EXPECT_LE(h, display.h);
    } else {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

}  // namespace
