/*
 * Keeps handles to the connected controllers and reduces their sticks to one left and one right
 * direction. Handle grows and shrinks pads_ as device events arrive; LeftStick and RightStick poll
 * those pads through Stick, which passes the readings to StickValue, so no stick position is
 * stored between calls. AddMappings feeds SDL's own mapping table and needs no instance.
 */
#include "client/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace hl {

Vec2 StickValue(int rawX, int rawY, float deadZone) {
  Vec2 v{std::clamp(rawX / 32767.0f, -1.0f, 1.0f), std::clamp(-rawY / 32767.0f, -1.0f, 1.0f)};
  float m = std::sqrt(v.x * v.x + v.y * v.y);
  if (m <= deadZone) return {0, 0};
  // With a dead zone of 0.2, a length of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. Both axes at full
  // give 1.41, which min holds to 1.
  float scaled = std::min(1.0f, (m - deadZone) / (1 - deadZone));
  return v * (scaled / m);
}

Gamepads::Gamepads() {
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

int Gamepads::AddMappings(const std::filesystem::path& file, std::string& error) {
  // A community mapping list is a few hundred kilobytes; far more is not one.
  constexpr std::uintmax_t kMaxBytes = 4u << 20;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return 0;
  if (!std::filesystem::is_regular_file(file, ec) ||
      std::filesystem::file_size(file, ec) > kMaxBytes || ec) {
    error = "not a regular file of at most 4 MiB";
    return 0;
  }
  int added = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
  if (added < 0) {
    error = SDL_GetError();
    return 0;
  }
  return added;
}

Gamepads::~Gamepads() {
  for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Handle(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // An added event carries a device index but a removed one an instance id, so the index is
    // converted before looking for a pad that is already open.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
    for (SDL_GameController* p : pads_)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) return;
    if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(p);
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    auto gone = [&](SDL_GameController* p) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) != e.cdevice.which) return false;
      SDL_GameControllerClose(p);
      return true;
    };
    pads_.erase(std::remove_if(pads_.begin(), pads_.end(), gone), pads_.end());
  }
}

Vec2 Gamepads::Stick(int ax, int ay) const {
  Vec2 best;
  float bestM = 0;
  for (SDL_GameController* p : pads_) {
    Vec2 v = StickValue(SDL_GameControllerGetAxis(p, static_cast<SDL_GameControllerAxis>(ax)),
                        SDL_GameControllerGetAxis(p, static_cast<SDL_GameControllerAxis>(ay)));
    float m = v.x * v.x + v.y * v.y;
    // Squared lengths are enough to compare; on a tie the earlier pad stays.
    if (m > bestM) best = v, bestM = m;
  }
  return best;
}

Vec2 Gamepads::LeftStick() const {
  return Stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
}
Vec2 Gamepads::RightStick() const {
  return Stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
}

}  // namespace hl
