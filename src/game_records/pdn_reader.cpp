#include "game_records/pdn_reader.h"

#include <algorithm>
#include <cctype>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "game_records/move_path.h"
#include "game_records/pdn_text.h"

namespace korvel {
namespace {

constexpr std::string_view kResultTokens[] = {"1/2-1/2", "1-0", "0-1", "2-0", "0-2", "1-1"};
constexpr std::size_t kMaxFenLength = 511;
constexpr int kEvalLimit = 32000;
// A move names at most its from-square and nine landing squares.
constexpr int kMaxMoveNumbers = kMaxJumps + 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A parenthesis ends a word too: a variation may stand right against the move before it.
bool IsTokenEnd(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '[' || c == '{' || c == '(' ||
         c == ')';
}

bool IsResultToken(std::string_view token) {
  for (std::string_view result : kResultTokens)
    if (token == result) return true;
  return false;
}

constexpr std::size_t kMaxTagValueLength = 1000;

// The value of a tag body such as `Event "Open 2024"` when the body names the tag `name`: the
// text between the first double quote and the last one (or the body's end), its escapes read.
bool TagValue(std::string_view body, std::string_view name, std::string& value) {
  if (!body.starts_with(name) || body.size() <= name.size() || body[name.size()] != ' ') return false;
  std::size_t i = name.size();
  while (i < body.size() && body[i] == ' ') ++i;
  if (i >= body.size() || body[i] != '"') return false;
  value = UnquoteTagValue(body.substr(i + 1));
  return true;
}

// The tags a player gave the game: kept to be written back.
void ReadPlayerTag(std::string_view body, GameTags& tags, std::optional<GameResult>& result) {
  const struct {
    std::string_view name;
    std::string GameTags::*field;
  } kKept[] = {{"Event", &GameTags::event}, {"Date", &GameTags::date}, {"Black", &GameTags::black},
               {"White", &GameTags::white},
               {"GameType", &GameTags::gameType}, {"Termination", &GameTags::termination}};
  std::string value;
  for (const auto& kept : kKept)
    if (TagValue(body, kept.name, value)) tags.*kept.field = value.substr(0, kMaxTagValueLength);
  if (TagValue(body, "Result", value)) result = ResultOfText(value);
}

// Tags that matter to the moves: FEN restarts the game from its position, Result gives the
// outcome. False when the FEN tag holds no possible position; the previous start then stays.
bool ReadTag(std::string_view body, GameRecord& record, Board& board, double* resultOut, GameTags& tags,
             std::optional<GameResult>& result, std::string& positionProblem) {
  ReadPlayerTag(body, tags, result);
  if (body.starts_with("FEN \"")) {
    std::string_view value = body.substr(5);
    value = value.substr(0, value.find('"'));
    value = value.substr(0, kMaxFenLength);
    record.currentPly = 0;
    record.moves[0] = kNoMove;
    const bool possible = ReadFen(value, record.startPosition, &positionProblem);
    board = record.startPosition;
    return possible;
  }
  if (body.starts_with("Result \"") && resultOut) {
    if (const std::optional<GameResult> result = ResultOfText(body.substr(8)))
      *resultOut = *result == GameResult::kBlackWins ? 1.0 : *result == GameResult::kWhiteWins ? 0.0 : 0.5;
  }
  return true;
}

// Reads a decimal integer with optional leading white space and sign, saturating far beyond the
// evaluation range so that long digit runs cannot overflow.
bool ReadInteger(std::string_view text, long& value) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !IsDigit(text[i])) return false;
  long magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i)
    if (magnitude <= 1000000) magnitude = magnitude * 10 + (text[i] - '0');
  value = negative ? -magnitude : magnitude;
  return true;
}

