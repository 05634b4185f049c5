/*
 * Asks the user to pick one game from a list and returns its index. The table is filled once, in
 * the order of the list, and is not sortable, so the row selected is itself the index. ChooseGame
 * runs the dialog and turns a cancel into -1, the same value ChosenRow gives when no row is
 * selected.
 */
#include "ui/window/game_chooser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace korvel {
namespace {

// The header labels in the constructor follow this order; kColumns, at the end, is the number of
// columns.
enum Column { kNumberColumn, kBlackColumn, kWhiteColumn, kResultColumn, kEventColumn, kColumns };

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* item = new QTableWidgetItem(text);
  // Leaves out the editable flag; the table takes over the item in setItem.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setTextAlignment(alignment);
  return item;
}

// Used for the players' names; an event that is missing stays blank instead.
QString TagText(const std::string& value) { return value.empty() ? QString("?") : QString::fromStdString(value); }

}  // namespace

GameChooser::GameChooser(QWidget* parent, const QString& fileName, const std::vector<PdnGameEntry>& games)
    : QDialog(parent) {
  setObjectName("GameChooser");
  setWindowTitle("Choose a Game");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QString("%1 holds %2 games. Choose the one to load:").arg(fileName).arg(games.size()), this);
  label->setObjectName("gameChooserText");
  label->setWordWrap(true);
  layout->addWidget(label);

  table_ = new QTableWidget(static_cast<int>(games.size()), kColumns, this);
  table_->setObjectName("gameChooserTable");
  table_->setAccessibleName("Games of the file");
  table_->setHorizontalHeaderLabels({"No.", "Black", "White", "Result", "Event"});
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  // Row and index must stay equal, as ChosenRow hands the row back as the index. The number in the
  // first column is the entry's own and plays no part in that.
  for (int row = 0; row < static_cast<int>(games.size()); ++row) {
    const PdnGameEntry& game = games[static_cast<std::size_t>(row)];
    table_->setItem(row, kNumberColumn, Cell(QString::number(game.number), Qt::AlignRight | Qt::AlignVCenter));
    table_->setItem(row, kBlackColumn, Cell(TagText(game.tags.black)));
    table_->setItem(row, kWhiteColumn, Cell(TagText(game.tags.white)));
    table_->setItem(row, kResultColumn, Cell(game.result ? ResultText(*game.result) : "*", Qt::AlignCenter));
    table_->setItem(row, kEventColumn, Cell(QString::fromStdString(game.tags.event)));
  }
  // Measures the cells, so it has to follow the filling. The limits below then turn a name column
  // of 300 into 260, one of 40 into 90, and a result column of 40 into 60.
  table_->resizeColumnsToContents();
  // Short names get room to read; long names and events are cut, not the dialog stretched past
  // the screen.
  for (int column = kBlackColumn; column < kColumns; ++column)
    table_->setColumnWidth(column, std::clamp(table_->columnWidth(column), column == kResultColumn ? 60 : 90, 260));
  table_->horizontalHeader()->setStretchLastSection(true);
  // A first choice is there at once, so Return can load without a click.
  if (!games.empty()) table_->selectRow(0);
  layout->addWidget(table_);
  // The arrow keys choose a game and Return loads it, without reaching for the mouse.
  table_->setFocus();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("gameChooserButtons");
  // Only the text changes: the button keeps its Ok role and still leads to accepted.
  buttons->button(QDialogButtonBox::Ok)->setText("Load");
  buttons->button(QDialogButtonBox::Ok)->setObjectName("gameChooserLoad");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("gameChooserCancel");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
  // A selection can be taken back, for example with Ctrl and a click; Load is then disabled, so
  // that the dialog isn't accepted through it without a row.
  connect(table_, &QTableWidget::itemSelectionChanged, this,
          [this, buttons] { buttons->button(QDialogButtonBox::Ok)->setEnabled(ChosenRow() >= 0); });

  int width = 0;
  for (int column = 0; column < kColumns; ++column) width += table_->columnWidth(column);
  const int rowHeight = table_->verticalHeader()->defaultSectionSize();
  // The added 60 and 160 leave room around the table. With rows 30 high, 3 games give 90 + 160 =
  // 250, while 20 games give 760, cut to 560, and the table scrolls.
  resize(std::clamp(width + 60, 420, 900), std::clamp(rowHeight * static_cast<int>(games.size()) + 160, 220, 560));
}

int GameChooser::ChosenRow() const {
  // Whole rows are selected, one at a time, so the items all lie in the same row and the first one
  // tells it.
  const QList<QTableWidgetItem*> selected = table_->selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->row();
}

int ChooseGame(QWidget* parent, const QString& fileName, const std::vector<PdnGameEntry>& games) {
  // The dialog lives on the stack and outlasts exec, so its selection can still be read after it
  // has closed.
  GameChooser chooser(parent, fileName, games);
  return chooser.exec() == QDialog::Accepted ? chooser.ChosenRow() : -1;
}

}  // namespace korvel
