// annotate: the engine's evaluation of every move of the games in a PDN file, with mistakes
// marked and the better move given, written as a new PDN file.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/annotation_input.h"
#include "commands/command_files.h"
#include "commands/console_engine.h"
#include "commands/game_annotation.h"
#include "commands/option_reader.h"
#include "game_records/text_file.h"
#include "interrupt_flag.h"
#include "platform/replacing_file.h"
#include "search/engine.h"
#include "settings/program_name.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

constexpr const char* kUsage =
    "usage: korvel-tool annotate <in.pdn> <out.pdn> [--time T | --depth D] [--threshold N] [--hash MB]\n"
    "  T seconds per position (default 1), D plies 1..64, N score units a move may lose unmarked\n"
    "  (default 100), MB the hash table size (default 64)\n";

// Defaults hold for each option the command line leaves out; input and output have none, so
// ReadSettings insists on both.
struct AnnotateSettings {
  std::string input;
  std::string output;
  AnnotationOptions options;
  int hashMegabytes = 64;
};

// False with the usage to print, or with `error` set to a message of its own.
bool ReadSettings(const Args& args, AnnotateSettings& s, std::string& error) {
  std::vector<std::string> names;
  OptionReader reader;
  reader.Seconds("--time", s.options.seconds)
      .Depth("--depth", s.options.depth)
      .Integer("--threshold", s.options.mistakeThreshold, 0, 4000)
      .Integer("--hash", s.hashMegabytes, 1, 1 << 20)
      .Plain([&](const std::string& name) {
        names.push_back(name);
        return true;
      });
  if (!reader.Read(args)) {
    error = reader.problem();
    return false;
  }
  const bool depthGiven = reader.Given("--depth"), timeGiven = reader.Given("--time");
  // A time searches each position for that long.
  if (timeGiven) s.options.depth = 0;
  if (names.size() != 2) return false;
  if (depthGiven && timeGiven) {
    error = "give either --time or --depth, not both";
    return false;
  }
  s.input = names[0];
  s.output = names[1];
  return true;
}

// Every game of the file, or a message saying which one cannot be read and where.
bool ReadGames(const std::string& path, GamesToAnnotate& read, std::string& problem) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    problem = "cannot read " + path;
    return false;
  }
  const bool found = ReadGamesToAnnotate(text, path, read, problem);
  if (read.skipped.Total() > 0)
    std::printf("annotate: %s: %s\n", path.c_str(), SkippedGamesText(read.skipped, ", ").c_str());
  return found;
}

int MovesOf(const GameRecord& record) {
  int count = 0;
  while (count < kMaxGameMoves && record.moves[count] != kNoMove) ++count;
  return count;
}

}  // namespace

int RunAnnotate(const Args& args) {
  AnnotateSettings s;
  std::string error;
  if (!ReadSettings(args, s, error)) {
    if (!error.empty()) std::printf("annotate: %s\n", error.c_str());
    std::printf("%s", kUsage);
    return 1;
  }
  // The annotated file would take the place of the games it was made from, and with them every
  // word of theirs the annotation does not keep.
  if (InputThatIsTheOutput(s.output, {s.input})) {
    std::printf("annotate: the output file %s is also the input file\n", s.output.c_str());
    return 1;
  }
  GamesToAnnotate read;
  std::string problem;
  if (!ReadGames(s.input, read, problem)) {
    std::printf("annotate: %s\n", problem.c_str());
    return 1;
  }
  std::vector<GameToAnnotate>& games = read.games;
  // The output's folder must take a file before any time is spent searching.
  {
    ReplacingFile probe;
    if (!probe.Open(s.output)) {
      std::printf("annotate: cannot write %s\n", s.output.c_str());
      return 1;
    }
  }
  if (!PrepareConsoleEngine("", s.hashMegabytes)) return 1;
  SetThreads(engine.settings, 1);  // one thread: the same limits give the same annotation

  const std::atomic<bool>& interrupted = StopOnInterrupt();
  const bool terminal = isatty(fileno(stdout)) != 0;
  char limit[64];
  if (s.options.depth > 0)
    std::snprintf(limit, sizeof limit, ", depth %d", s.options.depth);
  else
    std::snprintf(limit, sizeof limit, ", %g s per position", s.options.seconds);
  const std::string annotator = std::string(kProgramBanner) + limit;
  std::string text;
  for (std::size_t g = 0; g < games.size(); ++g) {
    const auto progress = [&](int done, int total) {
      // A line per position would flood a log; a terminal gets one line that counts up.
      if (terminal) {
        std::printf("\rgame %zu of %zu: position %d of %d ", g + 1, games.size(), done, total);
      } else if (done == total || done % 10 == 0) {
        std::printf("game %zu of %zu: position %d of %d\n", g + 1, games.size(), done, total);
      }
      std::fflush(stdout);
    };
    std::vector<AnnotatedMove> moves;
    const AnnotationOutcome outcome = AnnotateGame(*games[g].record, s.options, progress, &interrupted, moves);
    if (terminal) std::printf("\n");
    if (outcome == AnnotationOutcome::kCancelled) {
      std::printf("annotate: cancelled, %s not written\n", s.output.c_str());
      return 1;
    }
    if (outcome == AnnotationOutcome::kEngineBusy) {
      std::printf("annotate: the engine stayed busy, %s not written\n", s.output.c_str());
      return 1;
    }
    // A game written with fewer moves than it has would lose the rest of it.
    if (static_cast<int>(moves.size()) != MovesOf(*games[g].record)) {
      std::printf("annotate: game %zu: %zu of its %d moves analysed, %s not written\n", g + 1, moves.size(),
                  MovesOf(*games[g].record), s.output.c_str());
      return 1;
    }
    int mistakes = 0;
    for (const AnnotatedMove& move : moves) mistakes += move.mistake ? 1 : 0;
    std::printf("game %zu: %zu moves, %d marked as mistakes\n", g + 1, moves.size(), mistakes);
    if (g > 0) text += "\n";
    text += WriteAnnotatedPdn(games[g], moves, annotator);
  }
  if (!WriteWholeFile(s.output, text.data(), text.size())) {
    std::printf("annotate: cannot write %s\n", s.output.c_str());
    return 1;
  }
  std::printf("annotated %zu game%s into %s\n", games.size(), games.size() == 1 ? "" : "s", s.output.c_str());
  return 0;
}

}  // namespace korvel::tool