// A comment after a move is kept with the move, so that a saved game writes it back: line ends
// and other control bytes become blanks, and what one move's comments hold beyond
// kMaxMoveCommentBytes is left out. "{eval 35, depth 12/20}" also notes the move's evaluation.
// `lastMoveStored` is false past the record's end, where the comment has no slot: it must not
// land on the last stored move.
void ReadComment(std::string_view body, GameRecord& record, bool lastMoveStored) {
  if (record.currentPly <= 0 || !lastMoveStored) return;
  // Control bytes count as blanks here too: a comment of nothing else is no comment.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; };
  while (!body.empty() && blank(body.front())) body.remove_prefix(1);
  while (!body.empty() && blank(body.back())) body.remove_suffix(1);
  if (body.empty()) return;
  const std::size_t move = record.currentPly - 1;
  if (record.moveComments.size() <= move) record.moveComments.resize(move + 1);
  std::string& kept = record.moveComments[move];
  if (!kept.empty() && kept.size() < kMaxMoveCommentBytes) kept += ' ';
  const std::size_t from = kept.size();
  kept.append(body.substr(0, kMaxMoveCommentBytes - std::min(from, kMaxMoveCommentBytes)));
  for (std::size_t i = from; i < kept.size(); ++i)
    if (blank(kept[i])) kept[i] = ' ';
  // A cut at the bound may end on a blank, which the comment written back would lose.
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  if (body.size() <= 4) return;
  const std::size_t at = body.find("eval ");
  if (at == std::string_view::npos) return;
  long value = 0;
  if (!ReadInteger(body.substr(at + 5), value)) return;
  if (value > kEvalLimit) value = kEvalLimit;
  if (value < -kEvalLimit) value = -kEvalLimit;
  record.moveEvals[record.currentPly - 1] = static_cast<std::int16_t>(value);
}

// A variation after a move is kept with the move as it stands, parentheses and all, so that a
// saved game writes it back; it is never cut, since half a variation is no variation: one that
// does not fit beside the move's others is left out whole. Line ends and other control bytes
// become blanks, as in a comment.
void KeepVariation(std::string_view variation, GameRecord& record, bool lastMoveStored) {
  if (record.currentPly <= 0 || !lastMoveStored) return;
  const std::size_t move = record.currentPly - 1;
  if (record.moveVariations.size() <= move) record.moveVariations.resize(move + 1);
  std::string& kept = record.moveVariations[move];
  const std::size_t from = kept.empty() ? 0 : kept.size() + 1;
  if (from + variation.size() > kMaxMoveVariationBytes) return;
  if (!kept.empty()) kept += ' ';
  kept.append(variation);
  for (std::size_t i = from; i < kept.size(); ++i)
    if (static_cast<unsigned char>(kept[i]) < ' ' || kept[i] == 127) kept[i] = ' ';
}

enum class TokenKind { kNotAMove, kMove, kTooManySquares };

// Splits a move token such as "11-15", "12.11-15" or "24x15x6" into its square numbers.
TokenKind ReadMoveToken(std::string_view token, int (&squares)[kMaxMoveNumbers], int& count) {
  const std::size_t dot = token.find('.');
  if (dot != std::string_view::npos) token = token.substr(dot + 1);  // a move number before it
  count = 0;
  int total = 0;
  int value = 0;
  bool inNumber = false;
  auto close = [&] {
    if (!inNumber) return;
    if (total < kMaxMoveNumbers) squares[total] = value;
    ++total;
    value = 0;
    inNumber = false;
  };
  for (char c : token) {
    if (IsDigit(c)) {
      // Numbers past 32 are all equally wrong; capping keeps long digit runs from overflowing.
      if (value < 1000) value = value * 10 + (c - '0');
      inNumber = true;
    } else if (c == '-' || c == 'x') {
      close();
    } else {
      return TokenKind::kNotAMove;  // "11-15!", "9-14,", "12..." are words, not moves
    }
  }
  close();
  if (total < 2) return TokenKind::kNotAMove;
  // More squares than any capture can land on: no legal move can match.
  if (total > kMaxMoveNumbers) return TokenKind::kTooManySquares;
  count = total;
  return TokenKind::kMove;
}

}  // namespace

