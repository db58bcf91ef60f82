#pragma once
// The match's rule numbers, each with one home: the start countdown, the
// clock, the end checks and the HUD animations of the match controller.
namespace hl::match_rules {

// Scenes by index: the menu, and the match the restart button loads again.
inline constexpr int kMenuScene = 0;
inline constexpr int kMatchScene = 1;

// Start countdown: three pictures grow to full size one second each, the
// last one grows past it quickly, then the image fades. 3 x 1 s + 0.3 s is
// how long every fighter holds still at the start.
inline constexpr int kCountdownSteps = 4;
inline constexpr float kCountdownStepSeconds = 1.0f;
inline constexpr float kCountdownLastStepSeconds = 0.3f;
inline constexpr float kCountdownStepScale = 1.0f;
inline constexpr float kCountdownLastScale = 2.5f;
inline constexpr float kCountdownFadeSeconds = 0.5f;

// A death is checked against the kill limit this long after it is reported.
inline constexpr float kWinCheckDelay = 0.1f;
// The team icons go to the fighters this long after set-up, once every
// fighter has started and joined its roster.
inline constexpr float kTeamIconDelay = 0.5f;

// Longest match a stored match length may ask for, in seconds: a day. The
// stored length is not checked by the menu's writers alone, and a clock of
// more than a day reads as a match that never ends.
inline constexpr float kMaxMatchSeconds = 24 * 60 * 60;

// Gold gain label: fade in and grow, then fade and shrink away.
inline constexpr float kGoldFadeSeconds = 0.5f;
inline constexpr float kGoldScale = 2.0f;
inline constexpr float kGoldGrowSeconds = 1.0f;
inline constexpr float kGoldShrinkSeconds = 0.5f;

// Level-up picture: fade in and out while it grows to five times its size.
inline constexpr float kLevelUpFadeSeconds = 1.0f;
inline constexpr float kLevelUpScale = 5.0f;
inline constexpr float kLevelUpGrowSeconds = 2.0f;

// The skill container slides this far left of its closed position to open.
inline constexpr float kSkillContainerShift = -83.5f;
inline constexpr float kSkillSlideSeconds = 1.0f;
// The two shop containers trade places over this long.
inline constexpr float kShopSlideSeconds = 1.0f;

}  // namespace hl::match_rules
