#pragma once
// Physics layers of the authored scenes and which of them meet. The chain
// only ever touches walls (so links bounce and never shove fighters); the
// hook head's trigger meets fighters and poles and passes through walls.
#include <string_view>

namespace hl {

class Scene;
class PhysicsWorld;

namespace layer {
inline constexpr int Default = 0;
inline constexpr int Ground = 8;
inline constexpr int Wall = 9;
inline constexpr int Fighter = 10;
inline constexpr int Chain = 11;
inline constexpr int Hook = 12;
inline constexpr int Pole = 13;
inline constexpr int River = 14;  // the river's banks: they stop fighters, not chains or heads
}  // namespace layer

// A layer by the name the arena file uses ("Ground", "Wall", ...); -1 if unknown.
int LayerFromName(std::string_view name);

// Writes the game's layer matrix into a scene's physics world, and the layers
// a ray sees by default.
void SetLayerMatrix(PhysicsWorld& world);
void SetLayerMatrix(Scene& scene);

}  // namespace hl
