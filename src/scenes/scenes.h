#pragma once
// The game's scenes by index: 0 the menu, 1 the match. Test and client
// fixture scenes take indices from 100 on. Each scene is built in its own
// file; adding one is a declaration here and a line in scenes.cpp.
#include <span>
#include <string_view>

namespace hl {

class Engine;
class Scene;

struct SceneInfo {
  int index;
  std::string_view name;
  void (*build)(Scene&);
};

// Every scene, in index order.
std::span<const SceneInfo> SceneList();
const SceneInfo* FindScene(int index);
void RegisterScenes(Engine& engine);

void BuildMenuScene(Scene& scene);
void BuildMatchScene(Scene& scene);

}  // namespace hl
