#pragma once
// Object templates of a throw: the chain leader (which copies the other two),
// the chain node and the hook head, with the values that make a throw lay out
// in under a second across the arena and come back quickly. Also the shoot
// point every fighter throws from.
#include "engine/engine.h"
#include "engine/math.h"

namespace hl {

class ShootHook;

// Skins the head and the nodes carry, by index; the shop's catalogues number
// their entries 0 .. count-1 to match.
inline constexpr int kHookSkinCount = 4;   // classic hook, golden trident, spiked ball, frost claw
inline constexpr int kChainSkinCount = 4;  // steel links, gold links, red glow beads, emerald beads

Template HookLeaderTemplate();
Template HookNodeTemplate();
Template HookHeadTemplate();

// Adds a "ShootPoint" child with a launcher to a fighter whose origin is at
// its feet. It faces backwards on the fighter, so the chain leaves along the
// fighter's forward axis, at the shoot point's height (chest high by default).
// It carries the throw and catch sounds.
ShootHook& AddShootPoint(GameObject& fighter, Vec3 localPosition = {0, 0.8f, 0.6f});

}  // namespace hl
