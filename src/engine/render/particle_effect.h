#pragma once
// A burst or stream of particles around its object. The model holds only
// when it was played; the client derives every particle from that, so a
// replayed frame looks the same.
#include "engine/component.h"

namespace hl {

class ParticleEffect : public Component {
 public:
  HL_COMPONENT(ParticleEffect)
  void DumpFields(FieldWriter& out) const override;

  Color color = Color::White();
  float duration = 1;  // seconds one burst lives
  int count = 24;      // particles per burst
  float speed = 2;     // world units per second
  float size = 0.15f;
  bool loop = false;  // keeps emitting until stopped

  void Play();
  void Stop();
  bool isPlaying() const;
  int playCount() const { return playCount_; }
  float startedAt() const { return startedAt_; }

 private:
  int playCount_ = 0;
  float startedAt_ = -1;
  bool stopped_ = true;
};

}  // namespace hl
