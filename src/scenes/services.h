#pragma once
// The service objects every scene carries: the haptics component (it keeps
// itself alive across scene loads; later copies remove themselves) and the
// quit key.
namespace hl {

class Scene;

void AddServices(Scene& scene);

}  // namespace hl
