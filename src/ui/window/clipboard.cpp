// Positions (FEN) and games (PDN transcripts) through the system clipboard as plain text.
#include <QApplication>
#include <QClipboard>
#include <cstdlib>
#include <memory>

#include "board/fen.h"
#include "game_records/pdn_reader.h"
#include "game_records/transcript.h"
#include "ui/window/checkers_window.h"

namespace korvel {

namespace {

// Both pastes read the whole text: a cut text could read as a shorter game or another position.
constexpr int kClipboardTextLimit = static_cast<int>(kMaxGameTextBytes);

constexpr const char* kTooManyMovesText =
    "That game is longer than 2047 moves, more than a game can hold, so it can't be pasted.";

std::string ImpossiblePositionMessage(const std::string& problem) {
  return "That game's FEN tag holds no possible position (" + problem + "), so it can't be pasted.";
}

}  // namespace

void CheckersWindow::PutClipboardText(const std::string& text) {
  ShowMessageText(QString::fromStdString(text));
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) {
    ShowMessageText("Cannot Open Clipboard");
    return;
  }
  clipboard->setText(QString::fromStdString(text));
}

bool CheckersWindow::GetClipboardText(int maxLength, std::string& text) {
  QClipboard* clipboard = QApplication::clipboard();
  const QString content = clipboard ? clipboard->text() : QString();
  if (content.isEmpty()) {
    ShowMessageText("No Clipboard Data");
    return false;
  }
  text = content.toStdString();
  if (static_cast<qsizetype>(text.size()) > maxLength) {
    ShowMessageText(QString("The clipboard holds %1 characters, more than a game can be (%2 at most), so it "
                            "can't be pasted.")
                        .arg(text.size())
                        .arg(maxLength));
    return false;
  }
  return true;
}

void CheckersWindow::CopyPosition() { PutClipboardText(WriteFen(controller_->board())); }

void CheckersWindow::CopyTranscript() { PutClipboardText(WriteTranscript(controller_->game())); }

void CheckersWindow::PastePosition() {
  std::string text;
  if (!GetClipboardText(kClipboardTextLimit, text)) return;
  Board position{};
  std::string problem;
  if (!ReadFen(text, position, &problem)) {
    // Never the text itself: it may be anything, binary bytes included.
    ShowMessageText(BeginsLikeFen(text) ? QString::fromStdString("Not a position: " + problem) : "Not a position");
    return;
  }
  view_->ClearSelection();
  view_->EndBanner();
  controller_->NewGame(position);
  UpdateStatus(text);
}

void CheckersWindow::LoadGameText(const std::string& text) {
  // A game longer than the record would lose its end without a word: refuse it whole.
  auto scratch = std::make_unique<GameRecord>();
  std::size_t stop = 0;
  std::string problem;
  const PdnGameStatus status = ReadWholePdnGame(*scratch, text, nullptr, stop, &problem);
  if (status == PdnGameStatus::kTooLong) {
    ShowMessageText(kTooManyMovesText);
    return;
  }
  if (status == PdnGameStatus::kImpossiblePosition) {
    ShowMessageText(QString::fromStdString(ImpossiblePositionMessage(problem)));
    return;
  }
  // The reader keeps the moves before an illegal one; the game's own start position (a FEN tag)
  // replaces the standard one.
  auto record = std::make_unique<GameRecord>();
  ResetGame(*record);
  ReadPdnGame(*record, text, nullptr);
  record->currentPly = kGameSlots;
  view_->ClearSelection();
  view_->EndBanner();
  controller_->LoadGame(*record);
  UpdateStatus(text);
}

void CheckersWindow::PasteTranscript() {
  std::string text;
  if (!GetClipboardText(kClipboardTextLimit, text)) return;
  LoadGameText(text);
}

std::string PasteFailureMessage(const std::string& text, bool readOk, const GameRecord& scratch) {
  const std::size_t tag = text.find("[GameType \"");
  if (tag != std::string::npos) {
    const long type = std::atol(text.c_str() + tag + 11);
    if (type != 21) {
      std::string message = "That game is [GameType \"" + std::to_string(type) + "\"]";
      if (type == 20) message += " (international draughts, 10x10)";
      return message + " : Korvel plays 8x8 checkers (GameType 21), so it can't be pasted.";
    }
  }
  if (readOk) return "The clipboard doesn't have a position or a game to paste.";
  const int p = scratch.currentPly + (scratch.startPosition.sideToMove == kWhite ? 1 : 0);
  return "Move " + std::to_string(p / 2 + 1) + " (" + (p % 2 == 0 ? "Black's" : "White's") +
         ") of that game isn't legal, so it can't be pasted.";
}

void CheckersWindow::PasteGame() {
  std::string text;
  if (!GetClipboardText(kClipboardTextLimit, text)) return;
  // Position text goes to the position paste, which says what is wrong with it if anything is.
  if (BeginsLikeFen(text)) {
    PastePosition();
    return;
  }
  auto scratch = std::make_unique<GameRecord>();
  std::size_t stop = 0;
  std::string problem;
  if (ReadWholePdnGame(*scratch, text, nullptr, stop, &problem) == PdnGameStatus::kImpossiblePosition) {
    ShowMessageText(QString::fromStdString(ImpossiblePositionMessage(problem)));
    return;
  }
  const bool ok = ReadPdnGame(*scratch, text, nullptr);
  if (ok && (scratch->moves[0] != kNoMove || text.find("[FEN") != std::string::npos)) {
    LoadGameText(text);
    return;
  }
  // Nothing changes; one message says why.
  ShowMessageText(QString::fromStdString(PasteFailureMessage(text, ok, *scratch)));
}

}  // namespace korvel