bool MatchPdnMove(GameRecord& record, std::span<const int> squares, Board& board) {
  if (squares.size() < 2) return false;
  for (int square : squares)
    if (square < 1 || square > 32) return false;

  MoveList list;
  GenerateMoves(board, list);
  const int from = BitOfSquare(squares[0]);
  const std::size_t further = squares.size() - 1;
  for (int i = 0; i < list.count; ++i) {
    const Move move = list.moves[i];
    if (MoveFrom(move) != from) continue;
    const MovePath path = LandingPath(move);
    bool matches;
    if (further == 1) {
      // Two squares name either the final or the first landing square of a capture.
      const int target = BitOfSquare(squares[1]);
      matches = path.bits[path.count - 1] == target || path.bits[0] == target;
    } else {
      matches = further == static_cast<std::size_t>(path.count);
      for (std::size_t k = 0; matches && k < further; ++k)
        matches = path.bits[k] == BitOfSquare(squares[k + 1]);
    }
    if (matches) {
      ApplyMove(board, move);
      AppendMove(record, move);
      return true;
    }
  }
  return false;
}

namespace {

// The reader behind both entry points. `whole` asks for the training tools' strictness: a game
// longer than the record or cut by a NUL byte is reported instead of being read shortened, and
// so is a FEN tag that holds no possible position (the lenient reader ignores that tag).
PdnGameStatus ReadGame(GameRecord& record, std::string_view text, double* resultOut, std::size_t& stopOffset,
                       bool whole, GameTags& tags, std::optional<GameResult>& result,
                       std::string& positionProblem, std::vector<PdnComment>* comments) {
  ResetGame(record);
  Board board = record.startPosition;  // moves are matched and played here, not in the record
  const std::size_t nul = text.find('\0');
  const bool cutByNul = nul != std::string_view::npos;
  text = text.substr(0, nul);
  // Reading that runs out of text ends the game; when the text was cut by a NUL byte, the end it
  // ran into is damage, not the game's end.
  const PdnGameStatus ranOut = whole && cutByNul ? PdnGameStatus::kNulByte : PdnGameStatus::kRead;
  bool lastMoveStored = true;
  const PdnVariations variations(text);

  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    stopOffset = i;
    if (c == '*') return PdnGameStatus::kRead;
    // A variation shows moves that were not played: none of its moves, comments or results
    // belongs to the game.
    if (const std::size_t close = c == '(' ? variations.CloseOf(i) : std::string_view::npos;
        close != std::string_view::npos) {
      KeepVariation(text.substr(i, close - i + 1), record, lastMoveStored);
      i = close + 1;
      continue;
    }
    if (c == '[' || c == '{') {
      const std::size_t close = text.find(c == '[' ? ']' : '}', i + 1);
      if (close == std::string_view::npos) return ranOut;  // the text was cut off here
      const std::string_view body = text.substr(i + 1, close - i - 1);
      if (c == '[') {
        if (!ReadTag(body, record, board, resultOut, tags, result, positionProblem) && whole)
          return PdnGameStatus::kImpossiblePosition;
        if (comments && body.starts_with("FEN \"")) comments->clear();  // the game starts again
      } else {
        ReadComment(body, record, lastMoveStored);
        if (comments) comments->push_back({record.currentPly, std::string(body)});
      }
      i = close + 1;
      continue;
    }
    if (!IsDigit(c)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !IsTokenEnd(text[end])) ++end;
    const std::string_view token = text.substr(i, end - i);
    if (IsResultToken(token)) {
      // The game's closing result stands for a missing Result tag.
      if (!result) result = ResultOfText(token);
      return PdnGameStatus::kRead;
    }
    int squares[kMaxMoveNumbers];
    int count = 0;
    switch (ReadMoveToken(token, squares, count)) {
      case TokenKind::kNotAMove:
        break;
      case TokenKind::kTooManySquares:
        return PdnGameStatus::kIllegalMove;
      case TokenKind::kMove: {
        const int stored = record.currentPly;
        if (whole && stored >= kMaxGameMoves) return PdnGameStatus::kTooLong;
        if (!MatchPdnMove(record, std::span<const int>(squares, count), board))
          return PdnGameStatus::kIllegalMove;
        lastMoveStored = record.currentPly > stored;
        break;
      }
    }
    i = end;
  }
  stopOffset = text.size();
  return ranOut;
}

