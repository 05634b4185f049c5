// korvel-tool learn-book: teaches a book file the moves that held where the same colour lost in
// the other game of a pair (see book_learning.h). The games are those of match PDNs: one match's
// pairs by default, every two games of one opening with --every-pair PLIES (the start position
// and the first PLIES moves) for the games of several matches, and with --wins-too also the moves
// that won where the other game was drawn. The book is read, changed and written whole, so it can
// be a working folder's opening.obk or the build's resources/opening.obk.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/move_text.h"
#include "book/book_file.h"
#include "book_learning.h"
#include "commands/option_reader.h"
#include "game_records/game_file.h"
#include "game_records/game_record.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

constexpr const char* kUsage =
    "usage: korvel-tool learn-book <book.obk> <games.pdn> [more] [--value V] [--every-pair PLIES] "
    "[--wins-too]\n";

// Learned values stay small beside the built-in book's 1 and 2; pairs add up anyway.
constexpr int kLargestValue = 99;
constexpr int kDefaultValue = 4;

// Every game of the file that has a result; false with the reader's message at the first one that
// does not read whole (a learned move must come from a legal game).
bool ReadGames(const std::string& path, std::vector<PlayedGame>& games, int& withoutResult) {
  GameFileContents file;
  std::string message;
  if (!OpenGameFile(path, file, message)) {
    std::printf("learn-book: %s\n", message.c_str());
    return false;
  }
  auto record = std::make_unique<GameRecord>();
  for (std::size_t g = 0; g < file.games.size(); ++g) {
    if (!ReadGameOfFile(file, g, *record, message)) {
      std::printf("learn-book: %s\n", message.c_str());
      return false;
    }
    if (!record->result) {
      ++withoutResult;
      continue;
    }
    PlayedGame game;
    game.start = record->startPosition;
    game.moves.assign(record->moves, record->moves + record->currentPly);
    game.black = record->tags.black;
    game.white = record->tags.white;
    game.result = *record->result;
    games.push_back(std::move(game));
  }
  return true;
}

}  // namespace

int RunLearnBook(const Args& args) {
  std::vector<std::string> names;
  int value = kDefaultValue;
  LearningRule rule;
  OptionReader reader;
  reader.Integer("--value", value, 1, kLargestValue)
      .Integer("--every-pair", rule.openingPlies, 0, kGameSlots)
      .Switch("--wins-too", rule.winsTeach)
      .Plain([&](const std::string& name) {
        names.push_back(name);
        return true;
      });
  const bool read = reader.Read(args);
  if (!read || names.size() < 2) {
    if (!read) std::printf("learn-book: %s\n", reader.problem().c_str());
    std::printf("%s", kUsage);
    return 1;
  }
  rule.everyTwo = reader.Given("--every-pair");
  const std::string& bookPath = names[0];
  // The book is written over at the end: a game file named as the book would be lost.
  for (std::size_t f = 1; f < names.size(); ++f) {
    std::error_code code;
    if (names[f] == bookPath || std::filesystem::equivalent(names[f], bookPath, code)) {
      std::printf(
          "learn-book: the book %s is also one of the game files; give the book first, then the games\n",
          bookPath.c_str());
      return 1;
    }
  }

  std::vector<PlayedGame> games;
  int withoutResult = 0;
  for (std::size_t f = 1; f < names.size(); ++f)
    if (!ReadGames(names[f], games, withoutResult)) return 1;

  OpeningBook book;
  if (LoadBook(book, bookPath) == BookLoadResult::kDamaged) {
    std::printf("learn-book: %s is not a book, so it is neither used nor written over (%s)\n",
                bookPath.c_str(), book.refused.substr(bookPath.size() + 2).c_str());
    return 1;
  }
  const int before = book.positionCount;

  const std::vector<LearnedMove> learned = FindLearnedMoves(games, rule);
  for (const LearnedMove& move : learned)
    std::printf("ply %d  %s  %s instead of %s  (game %d went worse, game %d better)\n", move.ply,
                WriteFen(move.position).c_str(), MoveText(move.keep).c_str(), MoveText(move.avoid).c_str(),
                move.worseGame + 1, move.betterGame + 1);
  if (!AddLearnedMoves(book, learned, value)) {
    std::printf("learn-book: Book Full! %s was not changed\n", bookPath.c_str());
    return 1;
  }
  std::string problem;
  if (SaveBook(book, bookPath, &problem) == kBookSaveFailed) {
    std::printf("learn-book: %s\n", problem.empty() ? ("cannot write " + bookPath).c_str() : problem.c_str());
    return 1;
  }
  std::printf(
      "learn-book: %zu games (%d without a result), %zu moves learned, book %d positions (%d before)\n",
      games.size(), withoutResult, learned.size(), book.positionCount, before);
  return 0;
}

}  // namespace korvel::tool
