// korvel-tool engine: a line protocol over standard input and output, so that match runners and
// scripts can use the engine.
//
//   newgame                                   clear the table and the histories
//   go <seconds> <FEN> [move ...]             search the position after the moves for a time
//   go depth <D> <FEN> [move ...]             ... or to a depth
//   go clock <own> <opponent> <increment> [movestogo <N>] <FEN> [move ...]
//                                             ... or on a game clock: the side to move's time
//                                             left, the other side's, the increment (seconds)
//   stop                                      end the running search now; it answers at once
//   quit                                      exit once the running search has answered
//
// With --book on, a go whose position has book moves answers one of them at once (score 0,
// depth 0), as the window's engine does. With --level L every go is searched at that level of the
// ladder (play/levels.h), its chance drawn from --seed S; --level random answers a random legal
// move.
//
// With --lines N (1 to 5) every go searches the best N moves and, before its bestmove line,
// prints one line for each, best first: "line <k> <move> score <n> depth <d> pv <moves ...>",
// k from 1, the score from the side to move's view and the variation beginning with the move.
// Fewer lines come when the position has fewer moves, or when a stop ended the search before
// the depth where it would have found them. Several lines search even with the book on.
//
// Every go answers one line "bestmove <move> score <n> depth <d> nodes <n>" (the move in PDN
// text with every landing square, the score from the side to move's view), or "bestmove none"
// when there is no legal move. A bad line gets one "error <reason>" line.
//
// The search runs on the engine's search thread beside the reading of the input, so that a stop
// can reach it. Commands other
// than stop wait for the running search to answer, so a client that waits for each answer sees
// the same exchange as with a search that blocked the reading. When the input ends, the running
// search is stopped, answers, and the process exits: a client that goes away leaves no search
// running on its own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "commands/console_engine.h"
#include "commands/option_reader.h"
#include "engine_nets.h"
#include "game_records/game_record.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_reader.h"
#include "play/levels.h"
#include "search/engine.h"
#include "search/search_params.h"
#include "search/search_service.h"
#include "search/search_style.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

struct GoRequest {
  bool byDepth = false;
  int depth = 64;
  float seconds = 1.0f;
  GameTime game;  // Running() for go clock
  Board start{};
  std::vector<std::string> moves;
};

// Square numbers of a move text such as "11-15" or "15x24x31"; empty when it is not one.
std::vector<int> MoveSquares(const std::string& text) {
  std::vector<int> squares;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] < '0' || text[i] > '9') return {};
    int value = 0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3)
      value = value * 10 + (text[i++] - '0'), ++digits;
    squares.push_back(value);
    if (i == text.size()) break;
    if (text[i] != '-' && text[i] != 'x' && text[i] != 'X') return {};
    ++i;
  }
  return squares.size() >= 2 ? squares : std::vector<int>{};
}

// Parses "go ..." into `request`; returns the reason when the line is unusable.
std::string ParseGo(std::istringstream& words, GoRequest& request) {
  std::string first;
  if (!(words >> first)) return "go needs a time or a depth";
  if (first == "depth") {
    std::string depthText;
    if (!(words >> depthText)) return "go depth needs a number";
    if (!ParseDepthWord(depthText, request.depth)) return "depth must be 1 to 64";
    request.byDepth = true;
  } else if (first == "clock") {
    std::string own, opponent, increment;
    if (!(words >> own >> opponent >> increment)) return "go clock needs own, opponent and increment seconds";
    GameTime& game = request.game;
    if (!ParseRealWord(own, 0, kMaxCommandSeconds, game.ownSeconds) || game.ownSeconds <= 0)
      return "own time must be a positive number of seconds";
    if (!ParseRealWord(opponent, 0, kMaxCommandSeconds, game.opponentSeconds))
      return "opponent time must be a number of seconds, 0 or more";
    if (!ParseRealWord(increment, 0, kMaxCommandSeconds, game.incrementSeconds))
      return "increment must be a number of seconds, 0 or more";
  } else {
    double seconds = 0;
    if (!ParseSecondsWord(first, seconds)) return "time must be a positive number of seconds";
    request.seconds = static_cast<float>(seconds);
  }
  std::string fen;
  if (!(words >> fen)) return "go needs a FEN position";
  if (fen == "movestogo" && request.game.Running()) {
    std::string count;
    if (!(words >> count) || !ParseIntWord(count, 1, 10000, request.game.movesToGo))
      return "movestogo must be 1 to 10000";
    if (!(words >> fen)) return "go needs a FEN position";
  }
  if (!ReadFen(fen, request.start)) return "unreadable FEN";
  for (std::string move; words >> move;) request.moves.push_back(move);
  return "";
}

