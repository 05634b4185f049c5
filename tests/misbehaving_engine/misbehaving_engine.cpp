// A stand-in engine for the match tests: it speaks the engine line protocol, plays the first
// legal move, and misbehaves on cue when first asked for a move at or after a given ply (the
// number of moves in the go line), so the cue falls on its own turn whichever colour it has:
//   --crash-at N     abort without an answer
//   --silent-at N    never answer (keeps reading its input)
//   --illegal-at N   answer with a move that is not legal
//   --garbage-at N   answer with a line that is not an answer
//   --none-at N      claim to have no move
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "game_records/move_path.h"
#include "game_records/pdn_move_text.h"

namespace {

struct Cue {
  std::string what;
  int ply = -1;
};

// The board after the go line's moves, matched by their full landing paths.
bool Replay(std::istringstream& words, korvel::Board& board, int& plies) {
  std::string fen;
  if (!(words >> fen) || !korvel::ReadFen(fen, board)) return false;
  for (std::string text; words >> text; ++plies) {
    korvel::MoveList list;
    korvel::GenerateMoves(board, list);
    bool found = false;
    for (int i = 0; i < list.count && !found; ++i)
      if (korvel::PdnMoveText(list.moves[i]) == text) korvel::ApplyMove(board, list.moves[i]), found = true;
    if (!found) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Cue cue;
  for (int i = 1; i + 1 < argc; i += 2) {
    cue.what = argv[i];
    cue.ply = std::atoi(argv[i + 1]);
  }
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command, limit;
    words >> command;
    if (command == "quit") break;
    if (command != "go") continue;
    words >> limit;
    if (limit == "depth") words >> limit;
    if (limit == "clock") words >> limit >> limit >> limit;  // own, opponent, increment
    korvel::Board board;
    int plies = 0;
    if (!Replay(words, board, plies)) {
      std::cout << "error cannot read the position" << std::endl;
      continue;
    }
    korvel::MoveList list;
    korvel::GenerateMoves(board, list);
    if (plies >= cue.ply) {
      if (cue.what == "--crash-at") std::abort();
      if (cue.what == "--silent-at") {
        for (std::string ignored; std::getline(std::cin, ignored);) {
        }
        std::this_thread::sleep_for(std::chrono::hours(1));
      }
      if (cue.what == "--garbage-at") {
        std::cout << "bestmove" << std::endl;
        continue;
      }
      if (cue.what == "--none-at") {
        std::cout << "bestmove none" << std::endl;
        continue;
      }
      if (cue.what == "--illegal-at" && list.count > 0) {
        // The first move played backwards: its landing square is empty, so it cannot be legal.
        const korvel::Move move = list.moves[0];
        const korvel::MovePath path = korvel::LandingPath(move);
        std::cout << "bestmove " << korvel::SquareOfBit(path.bits[path.count - 1]) << "-"
                  << korvel::SquareOfBit(korvel::MoveFrom(move)) << " score 0 depth 1 nodes 1" << std::endl;
        continue;
      }
    }
    if (list.count == 0)
      std::cout << "bestmove none" << std::endl;
    else
      std::cout << "bestmove " << korvel::PdnMoveText(list.moves[0]) << " score 0 depth 1 nodes 1"
                << std::endl;
  }
  return 0;
}
