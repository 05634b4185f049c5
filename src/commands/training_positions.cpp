/*
 * Replays PDN games and collects labelled training positions from them. ReadTrainingPositions
 * loads each file, splits it into games and parses them one after another into a single reused
 * record. A game that reads well goes to CollectGame, which plays its moves on a board and appends
 * the positions that pass its filters, labelled with the result or with BlendedLabel's mix of
 * result and evaluation.
 */
#include "commands/training_positions.h"

#include <cmath>
#include <memory>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "game_records/text_file.h"

namespace korvel {
namespace {

constexpr int kFewestPiecesCollected = 5;

// Single precision throughout, with one fused multiply-add at the end, so that the labels are
// the same bits on every machine that follows IEEE 754.
float BlendedLabel(float result, std::int16_t eval, const LabelSettings& settings) {
  // With w = 0.5, a Black win and an evaluation of 0 the sigmoid is 0.5, and the label 0.5 * 1 +
  // 0.5 * 0.5 = 0.75.
  const float w = settings.resultWeight;
  const float sigmoid = 1.0f / (1.0f + std::exp(-static_cast<float>(eval) / settings.evalScale));
  return std::fma(w, result, (1.0f - w) * sigmoid);
}

void CollectGame(const GameRecord& record, float result, std::vector<TrainingPosition>& positions,
                 LabelSettings* labelSettings) {
  const bool useEvals = labelSettings && labelSettings->resultWeight < 1.0f;
  Board board = record.startPosition;  // the start position itself is never collected
  for (int i = 0; i < record.currentPly && i < kMaxGameMoves && record.moves[i] != kNoMove; ++i) {
    ApplyMove(board, record.moves[i]);
    const int j = i + 1;  // moves played; moveEvals[j] belongs to the move played from here
    // The move is already on the board here, so skipping a position never puts the replay out of
    // step.
    if (CaptureSources(board, board.sideToMove) != 0) continue;
    if (board.pieceCount[0] + board.pieceCount[1] < kFewestPiecesCollected) continue;
    float label = result;
    // The position after the last move has no next move and keeps the plain result, as does one
    // whose next move carries no evaluation.
    if (useEvals && j < record.currentPly && record.moveEvals[j] != kNoEval) {
      label = BlendedLabel(result, record.moveEvals[j], *labelSettings);
      ++labelSettings->evalCount;
    }
    positions.push_back({board, label});
  }
}

}  // namespace

int ReadTrainingPositions(const std::vector<std::string>& fileNames, std::vector<TrainingPosition>& positions,
                          int* skippedOut, LabelSettings* labelSettings, TrainingReadReport* report) {
  int games = 0;
  SkippedGames skipped;
  auto record = std::make_unique<GameRecord>();
  for (const std::string& name : fileNames) {
    std::string text;
    if (!ReadTextFile(name, text)) {
      if (report) report->unreadableFiles.push_back(name);
      continue;
    }
    for (const std::string& gameText : SplitPdnGames(text)) {
      double result = 0.5;
      const PdnGameStatus status = ReadWholePdnGame(*record, gameText, &result);
      if (status != PdnGameStatus::kRead) {
        skipped.Count(status);
        continue;
      }
      ++games;
      CollectGame(*record, static_cast<float>(result), positions, labelSettings);
    }
  }
  // The skip counts are overwritten, while `positions` and evalCount are added to.
  if (skippedOut) *skippedOut = static_cast<int>(skipped.Total());
  if (report) report->skipped = skipped;
  return games;
}

}  // namespace korvel