// Reads the game and then gives the record the tags and the result it found. They come last
// because the moves are appended after the Result tag was read, and a new move clears the result.
PdnGameStatus ReadGameWithTags(GameRecord& record, std::string_view text, double* resultOut,
                               std::size_t& stopOffset, bool whole, std::string& positionProblem,
                               std::vector<PdnComment>* comments = nullptr) {
  GameTags tags;
  std::optional<GameResult> result;
  const PdnGameStatus status =
      ReadGame(record, text, resultOut, stopOffset, whole, tags, result, positionProblem, comments);
  record.tags = std::move(tags);
  record.result = result;
  return status;
}

}  // namespace

GameTags ReadGameTags(std::string_view text, std::optional<GameResult>* result) {
  GameTags tags;
  std::optional<GameResult> tagResult;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\0') break;
    if (c != '[' && c != '{') {
      ++i;
      continue;
    }
    const std::size_t close = text.find(c == '[' ? ']' : '}', i + 1);
    if (close == std::string_view::npos) break;
    if (c == '[') ReadPlayerTag(text.substr(i + 1, close - i - 1), tags, tagResult);
    i = close + 1;
  }
  if (result) *result = tagResult;
  return tags;
}

const char* SkipReason(PdnGameStatus status) {
  switch (status) {
    case PdnGameStatus::kRead:
      return "read";
    case PdnGameStatus::kIllegalMove:
      return "illegal move";
    case PdnGameStatus::kTooLong:
      return "longer than 2047 moves";
    case PdnGameStatus::kNulByte:
      return "NUL byte";
    case PdnGameStatus::kImpossiblePosition:
      return "impossible position";
  }
  return "?";
}

bool ReadPdnGame(GameRecord& record, std::string_view text, double* resultOut) {
  std::size_t stopOffset = 0;
  return ReadPdnGame(record, text, resultOut, stopOffset);
}

bool ReadPdnGame(GameRecord& record, std::string_view text, double* resultOut, std::size_t& stopOffset) {
  std::string positionProblem;
  return ReadGameWithTags(record, text, resultOut, stopOffset, false, positionProblem) !=
         PdnGameStatus::kIllegalMove;
}

PdnGameStatus ReadWholePdnGame(GameRecord& record, std::string_view text, double* resultOut,
                               std::size_t& stopOffset, std::string* positionProblem,
                               std::vector<PdnComment>* comments) {
  std::string problem;
  if (comments) comments->clear();
  const PdnGameStatus status = ReadGameWithTags(record, text, resultOut, stopOffset, true, problem, comments);
  if (positionProblem) *positionProblem = std::move(problem);
  return status;
}

PdnGameStatus ReadWholePdnGame(GameRecord& record, std::string_view text, double* resultOut) {
  std::size_t stopOffset = 0;
  return ReadWholePdnGame(record, text, resultOut, stopOffset);
}

std::string DescribePdnStop(PdnGameStatus status, const GameRecord& record, std::string_view text,
                            std::size_t stopOffset, std::string_view positionProblem, int firstLine) {
  stopOffset = std::min(stopOffset, text.size());
  std::string where = "line " + std::to_string(firstLine + std::count(text.begin(), text.begin() + stopOffset, '\n'));
  switch (status) {
    case PdnGameStatus::kRead:
      return {};
    case PdnGameStatus::kIllegalMove: {
      // Counted as the game numbers its moves: a game that starts with White to move begins at
      // White's half of move 1.
      const int ply = record.currentPly + (record.startPosition.sideToMove == kWhite ? 1 : 0);
      std::size_t end = stopOffset;
      while (end < text.size() && !IsTokenEnd(text[end])) ++end;
      std::string word;
      for (char c : text.substr(stopOffset, std::min<std::size_t>(end - stopOffset, 24)))
        word += c >= ' ' && c < 127 ? c : '?';
      return where + ": move " + std::to_string(ply / 2 + 1) + " (" + (ply % 2 == 0 ? "Black's" : "White's") +
             "), \"" + word + "\", isn't legal";
    }
    case PdnGameStatus::kTooLong:
      return where + ": the game goes on past 2047 moves, more than a game can hold";
    case PdnGameStatus::kNulByte:
      return where + ": a NUL byte, which no PDN text holds";
    case PdnGameStatus::kImpossiblePosition:
      return where + ": the FEN tag holds no possible position (" + std::string(positionProblem) + ")";
  }
  return where;
}

}  // namespace korvel
