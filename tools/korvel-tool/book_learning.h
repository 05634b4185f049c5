#pragma once
// Book learning from played games. A match plays every opening twice with the colours reversed;
// where one colour lost one game of such a pair and held the other, and the first move in which
// the two games differ was that colour's own, the game that held shows a move to play instead of
// the one that lost. The book learns both: the held game's move as a move to play, the lost
// game's as a move to leave alone. This is what the search cannot know by itself: how games from
// that position actually ended at the pace they were played.
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/game_end.h"
#include "board/move.h"
#include "book/opening_book.h"

namespace korvel::tool {

struct PlayedGame {
  Board start;
  std::vector<Move> moves;
  std::string black;
  std::string white;
  GameResult result = GameResult::kDraw;
};

struct LearnedMove {
  Board position;        // before the move; its side to move is the colour that lost one game
  Move keep = kNoMove;   // played in the game that went better for that colour
  Move avoid = kNoMove;  // played in the game that went worse
  int ply = 0;           // from the games' start position, 1 for the first move
  int worseGame = 0;     // indexes into the games given
  int betterGame = 0;
};

// Which games are compared. One match plays every opening once with each arrangement of colours,
// so its games pair up: the two with the players' colours swapped (Black of one is White of the
// other), each game in one pair only. Over several matches the same colour meets the same opening
// many times, by either engine; comparing every two games of one opening then lets the positions
// where a colour keeps losing speak louder than a single loss. An opening is the start position
// and the first `openingPlies` moves, those the match set (3 for the three-move ballots); games
// that differ there are not compared, since nobody chose those moves.
//
// What a pair teaches: a colour that lost one game and held the other (drew or won it) learns the
// held game's move. With `winsTeach` a colour that won one game and drew the other learns the won
// game's move as well: where the other side keeps losing after a move, that move is worth playing.
struct LearningRule {
  bool everyTwo = false;
  int openingPlies = 0;
  bool winsTeach = false;
};

// Compares the pairs `rule` names. Each pair gives at most one learned move for each colour, in
// the order of the games.
std::vector<LearnedMove> FindLearnedMoves(const std::vector<PlayedGame>& games, LearningRule rule = {});

// Adds each learned move to the book: the position after `keep` with `value` towards the side
// that moved (positive for White), the position after `avoid` with `value` towards the other
// side, so the book's choice takes `keep` and never `avoid` there. The values of one position add
// up over the learned moves; a position already in the book has its value changed by the sum, and
// one whose sum is 0 is left as it was. Returns false when the book filled up.
bool AddLearnedMoves(OpeningBook& book, const std::vector<LearnedMove>& learned, int value);

}  // namespace korvel::tool
