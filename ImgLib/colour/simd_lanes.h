// Eight RGB pixels in the lanes of an AVX2 register, for the colour stages' wide paths. Only
// functions compiled for AVX2 may call these (they carry the target themselves).
#ifndef VRN7_IMGLIB_SIMD_LANES_H
#define VRN7_IMGLIB_SIMD_LANES_H

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#define VRN7_AVX2 __attribute__((target("avx2,fma")))

namespace vrn7::img::lanes {

// Eight pixels, 24 bytes, nothing read past them: pixels 0..3 at bytes 0..11 of the low half,
// 4..7 at bytes 4..15 of the high half.
VRN7_AVX2 inline __m256i load8Pixels(const uint8_t* px) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 8)), 1);
}

// Channel ch of the eight pixels of load8Pixels in 32-bit lanes.
template <int ch>
VRN7_AVX2 inline __m256i channelOf8(__m256i bytes) {
  constexpr char z = -1;
  return _mm256_shuffle_epi8(
      bytes, _mm256_setr_epi8(ch, z, z, z, 3 + ch, z, z, z, 6 + ch, z, z, z, 9 + ch, z, z, z, 4 + ch, z, z, z, 7 + ch,
                              z, z, z, 10 + ch, z, z, z, 13 + ch, z, z, z));
}

// Whether each of the eight pixels is the grey v, as a 32-bit lane of ones.
VRN7_AVX2 inline __m256i greyIs8(__m256i bytes, int v) {
  const __m256i want = _mm256_set1_epi32(v);
  return _mm256_and_si256(
      _mm256_cmpeq_epi32(channelOf8<0>(bytes), want),
      _mm256_and_si256(_mm256_cmpeq_epi32(channelOf8<1>(bytes), want), _mm256_cmpeq_epi32(channelOf8<2>(bytes), want)));
}

// Eight 32-bit lanes narrowed to eight words in order (values that fit a signed word).
VRN7_AVX2 inline __m128i words8(__m256i v) {
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(v, v), 0xD8));
}

// Two registers of eight 32-bit lanes narrowed to sixteen words in order (values that fit a
// signed word).
VRN7_AVX2 inline __m256i words16(__m256i a, __m256i b) {
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
}

}  // namespace vrn7::img::lanes

#endif
#endif
