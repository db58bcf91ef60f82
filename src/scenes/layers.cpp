#include "scenes/layers.h"

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"

namespace hl {

void SetLayerMatrix(PhysicsWorld& world) {
  for (int other = 0; other < kLayerCount; ++other) {
    world.SetLayerCollision(layer::Chain, other, other == layer::Wall);
    world.SetLayerCollision(layer::Hook, other, other == layer::Fighter || other == layer::Pole);
  }
}

void SetLayerMatrix(Scene& scene) {
  SetLayerMatrix(scene.System<PhysicsWorld>());
}

}  // namespace hl
