/*
 * Eight-pixel AVX2 versions of the 32-bit blit rules, each on 256-bit registers of eight B, G, R,
 * X pixels loaded and stored unaligned. The public entries share one switch, avx2_loops, set at
 * start-up from a processor check and changeable through UseAvx2Loops. When it is off, or on
 * builds without the x86 intrinsics, every entry returns 0 and leaves all pixels to the caller.
 * Each loop stops after the last whole group of eight.
 */
#include "layer/softrender/blits/blit_avx2.h"

#include <cstring>

#include "layer/softrender/blits/blend_tables.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only for x86 targets; without it the stubs of the #else branch are compiled instead.
#define QVARN_HAS_AVX2_LOOPS 1
#endif

namespace layer::blit {

#if defined(QVARN_HAS_AVX2_LOOPS)

namespace {

bool ProcessorHasAvx2() {
    // __builtin_cpu_init is needed because this runs from the dynamic initialiser of avx2_loops,
    // which may come before the runtime's own feature detection.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

bool avx2_loops = ProcessorHasAvx2();

// B, G, R added with the carries of a 32-bit add: the carry out of each channel lies in the
// low bit of the next one, which the masks cleared in both operands; a saturating byte add of
// the destination and the source with those carries ORed in gives every channel and X.
__attribute__((target("avx2"))) int PackedAddRows(std::uint8_t* dst, const std::uint8_t* src,
                                                  int count) {
    // Bytes B, G, R, X of each little-endian pixel are kept as FF, FE, FE, 00: blue whole, the low
    // bit of green and red and all of X cleared, so bits 8, 16 and 24 of the 32-bit sum hold only
    // the carries out of blue, green and red.
    const __m256i keep = _mm256_set1_epi32(0x00FEFEFF);
    const __m256i carries = _mm256_set1_epi32(0x01010100);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_and_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4)), keep);
        const __m256i s = _mm256_and_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4)), keep);
        // Example: blue 0xF0 plus 0x20 gives 0x110 in the 32-bit add, so bit 8 is set; the
        // saturating add then makes blue 255 and adds that carry of 1 to green.
        const __m256i carry = _mm256_and_si256(_mm256_add_epi32(d, s), carries);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4),
                            _mm256_adds_epu8(d, _mm256_or_si256(s, carry)));
    }
    // The count % 8 trailing pixels are left untouched; a count below 8 returns 0.
    return i;
}

// kAdd picks the saturating add or subtract at compile time; the two public entries are its only
// instantiations.
template <bool kAdd>
__attribute__((target("avx2"))) int SaturatingRows(std::uint8_t* dst, const std::uint8_t* src,
                                                   int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4),
                            kAdd ? _mm256_adds_epu8(d, s) : _mm256_subs_epu8(d, s));
    }
    return i;
}

// Each channel (d * (256 - p) + s * p) >> 8 on 16-bit lanes, with p and 256 - p the factors
// spread over both lanes of each pixel: the sum stays below 65,536. B and R sit in the low bytes
// of the lanes, G and X in the high ones.
__attribute__((target("avx2"))) inline __m256i MixLanes(__m256i d, __m256i s, __m256i source_factor,
                                                        __m256i destination_factor) {
    // Masking with low_bytes keeps B and R in the low byte of their 16-bit lanes; a 16-bit shift
    // right by 8 brings G and X down instead.
    const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
    const __m256i high_bytes = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i blue_red =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, low_bytes), destination_factor),
                         _mm256_mullo_epi16(_mm256_and_si256(s, low_bytes), source_factor));
    const __m256i green_x =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), destination_factor),
                         _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), source_factor));
    // Shifting blue_red right by 8 puts its results back in the low bytes; green_x already has its
    // results in bits 8..15, so masking its high bytes places them.
    return _mm256_or_si256(_mm256_srli_epi16(blue_red, 8), _mm256_and_si256(green_x, high_bytes));
}

