// Which of the engine's paths this translation unit builds. engine.cc is compiled once per
// path, with one of the BLOCKWRIGHT_DES_PATH_* macros defined; each compile puts its code in
// a namespace of its own, so that the paths never share a symbol, and the instructions
// beyond the baseline are enabled for the engine's own functions alone, by a target region,
// never for the standard library's code that they inline. Internal to the engine.
//
//   portable     byte by byte, any processor
//   ssse3        16-byte chunks, permutations as byte shuffles (PSHUFB)
//   avx2         32-byte chunks, shuffles within and across the two lanes
//   vbmi         one 64-byte register per bit string, any permutation one VPERMB (AVX-512
//                VBMI), and the selection functions looked up in registers, as bits of
//                64-bit tables (AVX-512 BITALG) at entry numbers gathered by an affine
//                step (GFNI) in the block operations (vbmi_block.h)
//   vbmi_model   the vbmi path's code on a scalar model of its instructions, for the tests
//                of machines without them
#pragma once

#define BLOCKWRIGHT_DES_KIND_PORTABLE 0
#define BLOCKWRIGHT_DES_KIND_SSSE3 1
#define BLOCKWRIGHT_DES_KIND_AVX2 2
#define BLOCKWRIGHT_DES_KIND_VBMI 3

#if defined(BLOCKWRIGHT_DES_PATH_PORTABLE)
#define BLOCKWRIGHT_DES_KIND BLOCKWRIGHT_DES_KIND_PORTABLE
#define BLOCKWRIGHT_DES_NS portable
#elif defined(BLOCKWRIGHT_DES_PATH_SSSE3)
#define BLOCKWRIGHT_DES_KIND BLOCKWRIGHT_DES_KIND_SSSE3
#define BLOCKWRIGHT_DES_NS ssse3
#define BLOCKWRIGHT_DES_TARGET "ssse3"
#elif defined(BLOCKWRIGHT_DES_PATH_AVX2)
#define BLOCKWRIGHT_DES_KIND BLOCKWRIGHT_DES_KIND_AVX2
#define BLOCKWRIGHT_DES_NS avx2
#define BLOCKWRIGHT_DES_TARGET "avx2"
#elif defined(BLOCKWRIGHT_DES_PATH_VBMI)
#define BLOCKWRIGHT_DES_KIND BLOCKWRIGHT_DES_KIND_VBMI
#define BLOCKWRIGHT_DES_NS vbmi
#define BLOCKWRIGHT_DES_TARGET "avx512f,avx512bw,avx512vbmi,avx512bitalg,gfni"
#elif defined(BLOCKWRIGHT_DES_PATH_VBMI_MODEL)
#define BLOCKWRIGHT_DES_KIND BLOCKWRIGHT_DES_KIND_VBMI
#define BLOCKWRIGHT_DES_NS vbmi_model
#define BLOCKWRIGHT_DES_MODEL 1
#else
#error "engine.cc is built once per path: define one of the BLOCKWRIGHT_DES_PATH_* macros"
#endif

// In WebAssembly the ssse3 path's whole translation unit is built for SIMD (its build adds
// -msimd128 -mssse3): a module either validates with SIMD or not at all, so there is no
// region of its own to enable.
#if defined(__EMSCRIPTEN__)
#undef BLOCKWRIGHT_DES_TARGET
#endif

#define BLOCKWRIGHT_DES_STRING_(x) #x
#define BLOCKWRIGHT_DES_STRING(x) BLOCKWRIGHT_DES_STRING_(x)

#if !defined(BLOCKWRIGHT_DES_TARGET)
#define BLOCKWRIGHT_DES_TARGET_BEGIN
#define BLOCKWRIGHT_DES_TARGET_END
#elif defined(__clang__)
#define BLOCKWRIGHT_DES_TARGET_BEGIN \
  _Pragma(BLOCKWRIGHT_DES_STRING(    \
      clang attribute push(__attribute__((target(BLOCKWRIGHT_DES_TARGET))), apply_to = function)))
#define BLOCKWRIGHT_DES_TARGET_END _Pragma("clang attribute pop")
#else
#define BLOCKWRIGHT_DES_TARGET_BEGIN \
  _Pragma("GCC push_options") _Pragma(BLOCKWRIGHT_DES_STRING(GCC target(BLOCKWRIGHT_DES_TARGET)))
#define BLOCKWRIGHT_DES_TARGET_END _Pragma("GCC pop_options")
#endif

// The model's build brings its own definitions of the instructions (the tests include their
// scalar model ahead of everything); every other path has the compiler's.
#if BLOCKWRIGHT_DES_KIND != BLOCKWRIGHT_DES_KIND_PORTABLE && !defined(BLOCKWRIGHT_DES_MODEL)
#include <immintrin.h>
#endif
