#pragma once
// "Load Game" of a file with several games: the list of its games (number, Black, White, Result,
// Event) to choose one from.
#include <QDialog>
#include <vector>

#include "game_records/game_list.h"

class QTableWidget;

namespace korvel {

class GameChooser : public QDialog {
  Q_OBJECT
 public:
  GameChooser(QWidget* parent, const QString& fileName, const std::vector<PdnGameEntry>& games);
  QTableWidget* table() const { return table_; }
  // The row chosen (the file's game index), or -1 when none is selected.
  int ChosenRow() const;

 private:
  QTableWidget* table_;
};

// Shows the chooser and waits: the chosen game's index, or -1 when the user cancelled.
int ChooseGame(QWidget* parent, const QString& fileName, const std::vector<PdnGameEntry>& games);

}  // namespace korvel