// Each channel d + floor((s - d) * p / 256), as MixLanes with one factor: the same floor. X is
// kept from d.
__attribute__((target("avx2"))) int MixRows(std::uint8_t* dst, const std::uint8_t* src, int count,
                                            int p) {
    // The bound of MixLanes holds for p from 0 to 256. Example: d 100, s 200, p 64 gives (100 *
    // 192 + 200 * 64) >> 8 = 125, which is 100 + floor(100 * 64 / 256).
    const __m256i source_factor = _mm256_set1_epi16(static_cast<short>(p));
    const __m256i destination_factor = _mm256_set1_epi16(static_cast<short>(256 - p));
    const __m256i x_byte = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
        const __m256i mixed = MixLanes(d, s, source_factor, destination_factor);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4),
                            _mm256_blendv_epi8(mixed, d, x_byte));
    }
    return i;
}

// MixRows with a factor of each pixel's own: the weights of eight blend-image bytes, each
// spread over its pixel's two 16-bit lanes.
__attribute__((target("avx2"))) int WeightedMixRows(std::uint8_t* dst, const std::uint8_t* src,
                                                    const std::uint8_t* blend, int count,
                                                    bool testsKey, std::uint32_t key) {
    const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i x_byte = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint8_t weights[8];
        for (int k = 0; k < 8; ++k) {
            weights[k] = BlendWeight[blend[i + k]];
        }
        std::uint64_t packed;
        std::memcpy(&packed, weights, 8);
        const __m128i doubled = _mm_cvtsi64_si128(static_cast<long long>(packed));
        // Unpacking the eight weight bytes with themselves doubles each into a 16-bit lane, and
        // unpacking those lanes with themselves gives each pixel two lanes; the low half holds
        // pixels 0..3, the high half 4..7. Masking with 0x00FF then leaves the weight w in each
        // lane.
        const __m128i pairs = _mm_unpacklo_epi8(doubled, doubled);
        const __m256i spread =
            _mm256_set_m128i(_mm_unpackhi_epi16(pairs, pairs), _mm_unpacklo_epi16(pairs, pairs));
        const __m256i source_factor = _mm256_and_si256(spread, low_bytes);
        const __m256i destination_factor = _mm256_sub_epi16(full, source_factor);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
        const __m256i mixed = MixLanes(d, s, source_factor, destination_factor);
        // cmpeq_epi32 sets all four bytes of a pixel whose whole 32-bit source, X included, equals
        // key, so blendv keeps that destination pixel entire; other pixels keep only X.
        const __m256i kept =
            testsKey ? _mm256_or_si256(x_byte, _mm256_cmpeq_epi32(s, keys)) : x_byte;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4),
                            _mm256_blendv_epi8(mixed, d, kept));
    }
    return i;
}

// t = floor(s * p / 255) per channel (X 0), as (s * p * 0x8081) >> 23 on 16-bit lanes, exact
// for every product below 65,536; then the packed add of t to d with the low-bit restore.
__attribute__((target("avx2"))) int AddProductRows(std::uint8_t* dst, const std::uint8_t* src,
                                                   int count, int p) {
    const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
    const __m256i green_only = _mm256_set1_epi32(0x000000FF);
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(p));
    // With the later shift by 7 this makes (x * 0x8081) >> 23, equal to floor(x / 255) below
    // 65,536: x = 255 gives 1, x = 254 gives 0, x = 65,025 gives 255.
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<short>(0x8081));
    const __m256i keep = _mm256_set1_epi32(0x00FEFEFF);
    const __m256i carries = _mm256_set1_epi32(0x01010100);
    const __m256i low_bits = _mm256_set1_epi32(0x00010100);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
        const __m256i blue_red = _mm256_srli_epi16(
            _mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_and_si256(s, low_bytes), factor),
                               reciprocal),
            7);
        // After the 32-bit shift and mask green sits alone in the low lane of each pixel, and 239
        // shifts its result back by 8; the masks drop X from both parts, so t's X byte is 0.
        const __m256i green = _mm256_srli_epi16(
            _mm256_mulhi_epu16(
                _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(s, 8), green_only), factor),
                reciprocal),
            7);
        const __m256i t = _mm256_or_si256(blue_red, _mm256_slli_epi32(green, 8));
        const __m256i kept_d = _mm256_and_si256(d, keep);
        const __m256i kept_t = _mm256_and_si256(t, keep);
        // The same carry trick as PackedAddRows, on d and t with the low bits of green and red
        // cleared.
        const __m256i carry = _mm256_and_si256(_mm256_add_epi32(kept_d, kept_t), carries);
        const __m256i sum = _mm256_adds_epu8(kept_d, _mm256_or_si256(kept_t, carry));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(dst + i * 4),
            _mm256_or_si256(sum, _mm256_and_si256(_mm256_or_si256(d, t), low_bits)));
    }
    return i;
}

