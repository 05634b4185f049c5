// Loading shared libraries by bare name from the system's library path.
#include "platform/dynamic_library.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(DynamicLibrary, LoadsASystemLibraryByItsBareNameAndFindsItsSymbols) {
  const DynamicLibrary math = DynamicLibrary::LoadFromSystemPath("libm.so.6");
  ASSERT_TRUE(math.loaded());
  auto* cosine = reinterpret_cast<double (*)(double)>(math.Symbol("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math.Symbol("korvel_no_such_symbol"), nullptr);
}

TEST(DynamicLibrary, RefusesPathsEmptyNamesAndMissingLibraries) {
  // Only a bare name is looked up on the library path: a name with a folder in it, even one
  // that exists, is never opened, so nothing is taken from the current or any given folder.
  for (const char* name :
       {"", "./libm.so.6", "/lib/x86_64-linux-gnu/libm.so.6", "libkorvel-no-such-library.so"}) {
    const DynamicLibrary library = DynamicLibrary::LoadFromSystemPath(name);
    EXPECT_FALSE(library.loaded()) << name;
    EXPECT_EQ(library.Symbol("cos"), nullptr) << name;
  }
}

}  // namespace
}  // namespace korvel
