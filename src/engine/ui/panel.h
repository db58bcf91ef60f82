#pragma once
// Widget trees from data: a panel is a JSON object per widget with its name,
// placement and the components it carries, and its children. The scene
// builder loads one file per panel and then binds the names it needs.
//
//   { "name": "TimerText", "anchor": [0.5, 1], "pivot": [0.5, 1], "pos": [0, -12],
//     "size": [220, 64], "text": { "text": "00:00", "fontSize": 44, "bold": true },
//     "children": [ ... ] }
//
// Placement: "anchor" and "pivot" (0..1, default the centre), "pos" (the
// pivot's offset from the anchor point, canvas units), "size", "stretch"
// (fill the parent), "scale" (a number or [x, y]), "rotation" (degrees),
// "active" (default true). Components, each an object of its settings:
// "canvas" {sortOrder}, "image" {sprite, color, fill, fillAmount, rounded,
// raycastTarget}, "text" {text, fontSize, align, bold, color}, "button"
// {interactable}, "toggle" {isOn, interactable, group}, "toggleGroup"
// {allowSwitchOff}, "slider" {min, max, value}, "input" {text,
// characterLimit, fontSize}, "joystick" {kind, source, radius, deadZone},
// "layout" {kind, spacing, padding, cellSize, columns}. Colours are
// "#rrggbb", "#rrggbbaa" or [r, g, b, a]. "repeat": N makes N copies with
// "{i}" in every name below replaced by 0..N-1 (the outermost repeat's).
// Unknown keys are errors, so a misspelt setting is reported instead of
// ignored; every number has a range, and a file builds a bounded number of
// widgets (repeats nested in repeats included).
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/result.h"

namespace hl {

class GameObject;
class Scene;
class Transform;

namespace ui {

// Builds `doc` (one widget, or an array of widgets) under `parent`; returns
// the first widget made. `source` names the file in error messages.
Result<GameObject*> BuildPanel(Scene& scene, const nlohmann::json& doc, Transform* parent,
                               std::string_view source);
// Reads assets/<relative> and builds it.
Result<GameObject*> LoadPanel(Scene& scene, std::string_view relative, Transform* parent);
// Reads assets/<relative> and builds it, or reports the fault to the engine
// (the run stops with exit 2) and returns null.
GameObject* LoadPanelOrFail(Scene& scene, std::string_view relative, Transform* parent);

// An object template that builds a copy of one widget node (a results row,
// a shop button). The node is proved now (CheckPanel), since its copies are
// built only later; a copy that still cannot be built stops the run with the
// reason.
Result<Template> PanelTemplate(Engine& engine, std::string name, const nlohmann::json& node,
                               std::string_view source);

// What a check asks of the first widget built, beyond its building (the
// parts a card must have); its fault is the check's.
using PanelInspection = std::function<Result<void>(GameObject& first)>;

// Builds `doc` into a scratch scene and throws it away: a panel the scene
// builds only later (a template's copies, a card shown at the end of a
// match) is proved when the scene loads.
Result<void> CheckPanel(Engine& engine, const nlohmann::json& doc, std::string_view source,
                        const PanelInspection& inspect = {});
// Reads and checks assets/<relative>, or reports the fault to the engine
// (the run stops with exit 2); false then.
bool CheckPanelFileOrFail(Scene& scene, std::string_view relative,
                          const PanelInspection& inspect = {});

}  // namespace ui
}  // namespace hl
