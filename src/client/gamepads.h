#pragma once
// The game controllers that are plugged in, opened and closed as SDL reports
// them coming and going (SDL reports the ones present at start as added too).
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace hl {

class Gamepads {
 public:
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  void Handle(const SDL_Event& e);
  const std::vector<SDL_GameController*>& open() const { return pads_; }
  bool available() const { return started_; }

  // The strongest deflection over all pads, dead zone removed, y up, -1..1.
  Vec2 LeftStick() const;
  Vec2 RightStick() const;

  // Adds the pad mappings of an SDL gamecontrollerdb.txt (the lines for this
  // platform) and returns how many it added. A file that is not there adds
  // none and is no error; one that cannot be read sets `error`.
  static int AddMappings(const std::filesystem::path& file, std::string& error);

 private:
  Vec2 Stick(int axisX, int axisY) const;
  std::vector<SDL_GameController*> pads_;
  bool started_ = false;
};

// A raw stick reading (SDL's -32768..32767 per axis, y down) as -1..1 with y
// up, a radial dead zone and the rest rescaled so it starts from 0.
Vec2 StickValue(int rawX, int rawY, float deadZone = 0.2f);

}  // namespace hl
