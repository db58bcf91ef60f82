#pragma once
// Physics layers of the authored scenes and which of them meet. The chain
// only ever touches walls (so links bounce and never shove fighters); the
// hook head's trigger meets fighters and poles and passes through walls.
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
}  // namespace layer

// Writes the game's layer matrix into a scene's physics world.
void SetLayerMatrix(PhysicsWorld& world);
void SetLayerMatrix(Scene& scene);

}  // namespace hl
