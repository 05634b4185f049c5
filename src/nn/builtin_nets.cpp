#include "nn/builtin_nets.h"

// Defined by the assembler file that cmake/Resources.cmake generates for korvel_nn.
extern "C" const unsigned char BUILTIN_NETS[];
extern "C" const unsigned long long BUILTIN_NETS_size;

namespace korvel {

std::span<const std::uint8_t> BuiltinNetsBytes() {
  return {reinterpret_cast<const std::uint8_t*>(BUILTIN_NETS), static_cast<std::size_t>(BUILTIN_NETS_size)};
}

}  // namespace korvel