// Each channel (s >> 1) + (d >> 1); X becomes 0.
__attribute__((target("avx2"))) int HalveRows(std::uint8_t* dst, const std::uint8_t* src,
                                              int count) {
    // After the 32-bit shift each byte's top bit comes from the next byte's low bit; masking with
    // 7F per byte clears it and zeroes X, so two halves of at most 127 sum to at most 254 without
    // carrying across bytes.
    const __m256i halves = _mm256_set1_epi32(0x007F7F7F);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4),
                            _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(s, 1), halves),
                                             _mm256_and_si256(_mm256_srli_epi32(d, 1), halves)));
    }
    return i;
}

}  // namespace

// Turning the loops on still needs the processor check; wanted false turns them off even where
// AVX2 exists.
bool UseAvx2Loops(bool wanted) {
    avx2_loops = wanted && ProcessorHasAvx2();
    return avx2_loops;
}

// Every public entry tests avx2_loops before calling a target("avx2") function, so AVX2
// instructions run only when the processor check passed.
int PackedAddRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, int count) {
    return avx2_loops ? PackedAddRows(dst, src, count) : 0;
}

int MixRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, int count, int p) {
    return avx2_loops ? MixRows(dst, src, count, p) : 0;
}

int WeightedMixRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* blend,
                         int count, bool testsKey, std::uint32_t key) {
    return avx2_loops ? WeightedMixRows(dst, src, blend, count, testsKey, key) : 0;
}

int AddProductRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, int count, int p) {
    return avx2_loops ? AddProductRows(dst, src, count, p) : 0;
}

int HalveRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, int count) {
    return avx2_loops ? HalveRows(dst, src, count) : 0;
}

int SaturatingAddRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, int count) {
    return avx2_loops ? SaturatingRows<true>(dst, src, count) : 0;
}

int SaturatingSubRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, int count) {
    return avx2_loops ? SaturatingRows<false>(dst, src, count) : 0;
}

#else

// Without the x86 intrinsics the loops can never be on, whatever is wanted.
bool UseAvx2Loops(bool) {
    return false;
}

int PackedAddRow32Avx2(std::uint8_t*, const std::uint8_t*, int) {
    return 0;
}

int MixRow32Avx2(std::uint8_t*, const std::uint8_t*, int, int) {
    return 0;
}

int WeightedMixRow32Avx2(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int, bool,
                         std::uint32_t) {
    return 0;
}

int AddProductRow32Avx2(std::uint8_t*, const std::uint8_t*, int, int) {
    return 0;
}

int HalveRow32Avx2(std::uint8_t*, const std::uint8_t*, int) {
    return 0;
}

int SaturatingAddRow32Avx2(std::uint8_t*, const std::uint8_t*, int) {
    return 0;
}

int SaturatingSubRow32Avx2(std::uint8_t*, const std::uint8_t*, int) {
    return 0;
}

#endif

}  // namespace layer::blit
