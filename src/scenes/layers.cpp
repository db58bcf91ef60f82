#include "scenes/layers.h"

#include <utility>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"

namespace hl {

void SetLayerMatrix(PhysicsWorld& world) {
  for (int other = 0; other < kLayerCount; ++other) {
    world.SetLayerCollision(layer::Chain, other, other == layer::Wall);
    world.SetLayerCollision(layer::Hook, other, other == layer::Fighter || other == layer::Pole);
  }
  // Lines of sight look past the chains and heads in flight and the river's
  // invisible banks: the follow camera never loses the player behind them.
  world.defaultRaycastLayers = kDefaultRaycastLayers & ~LayerBit(layer::Chain) &
                               ~LayerBit(layer::Hook) & ~LayerBit(layer::River);
}

int LayerFromName(std::string_view name) {
  constexpr std::pair<std::string_view, int> kNames[] = {
      {"Default", layer::Default}, {"Ground", layer::Ground}, {"Wall", layer::Wall},
      {"Fighter", layer::Fighter}, {"Chain", layer::Chain},   {"Hook", layer::Hook},
      {"Pole", layer::Pole},       {"River", layer::River}};
  for (const auto& [n, l] : kNames)
    if (n == name) return l;
  return -1;
}

void SetLayerMatrix(Scene& scene) {
  SetLayerMatrix(scene.System<PhysicsWorld>());
}

}  // namespace hl
