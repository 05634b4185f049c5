// A search thread's state is allocated whole or not at all: memory that cannot be had is a null
// state, which the engine's start reports instead of searching with it.
#include "search/search_state.h"

#include <gtest/gtest.h>

#include "search/engine.h"

namespace korvel {
namespace {

TEST(SearchThreadState, AccumulatorsNoMachineHoldsGiveNoState) {
  Engine local;
  EXPECT_NE(CreateSearchThreadState(local, 512), nullptr);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // 122 accumulators of 2^29 values: far beyond this machine (the sanitizers stop the program on
  // such a request before the allocator can answer, so they leave it out).
  EXPECT_EQ(CreateSearchThreadState(local, 1 << 29), nullptr);
#endif
}

}  // namespace
}  // namespace korvel
