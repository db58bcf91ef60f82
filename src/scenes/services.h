#pragma once
// The service objects every scene carries: the haptics and advertising
// components (each keeps itself alive across scene loads; later copies remove
// themselves) and, unless the scene handles Escape itself (the match pauses on
// it), the quit key.
namespace hl {

class Scene;

enum class QuitKey { Included, Left };
void AddServices(Scene& scene, QuitKey quit = QuitKey::Included);

}  // namespace hl
