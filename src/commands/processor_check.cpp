// The processor check of korvel and korvel-tool. Compiled without the vector and bit instruction
// sets of the rest of the build and run as the first constructor of the program, before the
// static objects of the engine are built: any of our other code may already use those
// instructions, and on a processor without them it would die without a word.
#include <cstdio>
#include <cstdlib>

#include "platform/processor_features.h"

namespace {

#ifdef KORVEL_PORTABLE
constexpr bool kPortableBuild = true;
#else
constexpr bool kPortableBuild = false;
#endif

__attribute__((constructor(101))) void RefuseAProcessorTheBuildCannotRunOn() {
  if (korvel::ProcessorRunsBuild(korvel::ReadProcessorFeatures(), kPortableBuild)) return;
  std::printf("%s\n", korvel::kProcessorMessage);
  std::fflush(stdout);
  std::_Exit(1);  // nothing of ours is built yet, so there is nothing to tear down
}

}  // namespace
