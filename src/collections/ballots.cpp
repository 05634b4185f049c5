/*
 * Turns ballot text into a deck whose moves have been checked by playing them from the start
 * position, and finds the ballot a game opened with. The text comes from a file or from the bytes
 * linked into the program; either way ReadBallotDeck splits it and hands the lines to
 * ReadBallotLine. Reading is all or nothing: one bad line empties the deck.
 */
#include "collections/ballots.h"

#include <fstream>
#include <sstream>

#include "board/apply_move.h"
#include "game_records/legal_move_text.h"

// resources/three_move_ballots.txt, linked in at build time.
extern "C" const unsigned char korvel_ballots[];
extern "C" const unsigned long long korvel_ballots_size;

namespace korvel {
namespace {

constexpr std::size_t kMaxBallotFileBytes = 1 << 20;

// One line's ballot; the reason when the line is unusable.
std::string ReadBallotLine(const std::string& line, Ballot& ballot) {
  std::istringstream words(line);
  std::string number, moves[3], status, extra;
  // A sixth word makes the line unusable just as a missing one does, so the read into `extra` has
  // to fail.
  if (!(words >> number >> moves[0] >> moves[1] >> moves[2] >> status) || (words >> extra))
    return "expected <number> <move1> <move2> <move3> <ok|barred>";
  char* end = nullptr;
  const long value = std::strtol(number.c_str(), &end, 10);
  // `end` reaches the terminator only when the whole word is a number, so "12a" is refused. A
  // number too big for long comes back as the largest long and fails the range test.
  if (*end != '\0' || value < 1 || value > 100000) return "bad ballot number " + number;
  if (status != "ok" && status != "barred") return "the last word must be ok or barred, not " + status;
  ballot.number = static_cast<int>(value);
  ballot.text = moves[0] + " " + moves[1] + " " + moves[2];
  ballot.barred = status == "barred";
  Board board;
  SetStartPosition(board);
  for (int i = 0; i < 3; ++i) {
    std::string why;
    if (!FindLegalMove(board, moves[i], ballot.moves[i], why)) return why + " " + moves[i];
    // Played at once, so that the next word is looked up in the position this move leads to.
    ApplyMove(board, ballot.moves[i]);
  }
  return "";
}

}  // namespace

bool ReadBallotDeck(std::string_view text, const std::string& name, std::vector<Ballot>& deck,
                    std::string& error) {
  deck.clear();
  std::istringstream lines{std::string(text)};
  int lineNumber = 0;
  for (std::string line; std::getline(lines, line);) {
    ++lineNumber;
    // Without this a blank line ending in CRLF would be taken for a ballot, as '\r' is not among
    // the characters skipped below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    Ballot ballot;
    const std::string problem = ReadBallotLine(line, ballot);
    if (!problem.empty()) {
      error = name + " line " + std::to_string(lineNumber) + ": " + problem;
      deck.clear();
      return false;
    }
    deck.push_back(ballot);
  }
  return true;
}

bool LoadBallotDeck(const std::string& path, std::vector<Ballot>& deck, std::string& error) {
  if (path.empty()) {
    const std::string_view text(reinterpret_cast<const char*>(korvel_ballots), korvel_ballots_size);
    return ReadBallotDeck(text, "the built-in ballots", deck, error);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "Can't read the ballots file " + path;
    return false;
  }
  // Asks for one byte more than the limit: if that byte arrives the file is too large, and
  // otherwise gcount gives the text's true length.
  std::string text(kMaxBallotFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxBallotFileBytes) {
    error = "The ballots file " + path + " is larger than 1 MB";
    return false;
  }
  return ReadBallotDeck(text, path, deck, error);
}

const std::vector<Ballot>& BuiltinBallotDeck() {
  // Filled on the first call, and once even if several threads make it together. Pointers into
  // this deck stay good until the program ends.
  static const std::vector<Ballot> deck = [] {
    std::vector<Ballot> read;
    std::string error;
    LoadBallotDeck("", read, error);  // a test holds the built-in file to reading whole
    return read;
  }();
  return deck;
}

// The result points into the deck's own storage, so it must not outlive it.
const Ballot* BallotOfGame(std::span<const Ballot> deck, const GameRecord& game) {
  Board start;
  SetStartPosition(start);
  if (!(game.startPosition == start)) return nullptr;
  for (int i = 0; i < 3; ++i)
    if (game.moves[i] == kNoMove) return nullptr;
  for (const Ballot& ballot : deck)
    if (ballot.moves[0] == game.moves[0] && ballot.moves[1] == game.moves[1] &&
        ballot.moves[2] == game.moves[2])
      return &ballot;
  return nullptr;
}

}  // namespace korvel
