// The start-up processor check's decision: the product build needs every instruction set it is
// compiled for, and an operating system that saves the 256-bit registers; the portable build
// runs anywhere.
#include "platform/processor_features.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(ProcessorCheck, TheProductBuildNeedsEveryInstructionSetItUses) {
  const ProcessorFeatures all{true, true, true, true, true, true};
  struct Case {
    const char* what;
    ProcessorFeatures features;
    bool product;
  };
  const Case cases[] = {
      {"everything", all, true},
      {"no AVX2", {false, true, true, true, true, true}, false},
      {"no FMA", {true, false, true, true, true, true}, false},
      {"no BMI1", {true, true, false, true, true, true}, false},
      {"no BMI2", {true, true, true, false, true, true}, false},
      {"no POPCNT", {true, true, true, true, false, true}, false},
      {"AVX2 the system does not save", {true, true, true, true, true, false}, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProcessorRunsBuild(c.features, false), c.product) << c.what;
    EXPECT_TRUE(ProcessorRunsBuild(c.features, true)) << c.what;
  }
}

// The product build's tests run only on a machine with everything the build uses (they would die
// on its first vector instruction otherwise), so reading the features here must find all of them.
TEST(ProcessorCheck, ReadsEveryFeatureOfThisMachine) {
#ifndef KORVEL_PORTABLE
  const ProcessorFeatures here = ReadProcessorFeatures();
  EXPECT_TRUE(here.avx2 && here.fma && here.bmi1 && here.bmi2 && here.popcnt && here.osSavesAvx);
#endif
}

}  // namespace
}  // namespace korvel