// Reads the request's moves into the search request; returns the reason on failure.
std::string SetUpGame(const GoRequest& go, SearchRequest& request) {
  request.start = go.start;
  request.moves.clear();
  // The moves are matched in a scratch record, which holds 2,047 of them like every game.
  auto record = std::make_unique<GameRecord>();
  StartGameFrom(*record, go.start);
  Board board = go.start;
  for (const std::string& text : go.moves) {
    if (record->currentPly >= kMaxGameMoves) return "too many moves";
    const std::vector<int> squares = MoveSquares(text);
    if (squares.empty() || !MatchPdnMove(*record, squares, board)) return "illegal move " + text;
    request.moves.push_back(record->moves[record->currentPly - 1]);
  }
  request.limits.depth = go.byDepth ? go.depth : 64;
  request.limits.seconds = go.byDepth ? kNoTimeLimit : go.seconds;
  request.limits.game = go.game;
  return "";
}

// The answer of a finished search: its lines when they were asked for, then the answer line.
void PrintAnswer(const SearchAnswer& answer, bool withLines) {
  if (withLines) {
    for (std::size_t k = 0; k < answer.lines.size(); ++k) {
      const SearchLine& line = answer.lines[k];
      std::string pv;
      for (const Move move : line.pv) pv += " " + PdnMoveText(move);
      std::printf("line %zu %s score %d depth %d pv%s\n", k + 1, PdnMoveText(line.move).c_str(), line.score,
                  line.depth, pv.c_str());
    }
  }
  if (answer.move == kNoMove) {
    std::printf("bestmove none\n");
  } else {
    std::printf("bestmove %s score %d depth %d nodes %llu\n", PdnMoveText(answer.move).c_str(), answer.score,
                answer.depth, static_cast<unsigned long long>(answer.nodes));
  }
  std::fflush(stdout);
}

struct EngineOptions {
  int hashMegabytes = 64;
  int threads = 1;
  std::string netsFile;
  bool book = false;
  int lines = 0;        // 0: not asked for, one line searched and none printed
  int level = 0;        // 0: the full engine, as asked by each go
  bool random = false;  // --level random: a legal move at random, the floor of the ladder
  std::uint64_t seed = 0;
};

// A legal move drawn from the seed, the position and the game's length, so that the same seed
// plays the same game; no search.
SearchAnswer RandomAnswer(const SearchRequest& request, std::uint64_t seed) {
  Board board = request.start;
  for (const Move move : request.moves) ApplyMove(board, move);
  MoveList moves;
  GenerateMoves(board, moves);
  SearchAnswer answer;
  answer.id = request.id;
  if (moves.count == 0) return answer;
  LevelDice dice(seed, board.hashKey, request.moves.size());
  answer.move = moves.moves[std::min(moves.count - 1, static_cast<int>(dice.Draw() * moves.count))];
  return answer;
}

// Reads "--hash MB", "--threads N", "--nets FILE", "--book on|off", "--lines N", "--level
// L|random" and "--seed S"; false on anything else, and for lines with a level (a level plays a
// move; the best few lines are the full engine's).
bool ReadEngineOptions(const Args& args, EngineOptions& options) {
  OptionReader reader;
  reader.Integer("--hash", options.hashMegabytes, 1, 1 << 20)
      .Integer("--threads", options.threads, 1, kMaxThreads)
      .Text("--nets", options.netsFile)
      .OnOff("--book", options.book)
      .Integer("--lines", options.lines, 1, kMaxSearchLines)
      .Custom("--level", 1, "a level 1 to " + std::to_string(LevelCount()) + " or random",
              [&](const std::string* v) {
                if (v[0] == "random") return options.random = true;
                options.random = false;
                return ParseIntWord(v[0], 1, LevelCount(), options.level);
              })
      .Unsigned64("--seed", options.seed);
  // Standard error, as every word of the engine's own that is no protocol line.
  if (!reader.Read(args)) {
    std::fprintf(stderr, "engine: %s\n", reader.problem().c_str());
    return false;
  }
  if (options.lines > 0 && (options.level > 0 || options.random)) {
    std::fprintf(stderr, "engine: --lines is for the full engine, not a --level\n");
    return false;
  }
  return true;
}

}  // namespace

