// The model check's random numbers: xoshiro256** seeded through SplitMix64, so a run is
// reproduced from its seed alone, on any standard library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace radial::model {

class Prng {
 public:
  explicit Prng(std::uint64_t seed) {
    for (std::uint64_t& word : state_) word = SplitMix64(seed);
  }

  std::uint64_t Next() {
    const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t shifted = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
  }

  // A whole number from lo to hi, both included. The tiny modulo bias doesn't matter here.
  int Between(int lo, int hi) {
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
    return static_cast<int>(lo + static_cast<std::int64_t>(Next() % span));
  }

  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  bool Chance(double probability) { return Unit() < probability; }

  float Uniform(float lo, float hi) {
    return lo + static_cast<float>(Unit() * static_cast<double>(hi - lo));
  }

  // Picks an index with probability proportional to its weight.
  template <std::size_t N>
  std::size_t Weighted(const int (&weights)[N]) {
    int total = 0;
    for (int weight : weights) total += weight;
    int pick = Between(0, total - 1);
    for (std::size_t index = 0; index < N; ++index) {
      if (pick < weights[index]) return index;
      pick -= weights[index];
    }
    return N - 1;
  }

 private:
  static std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static std::uint64_t RotateLeft(std::uint64_t x, int bits) {
    return (x << bits) | (x >> (64 - bits));
  }

  std::uint64_t state_[4];
};

}  // namespace radial::model
