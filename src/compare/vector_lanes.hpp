#pragma once

// Vectors of doubles for the engine's innermost loops, in the widths they are compiled for:
// two lanes everywhere (SSE2 belongs to x86-64) and four where the processor has AVX2,
// chosen at run time. The operations on them are the scalar IEEE operations lane by lane, so
// every width gives the same bits.

// glibc's header spells the type of its answers _Bool, which clang does not take in C++.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool

namespace zelvanor::lanes {

using tDouble2 = double __attribute__((vector_size(2 * sizeof(double))));
using tMask2 = long long __attribute__((vector_size(2 * sizeof(long long))));
using tDouble4 = double __attribute__((vector_size(4 * sizeof(double))));
using tMask4 = long long __attribute__((vector_size(4 * sizeof(long long))));

// AVX2 usable: the processor has it and the system saves its registers. Read from what the C
// library found when the program started: the compiler's own check runs a survey of every
// processor feature, and each cpuid instruction traps to the hypervisor of a virtual machine
// (about 8 microseconds here).
inline const bool kAvx2 = CPU_FEATURE_ACTIVE(AVX2);

}  // namespace zelvanor::lanes
