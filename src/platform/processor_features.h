#pragma once
// What the processor offers of the instruction sets the product build uses, and whether that is
// enough. Header-only on purpose: the start-up check compiles it without those instruction sets,
// so that it can still run, and speak, on a processor that lacks them.
#include <cpuid.h>

namespace korvel {

struct ProcessorFeatures {
  bool avx2 = false;
  bool fma = false;
  bool bmi1 = false;
  bool bmi2 = false;
  bool popcnt = false;
  bool osSavesAvx = false;  // the operating system keeps the 256-bit registers across switches
};

// True when a build may run on a processor with `features`: the portable build anywhere, the
// product build (-mavx2 -mfma -mbmi -mbmi2 -mpopcnt) only where all of them work.
constexpr bool ProcessorRunsBuild(const ProcessorFeatures& features, bool portableBuild) {
  if (portableBuild) return true;
  return features.avx2 && features.fma && features.bmi1 && features.bmi2 && features.popcnt &&
         features.osSavesAvx;
}

constexpr const char* kProcessorMessage =
    "Korvel Checkers needs a processor with AVX2 and BMI2; build with -DKORVEL_PORTABLE=ON for others.";

// Asks the processor (CPUID) and the operating system (XGETBV, when the processor has it).
inline ProcessorFeatures ReadProcessorFeatures() {
  ProcessorFeatures features;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return features;
  features.fma = (c & bit_FMA) != 0;
  features.popcnt = (c & bit_POPCNT) != 0;
  const bool avx = (c & bit_AVX) != 0;
  if ((c & bit_OSXSAVE) != 0 && avx) {
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    features.osSavesAvx = (low & 0x6) == 0x6;  // SSE and AVX state both saved
  }
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
    features.avx2 = avx && (b & bit_AVX2) != 0;
    features.bmi1 = (b & bit_BMI) != 0;
    features.bmi2 = (b & bit_BMI2) != 0;
  }
  return features;
}

}  // namespace korvel
