#pragma once
// The widget model's event handling: turns the frame's touches (the mouse is
// one of them) and text input into presses, drags, focus and typing. Each
// touch holds the widget it began on until it ends, so two thumbs drive two
// sticks at once. The reference canvas is 1280x720, widened or heightened to
// the window's aspect by the client.
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace hl {

class Component;
class Canvas;
class Joystick;
class Engine;
class Scene;

namespace ui {

constexpr Vec2 kReferenceSize{1280, 720};

void SetCanvasSize(Vec2 size);
Vec2 CanvasSize();

// Makes the engine process UI input at the start of every frame.
void Install(Engine& engine);
// Handles the frame's touches in the order they happened.
void Process(Engine& engine);

// The sticks that are live, so the frame's axis poll need not search the
// scene's components (a match holds well over a thousand).
void TrackStick(Joystick* stick, bool live);

// A text input has the keyboard: letter keys are typing, not shortcuts.
bool TextInputFocused(const Scene& scene);

// Presses the button (or toggle) on the active object with this name, as a
// pointer would; false if there is none that can be pressed.
bool Click(Scene& scene, std::string_view objectName);

// Active screen canvases in drawing order (sort order, then creation order).
std::vector<Canvas*> ScreenCanvases(Scene& scene);
// Components under a canvas in drawing order (parents before children).
void DrawOrder(const Canvas& canvas, std::vector<Component*>& out);

}  // namespace ui
}  // namespace hl
