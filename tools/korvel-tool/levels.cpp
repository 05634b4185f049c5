// korvel-tool levels: the ladder of levels, one line each: number, name, recipe and rating.
#include <cstdio>

#include "play/levels.h"
#include "tool_commands.h"

namespace korvel::tool {

int RunLevels(const Args& args) {
  if (!args.empty()) {
    std::printf("usage: korvel-tool levels\n");
    return 1;
  }
  for (const Level& level : Ladder()) {
    std::printf("level %d  %-20s  %-70s  rating %+d +/- %d\n", level.number, level.name,
                LevelRecipeText(level).c_str(), level.rating, level.ratingError);
  }
  std::printf("Ratings are relative to level 1 on the ladder's own scale, +/- half the 95%% interval (docs/levels.md).\n");
  return 0;
}

}  // namespace korvel::tool
