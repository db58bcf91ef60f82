#pragma once
// Particles of a ParticleEffect, derived from its play count, start time and
// the game time alone: the same frame always shows the same particles, and
// nothing is simulated or stored between frames.
#include <vector>

#include "engine/render/particle_effect.h"

namespace hl {

struct Particle {
  Vec3 position;
  float size = 0;
  Color color;
};

// Appends the effect's live particles at game time `now` around `origin`.
void EmitParticles(const ParticleEffect& effect, Vec3 origin, float now,
                   std::vector<Particle>& out);

}  // namespace hl
