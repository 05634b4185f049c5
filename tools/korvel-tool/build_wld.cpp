// build-wld: computes the built-in win/loss/draw database by retrograde analysis and writes it
// as an archive of three entries, the file the program carries as resources/database.pcd.
#include <cstdio>
#include <string>
#include <vector>

#include "endgame/archive_writer.h"
#include "endgame/wld_solver.h"
#include "endgame/wld_tables.h"
#include "platform/clock.h"
#include "platform/replacing_file.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

// Black wins, White wins and draws over all legal positions with 2, 3 and 4 pieces, each
// position counted once per side to move.
void PrintCounts(const WldSolution& solution) {
  long long counts[5][3] = {};
  solution.ForEachPosition([&](const WldPosition& p, WldValue value) {
    int pieces = 0;
    for (int side = 0; side < 2; ++side) pieces += __builtin_popcount(p.men[side] | p.kings[side]);
    const int column =
        value == WldValue::kDraw ? 2 : ((value == WldValue::kWin) == (p.sideToMove == 0) ? 0 : 1);
    ++counts[pieces][column];
  });
  for (int pieces = 2; pieces <= 4; ++pieces)
    std::printf("%d pieces: %lld black wins, %lld white wins, %lld draws\n", pieces, counts[pieces][0],
                counts[pieces][1], counts[pieces][2]);
}

}  // namespace

int RunBuildWld(const Args& args) {
  if (args.size() != 1) {
    std::printf("usage: korvel-tool build-wld <out.pcd>\n");
    return 1;
  }
  // The archive goes to a file beside the target, renamed over it when complete: a failed or
  // interrupted run leaves neither a half archive nor a stray temporary file. It is opened first,
  // so an unusable path is reported before the analysis.
  ReplacingFile file;
  if (!file.Open(args[0])) {
    std::printf("cannot write %s\n", args[0].c_str());
    return 1;
  }
  const auto start = Clock::now();
  WldSolution solution;
  solution.Solve();
  const double solveMs = MillisecondsSince(start);
  PrintCounts(solution);

  BuiltinDbTables tables;
  std::string problem;
  if (!BuildBuiltinDbTables(solution, tables, problem)) {
    std::printf("cannot fill the tables: %s\n", problem.c_str());
    return 1;
  }
  const auto packStart = Clock::now();
  std::vector<std::uint8_t> archive;
  const struct {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
  } entries[] = {{"2pc.cdb", tables.two}, {"3pc.cdb", tables.three}, {"4pc.cdb", tables.four}};
  for (const auto& entry : entries) {
    const std::size_t before = archive.size();
    if (!AppendArchiveEntry(archive, entry.name, entry.bytes)) {
      std::printf("cannot compress %s\n", entry.name);
      return 1;
    }
    std::printf("%s: %zu bytes, %zu compressed\n", entry.name, entry.bytes.size(),
                archive.size() - before - 8 - std::string(entry.name).size() - 1);
  }
  const double packMs = MillisecondsSince(packStart);
  if (std::fwrite(archive.data(), 1, archive.size(), file.stream()) != archive.size() || !file.Commit()) {
    std::printf("cannot write %s\n", args[0].c_str());
    return 1;
  }
  std::printf("wrote %s: %zu bytes\n", args[0].c_str(), archive.size());
  std::printf("analysis %.0f ms, compression %.0f ms, total %.0f ms\n", solveMs, packMs,
              MillisecondsSince(start));
  return 0;
}

}  // namespace korvel::tool
