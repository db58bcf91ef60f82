#include "client/particles.h"

#include <cmath>
#include <cstdint>

namespace hl {

namespace {

// A small integer hash (lowbias32): decorrelates neighbouring seeds.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

float Unit(uint32_t& state) {
  state = Hash(state + 0x9e3779b9U);
  return (state >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

void EmitParticles(const ParticleEffect& effect, Vec3 origin, float now,
                   std::vector<Particle>& out) {
  if (!effect.isPlaying() || effect.count <= 0 || !(effect.duration > 0)) return;
  float elapsed = now - effect.startedAt();
  if (elapsed < 0) return;
  const float life = effect.duration;
  for (int i = 0; i < effect.count; ++i) {
    float age = elapsed;
    uint32_t cycle = 0;
    if (effect.loop) {
      // A stream: particle i first leaves a fraction of a lifetime late and
      // is reborn every lifetime after that, with fresh randomness.
      float delay = life * static_cast<float>(i) / static_cast<float>(effect.count);
      if (elapsed < delay) continue;
      float since = elapsed - delay;
      cycle = static_cast<uint32_t>(since / life);
      age = since - static_cast<float>(cycle) * life;
    } else if (age >= life) {
      continue;
    }
    uint32_t state = Hash(static_cast<uint32_t>(effect.playCount()) * 7919U +
                          static_cast<uint32_t>(i) * 104729U + cycle * 15485863U);
    float yaw = Unit(state) * 2 * kPi;
    float up = 0.2f + 0.8f * Unit(state);  // mostly upwards and outwards
    float side = std::sqrt(std::fmax(0.0f, 1 - up * up));
    Vec3 dir{side * std::cos(yaw), up, side * std::sin(yaw)};
    float speed = effect.speed * (0.5f + 0.5f * Unit(state));
    float t = age / life;
    // Slows down over its life, as if through air.
    float travel = speed * age * (1 - 0.5f * t);
    Particle p;
    p.position = origin + dir * travel;
    p.size = effect.size * (1 - 0.6f * t);
    p.color = effect.color;
    p.color.a *= 1 - t;
    out.push_back(p);
  }
}

}  // namespace hl
