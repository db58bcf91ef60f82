#pragma once
// On-screen stick reporting -1..1 per axis. A floating stick appears where the
// press lands inside its area; a fixed one stays in place. While nobody
// touches it, it reports the keyboard or pad axis it is bound to. A disabled
// stick reports 0 and takes no input.
#include <functional>
#include <vector>

#include "engine/component.h"

namespace hl {

class Joystick : public Component {
 public:
  HL_COMPONENT(Joystick)
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DumpFields(FieldWriter& out) const override;

  enum class Kind { Floating, Fixed };
  enum class Source { None, Move, Aim };
  Kind kind = Kind::Fixed;
  Source source = Source::None;
  float radius = 80;      // canvas units of full deflection
  float deadZone = 0.1f;  // below this magnitude the stick reads 0

  float Horizontal() const;
  float Vertical() const;
  Vec2 value() const { return {Horizontal(), Vertical()}; }
  bool touched() const { return touched_; }
  // Where the stick's base is drawn, in canvas units.
  Vec2 center() const { return center_; }
  Vec2 rawInput() const { return input_; }

  // Runs when a touch or a bound axis lets go after moving the stick.
  void AddReleaseListener(std::function<void()> fn) { onRelease_.push_back(std::move(fn)); }

  // Pointer path, driven by the UI model.
  void BeginTouch(Vec2 p);
  void DragTo(Vec2 p);
  void EndTouch();
  // Reads the bound keyboard or pad axis while untouched; the UI model calls
  // it at the start of every frame.
  void PollAxis();

 private:
  void Release();
  Vec2 Filtered(Vec2 v) const;

  Vec2 input_;
  Vec2 center_;
  bool touched_ = false;
  bool axisHeld_ = false;
  std::vector<std::function<void()>> onRelease_;
};

}  // namespace hl
