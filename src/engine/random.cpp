/*
 * Expands one seed into four state words, which each draw advances; integer and float ranges are
 * both built on that draw, so the order of calls decides the results.
 */
#include "engine/random.h"

namespace hl {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

static uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

void Random::Seed(uint64_t seed) {
  // Four different outputs, so even seed 0 cannot leave the state all zero, where it would stick.
  for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Random::NextU64() {
  // xoshiro256**: fast, and the same sequence on every platform.
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int a, int b) {
  // An empty range draws nothing, so the sequence does not advance.
  if (b <= a) return a;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = NextU64();
  while (r >= limit);
  return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // The top 24 bits fit a float exactly, and 16777215 / 16777215 gives 1.
  return static_cast<float>(static_cast<double>(NextU64() >> 40) /
                            static_cast<double>((1ull << 24) - 1));
}

float Random::Range(float a, float b) {
  return a + (b - a) * Value();
}

}  // namespace hl
