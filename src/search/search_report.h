#pragma once
// The search report: the status line, the evaluation and depth line, the move, time, speed and
// node line, and the principal variation.
#include <cstdint>
#include <string>

#include "board/move.h"
#include "search/search_state.h"

namespace korvel {

struct Engine;

// Formats the report and publishes it: its second line on as the engine's last report (under
// the report lock) and the whole text to the window's listener.
void ReportSearch(Engine& engine, const SearchResult& result, Move move, bool inProgress);

// The first report line: piece counts and the limits (or the analysis depth).
std::string StatusText(const Engine& engine, bool inProgress);

// "%d n", "%.2f kn" or "%.2f Mn" by size.
std::string FormatCount(std::uint64_t count);

// The node counts the helpers published, summed over the helpers of the current thread count.
std::uint64_t HelperNodes(const Engine& engine);

}  // namespace korvel
