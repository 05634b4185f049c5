#pragma once
// The move field of the panel: a move typed by its squares ("11-15", "15x22x29") and Enter plays
// it, with the messages a refused click gives. Game > Type a Move (Ctrl+M) puts the keys into it,
// Escape gives them back to the board. Keys typed into it are its own: the board's single-letter
// commands act only while the board has the keys.
#include <QLineEdit>

namespace korvel {

class MoveField : public QLineEdit {
  Q_OBJECT
 public:
  explicit MoveField(QWidget* parent = nullptr);

 Q_SIGNALS:
  // Enter with `text` in the field.
  void MoveTyped(const QString& text);
  // Escape: the keys go back to the board.
  void Left();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace korvel
