#pragma once
// The results table and the reward of an ended match, filled from the
// match controller: the player's row first under GridRed, the reward panel,
// then one row per activated bot of each team in array order, dead or alive.
// The team sizes are read again from the stored preferences and held to the
// bots the scene has, so a stored count beyond them lists what exists.
namespace hl {

class GameController;

void FillResults(GameController& gc);

}  // namespace hl
