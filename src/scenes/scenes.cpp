/*
 * Keeps the scenes in one constant table that listing, lookup and registration all read, so a new
 * row reaches all three.
 */
#include "scenes/scenes.h"

#include "engine/engine.h"
#include "scenes/client_fixture.h"
#include "scenes/hook_fixture.h"

namespace hl {

namespace {

constexpr SceneInfo kScenes[] = {
    {0, "menu", BuildMenuScene},
    {1, "match", BuildMatchScene},
    {101, "client fixture", BuildClientFixture},
    {102, "hook fixture", BuildHookFixture},
};

}  // namespace

std::span<const SceneInfo> SceneList() {
  return kScenes;
}

// The pointer is into the static table, so it stays valid; an index not listed, such as 2, gives
// null.
const SceneInfo* FindScene(int index) {
  for (const SceneInfo& s : kScenes)
    if (s.index == index) return &s;
  return nullptr;
}

void RegisterScenes(Engine& engine) {
  for (const SceneInfo& s : kScenes) engine.RegisterScene(s.index, s.build);
}

}  // namespace hl
