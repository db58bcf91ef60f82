// A pad plugged in and out while the game runs, through SDL's virtual
// joysticks: its sticks and buttons reach the input model, heavy pulses
// rumble it, and once it is gone nothing refers to it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "client/gamepads.h"
#include "client/input_mapper.h"
#include "client/pad_haptics.h"
#include "engine/engine.h"

using namespace hl;

namespace {

// Drives gamepad handling without hardware, using a virtual SDL joystick whose rumble callback
// writes to a record the test can read. The fixture passes each SDL event to the pad list and then
// to the mapper, and tests read the result from the engine's input after an Update. Separate tests
// check the stick curve by itself and the loading of a mapping list from a temporary folder.
struct Felt {
  int rumbles = 0;
  Uint16 low = 0, high = 0;
};

// SDL passes back the userdata set in Plug, which is the fixture's record. Returning 0 tells SDL
// the rumble succeeded.
int SDLCALL Rumble(void* user, Uint16 low, Uint16 high) {
  auto* f = static_cast<Felt*>(user);
  ++f->rumbles;
  f->low = low, f->high = high;
  return 0;
}

struct Pad : ::testing::Test {
  Engine engine{1};
  Gamepads pads;
  // The mapper is given the address of pads, so pads is declared first and destroyed after it.
  InputMapper mapper{&pads, false};
  CanvasLayout layout = LayoutCanvas({1280, 720});
  Felt felt;
  void SetUp() override {
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
    ASSERT_TRUE(pads.available()) << SDL_GetError();
  }
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // The pad list goes first, so a pad just added or removed is already in or out of it when
      // the mapper sees the same event.
      pads.Handle(e);
      mapper.Handle(e, engine, layout);
    }
  }
  int Plug() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    d.userdata = &felt;
    d.Rumble = Rumble;
    // The result is a device index, negative on failure, and is what detaching needs later.
    // Pumping straight away delivers the event that opens the pad.
    int index = SDL_JoystickAttachVirtualEx(&d);
    Pump();
    return index;
  }
};

TEST_F(Pad, PluggedInWhileRunningDrivesTheSticksAndRumbles) {
  PadHaptics haptics(pads);
  haptics.Pulse("heavy");
  EXPECT_EQ(felt.rumbles, 0);

  int index = Plug();
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_EQ(pads.open().size(), 1u);
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(
      SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads.open()[0])));
  ASSERT_NE(stick, nullptr);

  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  // Virtual axis and button values are only stored until this call applies them and queues events.
  // Pump then delivers those, and mapper.Update writes the sticks.
  SDL_JoystickUpdate();
  Pump();
  mapper.Update(engine, layout);
  EXPECT_NEAR(engine.input.moveAxis.x, 1, 1e-3f);
  EXPECT_NEAR(engine.input.aimAxis.y, 1, 1e-3f) << "stick up aims up";
  EXPECT_TRUE(engine.input.hookPressed);

  haptics.Pulse("heavy");
  EXPECT_EQ(felt.rumbles, 1);
  EXPECT_EQ(felt.low, 0xFFFF);
  // Saved because the next pulse overwrites the record.
  Uint16 heavy = felt.high;
  haptics.Pulse("selection");
  EXPECT_LT(felt.high, heavy) << "a selection pulse is lighter";

  SDL_JoystickDetachVirtual(index);
  Pump();
  EXPECT_TRUE(pads.open().empty());
  // The axis is written in Update, so the unplugging shows in moveAxis only after this call.
  mapper.Update(engine, layout);
  EXPECT_EQ(engine.input.moveAxis, Vec2(0, 0)) << "an unplugged pad lets go of the stick";
  int before = felt.rumbles;
  haptics.Pulse("heavy");
  EXPECT_EQ(felt.rumbles, before);
}

TEST(StickValue, HasADeadZoneAndReachesFull) {
  // 3000 of 32767 is about 0.09 on each axis, small enough to count as rest.
  EXPECT_EQ(StickValue(3000, -3000), Vec2(0, 0));
  Vec2 full = StickValue(32767, 0);
  EXPECT_NEAR(full.x, 1, 1e-4f);
  Vec2 up = StickValue(0, -32768);
  EXPECT_NEAR(up.y, 1, 1e-4f) << "SDL's y runs down";
  // Half travel is 0.5 raw. With a linear rescale, a dead zone of 0.2 would give (0.5 - 0.2) / (1
  // - 0.2) = 0.375, inside the bounds below.
  Vec2 half = StickValue(16384, 0);
  EXPECT_GT(half.x, 0.3f);
  EXPECT_LT(half.x, 0.5f) << "rescaled past the dead zone";
}

}  // namespace

TEST(PadMappings, TheDataFoldersListAddsThisPlatformsPads) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("hl_pad_mappings_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_EQ(Gamepads::AddMappings(dir / "gamecontrollerdb.txt", error), 0);
  EXPECT_EQ(error, "") << "an absent list is no fault";

  const char* thisPlatform = "03000000f0f0000001f0000000000000";
  const char* otherPlatform = "03000000f0f0000002f0000000000000";
  // The unnamed stream closes at the end of this statement, so the whole list is on disk before it
  // is read.
  std::ofstream(dir / "gamecontrollerdb.txt")
      << "# a comment\n"
      << thisPlatform << ",Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n"
      << otherPlatform << ",Other Pad,a:b0,b:b1,platform:Windows,\n";
  // Of the three lines only the Linux pad counts: the comment and the Windows entry add nothing.
  EXPECT_EQ(Gamepads::AddMappings(dir / "gamecontrollerdb.txt", error), 1) << error;
  char* found = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(thisPlatform));
  ASSERT_NE(found, nullptr);
  EXPECT_NE(std::string(found).find("Test Pad"), std::string::npos);
  SDL_free(found);
  EXPECT_EQ(SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(otherPlatform)),
            nullptr);

  // A folder in the list's place exists but is no readable list, so unlike an absent file it must
  // report an error.
  std::filesystem::create_directories(dir / "folder.txt");
  EXPECT_EQ(Gamepads::AddMappings(dir / "folder.txt", error), 0);
  EXPECT_NE(error, "");
  std::filesystem::remove_all(dir);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
