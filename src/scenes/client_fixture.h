#pragma once
// A small scene for testing and looking at the windowed client: a lit green
// ground seen from above, one of each primitive, a line, particles, world
// text, a health bar on a world canvas, and a screen canvas with every kind
// of widget. Pressing "FixtureButton" sets "FixtureStatus" to "Pressed N".
namespace hl {

class Scene;

void BuildClientFixture(Scene& scene);

}  // namespace hl
