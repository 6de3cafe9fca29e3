// The run-time choice of vector path: a cap lowers it and is restored, and it never rises above what the
// processor has (a test that forced AVX2 on a machine without it would crash, not fail).
#include "cpu_features.h"

#include <gtest/gtest.h>

namespace vrn7 {
namespace {

TEST(CpuFeatures, CapLowersTheLevelAndScopeRestoresIt) {
  const SimdLevel before = simdLevel();
  {
    ScopedSimdCap cap(SimdLevel::kBaseline);
    EXPECT_EQ(simdLevel(), SimdLevel::kBaseline);
    ScopedSimdCap wide(SimdLevel::kAvx2);
    EXPECT_EQ(simdLevel(), simdAvailable(SimdLevel::kAvx2) ? SimdLevel::kAvx2 : SimdLevel::kBaseline);
  }
  EXPECT_EQ(simdLevel(), before);
  EXPECT_TRUE(simdAvailable(SimdLevel::kBaseline));
}

}  // namespace
}  // namespace vrn7
