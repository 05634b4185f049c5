#pragma once
// Writing database archives: the exact inverse of the five decoding stages, used by the tool
// that builds the built-in database (the program itself only reads archives).
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvel {

// Compresses `bytes` into the data of one entry. False when the bytes, an intermediate stage or
// the result would exceed what the reader accepts.
bool EncodeArchiveData(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& data);

// Appends an entry header (with `kind`), the zero-terminated name and `data` as they stand.
// False, with nothing appended, when the name or the data are longer than a header allows.
bool AppendRawArchiveEntry(std::vector<std::uint8_t>& archive, int kind, std::string_view name,
                           const std::vector<std::uint8_t>& data);

// Compresses `bytes` and appends them as an entry of kind 1 called `name`.
bool AppendArchiveEntry(std::vector<std::uint8_t>& archive, std::string_view name,
                        const std::vector<std::uint8_t>& bytes);

namespace archive {

// The inverses of the single stages, in the order they are applied when writing.
std::vector<std::uint8_t> RunLengthEncode(const std::vector<std::uint8_t>& bytes);    // of stages 5 and 2
std::vector<std::uint8_t> BlockSortEncode(const std::vector<std::uint8_t>& bytes);    // of stage 4
std::vector<std::uint8_t> MoveToFrontEncode(const std::vector<std::uint8_t>& bytes);  // of stage 3
// Of stage 1: codes `bytes`, one extra byte that the reader drops, and the end symbol.
std::vector<std::uint8_t> ArithmeticEncode(const std::vector<std::uint8_t>& bytes);

}  // namespace archive
}  // namespace korvel
