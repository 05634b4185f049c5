#pragma once
// The positions of `korvel bench`: the start, openings, middle games and endings with kings, so
// that the node total at a fixed depth covers every kind of search the engine does.
namespace korvel {

extern const char* const kBenchPositions[];
extern const int kBenchCount;

}  // namespace korvel
