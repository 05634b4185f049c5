#include "play/levels.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace korvel {
namespace {

// Bottom to top. The lowest levels look one ply ahead: they see what their own move does, not the
// opponent's reply, and at the very bottom not all of the captures that follow; now and then they
// move without a look at captures at all. Higher up the look deepens and the judgement and the
// choice grow sharper, then a node budget takes over from the depth, until the full engine.
// The ratings are tools/ladder/ladder's, at 0.1 s a move for the full engine (docs/levels.md).
constexpr std::array<Level, 9> kLadder = {{
    {.number = 1,
     .name = "Beginner",
     .depth = 1,
     .style = {.captureLook = 1, .noise = 60, .choiceMargin = 110, .choiceSpread = 40, .carelessPerMille = 200}},
    {.number = 2,
     .name = "Novice",
     .depth = 1,
     .style = {.captureLook = 3, .noise = 40, .choiceMargin = 80, .choiceSpread = 30, .carelessPerMille = 120},
     .rating = 201,
     .ratingError = 45},
    {.number = 3,
     .name = "Learner",
     .depth = 2,
     .style = {.noise = 45, .choiceMargin = 80, .choiceSpread = 30, .carelessPerMille = 120},
     .rating = 451,
     .ratingError = 64},
    {.number = 4,
     .name = "Casual player",
     .depth = 2,
     .style = {.noise = 30, .choiceMargin = 50, .choiceSpread = 20, .carelessPerMille = 60},
     .rating = 612,
     .ratingError = 76},
    {.number = 5,
     .name = "Club player",
     .depth = 3,
     .style = {.noise = 20, .choiceMargin = 30, .choiceSpread = 15, .carelessPerMille = 30},
     .rating = 821,
     .ratingError = 86},
    {.number = 6,
     .name = "Strong club player",
     .depth = 4,
     .nodes = 2000,
     .style = {.noise = 12, .choiceMargin = 15, .choiceSpread = 8, .carelessPerMille = 10},
     .rating = 1038,
     .ratingError = 95},
    {.number = 7, .name = "Expert", .nodes = 3000, .style = {.noise = 8}, .rating = 1242, .ratingError = 101},
    {.number = 8, .name = "Master", .nodes = 10000, .style = {.noise = 4}, .book = true, .rating = 1419, .ratingError = 105},
    {.number = 9,
     .name = "Full strength",
     .fullEngine = true,
     .style = {},
     .book = true,
     .rating = 1656,
     .ratingError = 110},
}};

}  // namespace

std::span<const Level> Ladder() { return kLadder; }

int LevelCount() { return static_cast<int>(kLadder.size()); }

const Level& LevelAt(int number) { return kLadder[std::clamp(number, 1, LevelCount()) - 1]; }

void ApplyLevel(const Level& level, std::uint64_t seed, SearchRequest& request) {
  if (level.fullEngine) return;
  request.limits.depth = std::min(request.limits.depth, level.depth);
  request.limits.nodes = level.nodes;
  // One thread: the helpers would make the level's budget and its games depend on the machine.
  request.limits.threads = 1;
  // A level plays a move; the best few lines are the full engine's to show.
  request.lines = 1;
  request.style = level.style;
  request.style.seed = seed;
  // From an empty table: the move is then the seed's and the game's alone, whatever was searched
  // before (a take-back, a hint, an analysis), and the table the full engine reads next holds none
  // of the level's noisy scores.
  request.memory = SearchMemory::kForgetAll;
  request.book = request.book && level.book;
}

std::string LevelRecipeText(const Level& level) {
  if (level.fullEngine) return "the full engine under the chosen limits, with the book";
  std::string text;
  char part[96];
  const auto add = [&](const char* piece) { text += (text.empty() ? "" : ", ") + std::string(piece); };
  if (level.depth < 64) {
    std::snprintf(part, sizeof part, "depth %d", level.depth);
    add(part);
  }
  if (level.nodes > 0) {
    std::snprintf(part, sizeof part, "%llu nodes", static_cast<unsigned long long>(level.nodes));
    add(part);
  }
  const SearchStyle& style = level.style;
  if (style.captureLook < kFullCaptureLook) {
    std::snprintf(part, sizeof part, "captures %d %s", style.captureLook, style.captureLook == 1 ? "ply" : "plies");
    add(part);
  }
  if (style.noise > 0) {
    std::snprintf(part, sizeof part, "noise %d", style.noise);
    add(part);
  }
  if (style.choiceMargin > 0) {
    std::snprintf(part, sizeof part, "choice within %d (spread %d)", style.choiceMargin, style.choiceSpread);
    add(part);
  }
  if (style.carelessPerMille > 0) {
    std::snprintf(part, sizeof part, "careless %.1f%%", style.carelessPerMille / 10.0);
    add(part);
  }
  if (level.book) add("book");
  return text;
}

std::string LevelPlayerName(const Level& level) { return "Korvel level " + std::to_string(level.number); }

int LevelFromPlayerName(const std::string& name) {
  int number = 0;
  char rest = 0;
  if (std::sscanf(name.c_str(), "Korvel level %d%c", &number, &rest) != 1) return 0;
  return number >= 1 && number <= LevelCount() && LevelPlayerName(LevelAt(number)) == name ? number : 0;
}

}  // namespace korvel
