#pragma once
// Scene 102, for watching the hook: a walled floor seen from above, a pole,
// and a thrower that throws on its own in a 6-second loop: first at an angle
// into the north wall, so the chain bounces off it, then at the pole, which
// anchors the hook and hauls the thrower there; then it steps back to its
// start. A rack along the east wall shows every hook and chain skin.
namespace hl {

class Scene;

void BuildHookFixture(Scene& scene);

}  // namespace hl
