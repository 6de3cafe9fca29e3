// Which vector instructions the per-pixel loops may use: what this processor has, capped by VRN7_SIMD
// ("baseline" keeps the plain x86-64 path) or by a test or benchmark that compares the two paths. The
// build targets plain x86-64, so wider paths are chosen here at run time, never by compiler flags.
#pragma once

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vrn7 {

enum class SimdLevel { kBaseline = 0, kAvx2 = 1 };

namespace detail {

inline SimdLevel detectedSimdLevel() {
#if defined(__x86_64__) || defined(__i386__)
  static const SimdLevel level = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? SimdLevel::kAvx2 : SimdLevel::kBaseline;
  }();
  return level;
#else
  return SimdLevel::kBaseline;
#endif
}

inline std::atomic<int>& simdCap() {
  static std::atomic<int> cap{[] {
    const char* env = std::getenv("VRN7_SIMD");
    return env != nullptr && std::strcmp(env, "baseline") == 0 ? static_cast<int>(SimdLevel::kBaseline)
                                                               : static_cast<int>(SimdLevel::kAvx2);
  }()};
  return cap;
}

}  // namespace detail

// The level a loop should use now. Cheap (one relaxed load), but stages read it once per line or at open.
inline SimdLevel simdLevel() {
  const int cap = detail::simdCap().load(std::memory_order_relaxed);
  const int have = static_cast<int>(detail::detectedSimdLevel());
  return static_cast<SimdLevel>(cap < have ? cap : have);
}

// Whether the processor could run `level` at all (a test of the wider path skips without it).
inline bool simdAvailable(SimdLevel level) {
  return static_cast<int>(level) <= static_cast<int>(detail::detectedSimdLevel());
}

// Caps the level for the whole process and returns the previous cap; tests and benchmarks compare paths
// with it. Set it between pages, not while one is imaged.
inline SimdLevel setSimdCap(SimdLevel cap) {
  return static_cast<SimdLevel>(detail::simdCap().exchange(static_cast<int>(cap)));
}

// Restores the cap a scope found.
class ScopedSimdCap {
 public:
  explicit ScopedSimdCap(SimdLevel cap) : previous_(setSimdCap(cap)) {}
  ~ScopedSimdCap() { setSimdCap(previous_); }
  ScopedSimdCap(const ScopedSimdCap&) = delete;
  ScopedSimdCap& operator=(const ScopedSimdCap&) = delete;

 private:
  SimdLevel previous_;
};

}  // namespace vrn7
