#pragma once
// Numbers every fighter shares, in one place.
namespace hl::fighter_rules {

// A fighter's origin stands this far above the ground: the player is held
// at this height every frame, and the templates place every fighter there.
inline constexpr float kFootHeight = 0.2154756f;

// A fighter that died returns this many seconds later.
inline constexpr int kRespawnSeconds = 6;

}  // namespace hl::fighter_rules
