#pragma once
// The game's one seeded random engine, so a seeded run repeats exactly.
#include <cstdint>

namespace hl {

class Random {
 public:
  explicit Random(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  // a .. b-1; a when the range is empty.
  int Range(int a, int b);
  // a .. b inclusive.
  float Range(float a, float b);
  float Value();  // 0 .. 1 inclusive
  uint64_t NextU64();

 private:
  uint64_t s_[4];
};

}  // namespace hl
