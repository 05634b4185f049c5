#pragma once
// A 64-bit hash of a file's bytes: the index of a collection records the hash of the text it was
// built from, so an edit that keeps the file's size and time is still noticed.
#include <cstdint>
#include <string_view>

namespace korvel {

// Eight bytes at a time, each word multiplied into the state and the state rotated, so that a
// change of any byte, or of the bytes' order, changes the result; not meant to resist an attacker.
std::uint64_t ContentHash(std::string_view bytes);

}  // namespace korvel