int RunEngineProtocol(const Args& args) {
  EngineOptions options;
  if (!ReadEngineOptions(args, options)) {
    std::printf("usage: korvel-tool engine [--hash MB] [--threads N] [--nets FILE] [--book on|off] [--lines L]"
                " [--level L|random] [--seed S]\n"
                "       (MB at least 1, N 1..%d, L 1..%d, level 1..%d)\n",
                kMaxThreads, kMaxSearchLines, LevelCount());
    return 1;
  }
  const int hashMegabytes = options.hashMegabytes;
  const int threads = options.threads;
  const std::string& netsFile = options.netsFile;
  const bool book = options.book;
  const int lines = options.lines;
  if (!netsFile.empty()) {
    const std::string problem = NetsFileUnreadable(netsFile);
    if (!problem.empty()) {
      std::printf("Can't read the nets file %s: %s\n", netsFile.c_str(), problem.c_str());
      return 1;
    }
    engine.netsFileName = netsFile;
  }
  const bool prepared = PrepareConsoleEngine("", hashMegabytes);
  if (!netsFile.empty()) {
    const std::string problem = NetsNotFromFile(netsFile);
    if (!problem.empty()) {
      std::printf("Can't use the nets file %s: %s\n", netsFile.c_str(), problem.c_str());
      return 1;
    }
  }
  if (!prepared) return 1;
  SetThreads(engine.settings, threads);
  // Off unless asked for, as in every console command: a book move is played without a search.
  engine.settings.UseBook = book ? 1 : 0;
  // Said on standard error, which a match runner shows, and kept out of the protocol's lines.
  if (!engine.database.loaded) std::fprintf(stderr, "No Database Loaded\n");
  if (!engine.database.unusedFile.empty())
    std::fprintf(stderr, "Database not used : %s\n", engine.database.unusedFile.c_str());
  if (!searchParams.refused.empty())
    std::fprintf(stderr, "Search params refused : %s\n", searchParams.refused.c_str());
  std::fflush(stdout);

  // Each go searches on the engine's search thread, which prints the answer; the reading goes on
  // so that a stop can reach it.
  SearchService service(engine);
  service.SetListener(nullptr, [withLines = lines > 0](const SearchAnswer& answer) { PrintAnswer(answer, withLines); });
  const auto waitForAnswer = [&service] {
    while (!service.WaitUntilIdle(std::chrono::seconds(1))) {
    }
  };
  std::uint64_t nextId = 1;
  // A stop makes the last go answer at once, whether its search has begun or not; with no search
  // running there is nothing to answer.
  const auto answerNow = [&service, &nextId, &waitForAnswer] {
    SearchRequest hurry;
    hurry.id = nextId - 1;
    hurry.mode = SearchMode::kMoveNow;
    service.Submit(hurry);
    waitForAnswer();
  };
  // Every go starts with empty histories; after newgame also with an empty table.
  SearchMemory memory = SearchMemory::kForgetAll;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) continue;
    if (command == "stop") {
      answerNow();
      continue;
    }
    waitForAnswer();
    if (command == "quit") break;
    if (command == "newgame") {
      memory = SearchMemory::kForgetAll;
    } else if (command == "go") {
      GoRequest go;
      SearchRequest request;
      std::string problem = ParseGo(words, go);
      if (problem.empty()) problem = SetUpGame(go, request);
      if (problem.empty()) {
        request.id = nextId++;
        request.memory = memory;
        request.lines = std::max(options.lines, 1);
        if (options.random) {
          PrintAnswer(RandomAnswer(request, options.seed), false);
          continue;
        }
        if (options.level > 0) ApplyLevel(LevelAt(options.level), options.seed, request);
        memory = SearchMemory::kForgetHistories;
        if (service.Submit(request)) continue;
        problem = "the engine's search thread is not running";
      }
      std::printf("error %s\n", problem.c_str());
    } else {
      std::printf("error unknown command %s\n", command.substr(0, 40).c_str());
    }
    std::fflush(stdout);
  }
  // The input ended (or quit came after the search's answer): nothing is left running.
  answerNow();
  return 0;
}

}  // namespace korvel::tool
