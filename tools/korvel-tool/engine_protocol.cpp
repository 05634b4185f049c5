// korvel-tool engine: a line protocol over standard input and output, so that match runners and
// scripts can use the engine.
//
//   newgame                                   clear the table and the histories
//   go <seconds> <FEN> [move ...]             search the position after the moves for a time
//   go depth <D> <FEN> [move ...]             ... or to a depth
//   quit
//
// Every go answers one line "bestmove <move> score <n> depth <d> nodes <n>" (the move in PDN
// text with every landing square, the score from the side to move's view), or "bestmove none"
// when there is no legal move. A bad line gets one "error <reason>" line.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "commands/console_engine.h"
#include "game_records/game_record.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_reader.h"
#include "search/engine.h"
#include "search/root_search.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

struct GoRequest {
  bool byDepth = false;
  int depth = 64;
  float seconds = 1.0f;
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
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) value = value * 10 + (text[i++] - '0'), ++digits;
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
  char* end = nullptr;
  if (first == "depth") {
    std::string depthText;
    if (!(words >> depthText)) return "go depth needs a number";
    const long depth = std::strtol(depthText.c_str(), &end, 10);
    if (*end != '\0' || depth < 1 || depth > 64) return "depth must be 1 to 64";
    request.byDepth = true;
    request.depth = static_cast<int>(depth);
  } else {
    const double seconds = std::strtod(first.c_str(), &end);
    if (*end != '\0' || !(seconds > 0) || seconds > 1e6) return "time must be a positive number of seconds";
    request.seconds = static_cast<float>(seconds);
  }
  std::string fen;
  if (!(words >> fen)) return "go needs a FEN position";
  if (!ReadFen(fen, request.start)) return "unreadable FEN";
  for (std::string move; words >> move;) request.moves.push_back(move);
  return "";
}

// Plays the request's moves into the engine's game record; returns the reason on failure.
std::string SetUpGame(const GoRequest& request, Board& board) {
  SetPosition(engine, request.start, true);
  board = request.start;
  for (const std::string& text : request.moves) {
    const std::vector<int> squares = MoveSquares(text);
    if (squares.empty() || !MatchPdnMove(engine.game, squares, board)) return "illegal move " + text;
    if (engine.game.currentPly >= kMaxGameMoves) return "too many moves";
  }
  SetPosition(engine, board, false);
  return "";
}

void Answer(const GoRequest& request) {
  Board board;
  const std::string problem = SetUpGame(request, board);
  if (!problem.empty()) {
    std::printf("error %s\n", problem.c_str());
    return;
  }
  engine.settings.depthLimit = request.byDepth ? request.depth : 64;
  engine.settings.timeLimit = request.byDepth ? kNoTimeLimit : request.seconds;
  engine.stopSearch.store(0);
  const RootResult result = SearchRoot(board, *engine.mainState);
  if (result.move == kNoMove) {
    std::printf("bestmove none\n");
    return;
  }
  const SearchResult& report = engine.mainState->result;
  std::printf("bestmove %s score %d depth %d nodes %llu\n", PdnMoveText(result.move).c_str(), result.score,
              report.depth, static_cast<unsigned long long>(report.nodes));
}

}  // namespace

int RunEngineProtocol(const Args& args) {
  int hashMegabytes = 64;
  int threads = 1;
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == "--hash") hashMegabytes = std::atoi(args[i + 1].c_str());
    else if (args[i] == "--threads") threads = std::atoi(args[i + 1].c_str());
  }
  if (!PrepareConsoleEngine("", hashMegabytes > 0 ? hashMegabytes : 64)) return 1;
  SetThreads(engine.settings, threads);
  std::fflush(stdout);

  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) continue;
    if (command == "quit") break;
    if (command == "newgame") {
      engine.table.Clear();
      ClearAllHistories(engine);
    } else if (command == "go") {
      GoRequest request;
      const std::string problem = ParseGo(words, request);
      if (problem.empty()) Answer(request);
      else std::printf("error %s\n", problem.c_str());
    } else {
      std::printf("error unknown command %s\n", command.substr(0, 40).c_str());
    }
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace korvel::tool
