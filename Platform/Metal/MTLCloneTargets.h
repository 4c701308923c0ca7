#pragma once

// Per-pixel loops are compiled for AVX-512 and for AVX2 with FMA as well as for the baseline;
// the loader picks the widest the processor runs. Helpers these loops call must be inlined to
// be compiled for the same target.
// clang (the fuzzing build) refuses 64-byte vectors between clones and baseline helpers; it
// builds the baseline alone, which is all that build needs.
#if defined(__clang__)
#define MTL_CPU_CLONES
#define MTL_CPU_KERNEL __attribute__((flatten))
#else
#define MTL_CPU_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))

// For a whole kernel: everything it calls that can be inlined is, lambdas included, so that the
// kernel's body is compiled for each target too.
#define MTL_CPU_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"), flatten))
#endif
