#pragma once
// The ACF three-move ballots: the deck of openings that tournament games and matches are started
// from. The file has one line per ballot, "<number> <move1> <move2> <move3> <ok|barred>", where
// barred marks an opening the deck keeps but tournaments no longer play.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"
#include "game_records/game_record.h"

namespace korvel {

struct Ballot {
  int number = 0;    // the ACF number
  std::string text;  // the three moves as written, e.g. "9-13 22-17 13x22"
  Move moves[3] = {};
  bool barred = false;
};

// Reads every ballot of a ballots file's text, barred ones marked; `name` stands for the file in
// messages. Blank lines and lines starting with '#' are skipped. False with `error` naming the line
// when a line is malformed or a move is not legal in its place (the deck is then empty).
bool ReadBallotDeck(std::string_view text, const std::string& name, std::vector<Ballot>& deck,
                    std::string& error);

// The deck of the file at `path`, or the copy of resources/three_move_ballots.txt built into the
// program when the path is empty. False as ReadBallotDeck, or when the file cannot be read or is
// larger than 1 MB.
bool LoadBallotDeck(const std::string& path, std::vector<Ballot>& deck, std::string& error);

// The built-in deck, read once.
const std::vector<Ballot>& BuiltinBallotDeck();

// The ballot a game follows: the one whose three moves are the game's first three from the
// standard start position. Null when the game has fewer moves, another start, or no ballot's.
const Ballot* BallotOfGame(std::span<const Ballot> deck, const GameRecord& game);

}  // namespace korvel
