#include "game_records/transcript.h"

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_text.h"
#include "settings/program_name.h"

namespace korvel {
namespace {

// A comment as the reader takes it back: it ends at the first "}", and a line end inside it
// would only break the line, so those become a look-alike and blanks.
std::string CommentText(std::string_view comment) {
  std::string text;
  for (char c : comment) text += c == '}' ? ')' : (static_cast<unsigned char>(c) < ' ' || c == 127) ? ' ' : c;
  return text;
}

void AppendTag(std::string& text, const char* name, std::string_view value) {
  text += "[";
  text += name;
  text += " \"" + QuoteTagValue(value) + "\"]\r\n";
}

// The comment or the variations noted for move i, null when there are none.
const std::string* NoteOf(const std::vector<std::string>& notes, int i) {
  return i < static_cast<int>(notes.size()) && !notes[i].empty() ? &notes[i] : nullptr;
}

bool WrittenMove(const GameRecord& record, int i) {
  return i < record.currentPly && i < kMaxGameMoves && record.moves[i] != kNoMove;
}

}  // namespace

std::string GameResultText(const GameRecord& record) {
  Board board = record.startPosition;
  int i = 0;
  for (; WrittenMove(record, i); ++i) ApplyMove(board, record.moves[i]);
  // The side to move without a move has lost, whatever the tags said.
  MoveList moves;
  GenerateMoves(board, moves);
  if (moves.count == 0) return board.sideToMove == kBlack ? "0-1" : "1-0";
  // The result belongs to the whole game: a transcript that stops before its end leaves it open.
  const bool wholeGame = i >= kMaxGameMoves || record.moves[i] == kNoMove;
  return wholeGame && record.result ? ResultText(*record.result) : "*";
}

std::string WriteTranscript(const GameRecord& record) {
  std::string text;
  const GameTags& tags = record.tags;
  AppendTag(text, "Event", tags.event.empty() ? std::string(kProgramBanner) + " game" : tags.event);
  if (!tags.gameType.empty()) AppendTag(text, "GameType", tags.gameType);
  if (!tags.date.empty()) AppendTag(text, "Date", tags.date);
  if (!tags.black.empty()) AppendTag(text, "Black", tags.black);
  if (!tags.white.empty()) AppendTag(text, "White", tags.white);
  const std::string result = GameResultText(record);
  AppendTag(text, "Result", result);
  // How it ended belongs to the result: a transcript that leaves the game open says nothing of it.
  if (result != "*" && !tags.termination.empty()) AppendTag(text, "Termination", tags.termination);
  const std::string fen = WriteFen(record.startPosition);
  if (fen != kStartPositionFen) text += "[SetUp \"1\"]\r\n[FEN \"" + fen + "\"]\r\n";
  // Two plies to a move number, Black's first: a game that starts with White to move begins
  // with "1..." and White's half of move 1.
  // Each move's comment follows it in braces, then its variations as they were read; a game with
  // comments or variations takes a line per move number.
  const int first = record.startPosition.sideToMove == kWhite ? 1 : 0;
  bool commented = false;
  for (int i = 0; WrittenMove(record, i); ++i)
    commented |= NoteOf(record.moveComments, i) != nullptr || NoteOf(record.moveVariations, i) != nullptr;
  for (int i = 0; WrittenMove(record, i); ++i) {
    const int ply = i + first;
    if (ply % 2 == 0)
      text += std::to_string(ply / 2 + 1) + ". ";
    else if (i == 0)
      text += "1... ";
    text += PdnMoveText(record.moves[i]) + " ";
    if (const std::string* comment = NoteOf(record.moveComments, i))
      text += "{" + CommentText(*comment) + "} ";
    if (const std::string* variations = NoteOf(record.moveVariations, i)) text += *variations + " ";
    if (commented ? ply % 2 == 1 : (ply + 1) % 12 == 0) text += "\r\n";
  }
  text += result;
  return text;
}

}  // namespace korvel
