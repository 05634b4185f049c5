/*
 * Replays the games of PDN files and writes them again as annotated PDN, with new evaluations for
 * the quiet positions inside a piece range. RunRescore reads the options, checks the files,
 * prepares the engine and only then opens the output; the games are numbered across all inputs,
 * and RescoreGame handles those belonging to this run's part. The output passes through a
 * replacing file, so nothing takes the old file's place until Commit at the end. Totals gathered
 * on the way feed the progress lines and the summary.
 */
#include "commands/rescore.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "board/movegen.h"
#include "commands/command_files.h"
#include "commands/command_search.h"
#include "commands/console_engine.h"
#include "commands/console_output.h"
#include "commands/option_reader.h"
#include "game_records/annotated_game.h"
#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "game_records/skipped_games.h"
#include "game_records/text_file.h"
#include "nn/eval_stats.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/replacing_file.h"
#include "search/engine.h"
#include "settings/program_name.h"

namespace korvel {
namespace {

constexpr const char* kUsage =
    "usage : rescore <out.pdn> <in.pdn> [more] [--depth D | --time T] [--pieces A B] [--part I N] [--db DIR] "
    "[--hash MB] [--eval-stats]\n";
constexpr long long kProgressEvery = 500;

struct RescoreSettings {
  std::string outputFile;
  std::vector<std::string> inputFiles;
  int depth = 20;
  double seconds = 0;  // above 0 replaces the depth
  int piecesMin = 7;
  int piecesMax = 8;
  // This run takes the games whose index leaves remainder `part` when divided by `parts`; the
  // defaults 0 and 1 take every game.
  int part = 0;
  int parts = 1;
  std::string databasePath;
  int hashMegabytes = 64;
};

struct RescoreTotals {
  // Counts games written, not games met: the skipped ones are counted apart.
  long long games = 0;
  SkippedGames skipped;
  long long rescored = 0;
};

// A board holds at most 24 pieces.
constexpr int kMostPieces = 24;

// False after printing why the line is refused.
bool ReadRescoreOptions(const std::vector<std::string>& arguments, RescoreSettings& s) {
  // Kept local until the whole line is accepted, because the switch it controls is shared state
  // outside the settings.
  bool evalStatsOn = false;
  OptionReader reader;
  reader.Depth("--depth", s.depth)
      .Seconds("--time", s.seconds)
      .IntegerPair("--pieces", s.piecesMin, s.piecesMax, 0, kMostPieces)
      .Custom("--part", 2, "two whole numbers I N, N at least 1 and I from 0 to N - 1",
              [&](const std::string* v) {
                // Both values are read into locals, so a refused pair leaves the settings as they
                // were. "--part 2 3" is the last part of three and "--part 3 3" is refused; N of
                // at least 1 also keeps the later remainder from dividing by zero.
                int part = 0, parts = 0;
                if (!ParseIntWord(v[0], 0, INT_MAX, part) || !ParseIntWord(v[1], 1, INT_MAX, parts) ||
                    part >= parts)
                  return false;
                s.part = part;
                s.parts = parts;
                return true;
              })
      .Text("--db", s.databasePath, true)
      .Integer("--hash", s.hashMegabytes, 1, INT_MAX)
      .Switch("--eval-stats", evalStatsOn)
      .Plain([&](const std::string& name) {
        // The first plain word is the output and the later ones are inputs, wherever options stand
        // between them: "out.pdn a.pdn --hash 128 b.pdn" gives two inputs.
        if (s.outputFile.empty())
          s.outputFile = name;
        else
          s.inputFiles.push_back(name);
        return true;
      });
  // Testing the inputs is enough, since a name goes among them only once the output has one.
  if (!ReadConsoleOptions(reader, arguments, kUsage, [&] { return !s.inputFiles.empty(); })) return false;
  if (evalStatsOn) evalStats.enabled.store(true);
  return true;
}

const char* ResultText(double result) {
  // Exact comparison suits the values 1 and 0; any other value, 0.5 included, is written as a
  // draw.
  if (result == 1.0) return "1-0";
  if (result == 0.0) return "0-1";
  return "1/2-1/2";
}

// Replays one game, searching again the positions in the piece range that have no capture
// pending, and writes it. A game that cannot be read whole (an illegal move, more moves than the
// record holds, a NUL byte) is not written: its reason is returned.
PdnGameStatus RescoreGame(const RescoreSettings& s, const std::string& text, long long index,
                          const char* label, std::FILE* output, RescoreTotals& totals) {
  GameRecord record;
  // Stands as a draw unless the reader stores another result.
  double result = 0.5;
  const PdnGameStatus status = ReadWholePdnGame(record, text, &result);
  if (status != PdnGameStatus::kRead) return status;

  Board board = record.startPosition;
  CommandGame game;
  game.NewGame(board);
  std::vector<PlyRecord> plies;
  for (int j = 0; j < record.currentPly && record.moves[j] != kNoMove; ++j) {
    // Starts without an evaluation. One already stored in the game is taken over next, with depth
    // and selective depth left at 0.
    PlyRecord ply{record.moves[j], 0, 0, 0, 0};
    if (record.moveEvals[j] != kNoEval) {
      ply.hasEval = 1;
      ply.eval = record.moveEvals[j];
    }
    const int total = board.pieceCount[0] + board.pieceCount[1];
    // The count covers both sides, men and kings alike, before the move is played. With the
    // default range of 7 to 8, a capture from 9 pieces to 8 makes the following position the first
    // candidate, provided no capture is pending there.
    if (total >= s.piecesMin && total <= s.piecesMax && CaptureSources(board, board.sideToMove) == 0) {
      const PlyRecord searched = CommandSearch(game, board, s.depth, s.seconds);
      ply.hasEval = 1;
      ply.eval = searched.eval;
      ply.depth = searched.depth;
      ply.selDepth = searched.selDepth;
      ++totals.rescored;
    }
    PlayAndRecord(game, board, ply, plies);  // the game's own move, whatever the search preferred
  }
  // The number is the game's place in the whole input, not in this part: part 1 of 3 writes games
  // 2, 5 and 8. Parts run over the same inputs in the same order therefore share no numbers, and a
  // skipped game leaves a gap.
  WriteAnnotatedGame(output, static_cast<int>(index + 1), label, plies, record.startPosition, 0,
                     ResultText(result), "rescored");
  return PdnGameStatus::kRead;
}

void PrintProgress(const RescoreTotals& totals, Clock::time_point start) {
  // At least a millisecond, so that the rate is not divided by zero.
  const double seconds = std::max(MillisecondsSince(start) / 1000.0, 0.001);
  PrintOut("%lld games  %lld positions rescored  %.0f positions/s\n", totals.games, totals.rescored,
           totals.rescored / seconds);
  std::fflush(stdout);
}

}  // namespace

int RunRescore(const std::vector<std::string>& arguments) {
  AttachConsoleOutput();
  RescoreSettings settings;
  if (!ReadRescoreOptions(arguments, settings)) return CommandFailed();
  // Checked first, since the finished output would replace the input it was read from.
  if (const std::string* input = InputThatIsTheOutput(settings.outputFile, settings.inputFiles)) {
    PrintOut("The output file %s is also an input file\n", input->c_str());
    return CommandFailed();
  }
  // Before the output is touched: a mistyped input must not cost a previous output.
  if (const std::string* input = UnreadableInput(settings.inputFiles)) {
    PrintOut("Can't read %s\n", input->c_str());
    return CommandFailed();
  }
  if (!PrepareConsoleEngine(settings.databasePath, settings.hashMegabytes)) {
    return CommandFailed();
  }
  // The games go to a new file that replaces the output only when the run is complete, so a run
  // that fails halfway leaves the previous output as it was.
  ReplacingFile outputFile;
  if (!outputFile.Open(settings.outputFile)) {
    PrintOut("Can't write %s\n", settings.outputFile.c_str());
    return CommandFailed();
  }
  std::FILE* output = outputFile.stream();

  // The option limits keep both forms well inside 64 bytes, such as "rescored 24-24 pieces at
  // depth 64".
  char label[64];
  if (settings.seconds > 0)
    std::snprintf(label, sizeof label, "rescored %d-%d pieces at %gs", settings.piecesMin, settings.piecesMax,
                  settings.seconds);
  else
    std::snprintf(label, sizeof label, "rescored %d-%d pieces at depth %d", settings.piecesMin,
                  settings.piecesMax, settings.depth);
  PrintOut("%s rescore : %s, part %d of %d, %s\n", kProgramBanner, label, settings.part, settings.parts,
           settings.databasePath.empty() ? "korvel's own database" : settings.databasePath.c_str());
  std::fflush(stdout);

  RescoreTotals totals;
  const Clock::time_point start = Clock::now();
  // Raised before use, so the first game has index 0. It is not reset between files.
  long long index = -1;
  for (const std::string& file : settings.inputFiles) {
    std::string text;
    if (!ReadTextFile(file, text)) {
      PrintOut("Can't read %s\n", file.c_str());
      return CommandFailed();  // the output keeps what it held before the run
    }
    for (const std::string& game : SplitPdnGames(text)) {
      ++index;
      if (index % settings.parts != settings.part) continue;  // another part's game: not even read
      const PdnGameStatus status = RescoreGame(settings, game, index, label, output, totals);
      if (status != PdnGameStatus::kRead) {
        totals.skipped.Count(status);
        continue;
      }
      ++totals.games;
      // Reached only after a game was written, so skipped games cannot repeat a progress line. The
      // flush reveals a failed write within 500 games instead of at the end of a long run.
      if (totals.games % kProgressEvery == 0) {
        if (!FlushOutputFile(output)) {
          PrintOut("Can't write %s\n", settings.outputFile.c_str());
          return CommandFailed();
        }
        PrintProgress(totals, start);
      }
    }
  }
  // Every return before this point leaves the previous output in place.
  if (!outputFile.Commit()) {
    PrintOut("Can't write %s\n", settings.outputFile.c_str());
    return CommandFailed();
  }
  // Skipped games are reported here but do not change the exit code, which is 0 for any run that
  // gets this far.
  const double seconds = std::max(MillisecondsSince(start) / 1000.0, 0.001);
  PrintOut("done : %lld games  %s  %lld positions rescored  %.0f positions/s\n", totals.games,
           SkippedGamesText(totals.skipped, "  ").c_str(), totals.rescored, totals.rescored / seconds);
  if (evalStats.enabled.load()) PrintEvalStats();
  std::fflush(stdout);
  return 0;
}

}  // namespace korvel
