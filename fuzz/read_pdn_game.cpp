// Fuzz target: ReadPdnGame on arbitrary text must never read or write out of bounds or hang, and
// whatever it reads must hold together: a consistent start position, a record within its limits,
// every recorded move legal in turn, variations kept whole, and a transcript that reads back to the
// same game with the same comments, variations and tags. The
// training tools' strict reading agrees with it: a game it reads whole is the same game, an
// illegal move is illegal to both, a game too long fills the record, a NUL byte is in the text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_text.h"
#include "game_records/transcript.h"

namespace {

bool IsLegal(const korvel::Board& board, korvel::Move move) {
  korvel::MoveList list;
  korvel::GenerateMoves(board, list);
  for (int i = 0; i < list.count; ++i)
    if (list.moves[i] == move) return true;
  return false;
}

// What a record keeps of a move's variations: whole variations, one blank between two.
bool WholeVariations(const std::string& kept) {
  if (kept.size() > korvel::kMaxMoveVariationBytes) return false;
  const korvel::PdnVariations variations(kept);
  for (std::size_t i = 0; i < kept.size();) {
    const std::size_t close = variations.CloseOf(i);
    if (close == std::string_view::npos) return false;
    i = close + 1;
    if (i < kept.size() && kept[i++] != ' ') return false;
  }
  return true;
}

// The note of move i, empty when there is none.
std::string NoteOf(const std::vector<std::string>& notes, int i) {
  return i < static_cast<int>(notes.size()) ? notes[i] : std::string();
}

// A tag value as the transcript writes it back: the brackets and control bytes it cannot hold
// become look-alikes.
std::string WrittenTag(const std::string& value) {
  std::string text;
  for (const char c : value)
    text += c == '[' ? '(' : c == ']' ? ')' : (static_cast<unsigned char>(c) < ' ' || c == 127) ? ' ' : c;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  static auto record = std::make_unique<GameRecord>();
  static auto again = std::make_unique<GameRecord>();
  static auto whole = std::make_unique<GameRecord>();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double result = 0.5;
  const bool legal = ReadPdnGame(*record, text, &result);
  if (result != 0.0 && result != 0.5 && result != 1.0) std::abort();
  if (!BoardIsConsistent(record->startPosition)) std::abort();
  if (record->currentPly < 0 || record->currentPly > kMaxGameMoves) std::abort();
  if (record->moves[record->currentPly] != kNoMove) std::abort();

  Board board = record->startPosition;
  for (int i = 0; i < record->currentPly; ++i) {
    if (!IsLegal(board, record->moves[i])) std::abort();
    if (record->moveEvals[i] != kNoEval && (record->moveEvals[i] < -32000 || record->moveEvals[i] > 32000))
      std::abort();
    ApplyMove(board, record->moves[i]);
    if (!WholeVariations(NoteOf(record->moveVariations, i))) std::abort();
  }

  const PdnGameStatus status = ReadWholePdnGame(*whole, text, nullptr);
  switch (status) {
    case PdnGameStatus::kRead:
      if (!legal || !(whole->startPosition == record->startPosition) ||
          whole->currentPly != record->currentPly)
        std::abort();
      for (int i = 0; i < record->currentPly; ++i)
        if (whole->moves[i] != record->moves[i] || whole->moveEvals[i] != record->moveEvals[i] ||
            NoteOf(whole->moveVariations, i) != NoteOf(record->moveVariations, i))
          std::abort();
      break;
    case PdnGameStatus::kIllegalMove:
      if (legal) std::abort();
      break;
    case PdnGameStatus::kTooLong:
      if (whole->currentPly != kMaxGameMoves) std::abort();
      break;
    case PdnGameStatus::kNulByte:
      if (text.find('\0') == std::string_view::npos) std::abort();
      break;
    case PdnGameStatus::kImpossiblePosition:
      if (text.find("[FEN \"") == std::string_view::npos) std::abort();
      break;
  }
  // Every stop short of the end is described with its line.
  if (status != PdnGameStatus::kRead) {
    std::size_t stop = 0;
    std::string problem;
    ReadWholePdnGame(*whole, text, nullptr, stop, &problem);
    if (stop > text.size() || !DescribePdnStop(status, *whole, text, stop, problem).starts_with("line ")) std::abort();
    if ((status == PdnGameStatus::kImpossiblePosition) == problem.empty()) std::abort();
  }

  // The transcript of what was read reads back to the same start, moves, comments, variations
  // and tags.
  if (!ReadPdnGame(*again, WriteTranscript(*record), nullptr)) std::abort();
  if (!(again->startPosition == record->startPosition) || again->currentPly != record->currentPly)
    std::abort();
  for (int i = 0; i < record->currentPly; ++i)
    if (again->moves[i] != record->moves[i] ||
        NoteOf(again->moveComments, i) != NoteOf(record->moveComments, i) ||
        NoteOf(again->moveVariations, i) != NoteOf(record->moveVariations, i))
      std::abort();
  // An empty Event is written as the program's own name.
  if ((!record->tags.event.empty() && again->tags.event != WrittenTag(record->tags.event)) ||
      again->tags.date != WrittenTag(record->tags.date) ||
      again->tags.black != WrittenTag(record->tags.black) ||
      again->tags.white != WrittenTag(record->tags.white))
    std::abort();
  return 0;
}
