/*
 * Turns a pulse name into two motor strengths and a duration, and sends them to each open pad.
 */
#include "client/pad_haptics.h"

#include <SDL.h>

#include <cmath>

#include "client/gamepads.h"

namespace hl {

Rumble RumbleFor(std::string_view type) {
  if (type == "selection") return {0.0f, 0.35f, 25};
  if (type == "light") return {0.25f, 0.4f, 40};
  if (type == "medium") return {0.55f, 0.6f, 60};
  if (type == "heavy") return {1.0f, 1.0f, 110};
  return {0.5f, 0.5f, 200};
}

void PadHaptics::Pulse(std::string_view type) {
  Rumble r = RumbleFor(type);
  // SDL takes 16-bit strengths: 0.35 becomes 22937, and 1.0 becomes 65535, the top of the range.
  auto motor = [](float v) { return static_cast<Uint16>(std::lround(v * 0xFFFF)); };
  for (SDL_GameController* p : pads_.open())
    SDL_GameControllerRumble(p, motor(r.low), motor(r.high), static_cast<Uint32>(r.milliseconds));
}

}  // namespace hl
