#pragma once
// The file a collection's index is kept in. Little-endian, one 64-byte header, then the sections
// in this order, each an array of fixed-size records:
//
//   header      "KORVELPI", format version, the source (size, time, content hash, game count),
//               the counts of positions, occurrences and refused games, the bytes of the refusal
//               texts, and a hash of everything after the header
//   games       per game: plies read (16 bits), the reader's verdict (8 bits), 0
//   refusals    per refused game: its index (32 bits) and the length of its text (32 bits)
//   texts       the refusal texts one after another
//   keys        per position: Black's pieces, White's pieces, kings, side to move (32 bits each)
//   first       per position and one more: where its occurrences begin (32 bits)
//   occurrences per occurrence: game (32 bits), ply (16), the next move's place (8), 0
//
// Reading checks every count against the file's length and every record against the others (keys
// strictly increasing and possible, each with at least one occurrence, occurrences naming games
// that were read, within their plies), so a damaged or foreign file is refused, never trusted.
#include <optional>
#include <string>
#include <string_view>

#include "collections/collection_index.h"

namespace korvel {

enum class IndexFileResult {
  kRead,     // the index, for the expected source
  kMissing,  // no such file
  kStale,    // an index of another version of the file, or made by another format version
  kDamaged,  // not an index, cut short or inconsistent
};

// Reads the index at `path`; with `expected`, only an index built from that source is read (the
// rest of the file is not even looked at when the header names another).
IndexFileResult ReadIndexFile(const std::string& path, const std::optional<IndexSource>& expected,
                              CollectionIndex& index);

// The same over the bytes of an index file.
IndexFileResult ReadIndexBytes(std::string_view bytes, const std::optional<IndexSource>& expected,
                               CollectionIndex& index);

// Writes the index whole or not at all (the file at `path` keeps what it held on a failure).
bool WriteIndexFile(const std::string& path, const CollectionIndex& index);

// The bytes WriteIndexFile writes (for the tests and the fuzz target's seeds).
std::string IndexFileBytes(const CollectionIndex& index);

// Writes into `bytes` the hash of its sections that its header should carry, when the header's
// counts fit the length; false otherwise. For the fuzz target, whose inputs would otherwise stop at
// the hash and never reach the checks behind it.
bool MendIndexHash(std::string& bytes);

}  // namespace korvel
