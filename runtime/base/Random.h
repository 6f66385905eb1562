// The game's one seedable source of uniform unsigned 32-bit values (xoshiro128** generator).
#pragma once

#include <cstdint>

namespace cf {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    /// A uniform value in [0, 2^32).
    uint32_t next();
    /// A uniform float in [0, 1).
    float nextFloat() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    /// A uniform float in [-1, 1).
    float nextSigned() { return nextFloat() * 2.0f - 1.0f; }

  private:
    uint32_t s_[4];
};

}  // namespace cf
