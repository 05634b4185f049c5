/*
 * Lists a collection's games through a model that filters them by the fields and, when asked, by
 * the position on the board. Every change of a field, a box or the board ends in ApplyFilter,
 * which reads all the fields afresh, hands the filter and the hits to the model and rewrites the
 * count line. Typing gets there through a timer, the other changes directly. Opening a row only
 * emits gameChosen; the receiver puts the game on the board.
 */
#include "ui/window/collection_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "collections/position_search.h"
#include "ui/game/game_controller.h"
#include "ui/window/collection_games_model.h"

namespace korvel {
namespace {

// The filter waits this long after the last key: a free text is looked for through the whole
// collection, which should not run at every letter.
constexpr int kTypingPauseMs = 250;

// The hint is also the accessible name, since the field has no label beside it and its placeholder
// goes once text is typed.
QLineEdit* Field(QWidget* parent, const char* name, const QString& hint) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setAccessibleName(hint);
  field->setPlaceholderText(hint);
  field->setClearButtonEnabled(true);
  return field;
}

// Groups the digits the English way whatever the system's locale: 12345 becomes "12,345".
QString Count(std::size_t n) { return QLocale(QLocale::English).toString(static_cast<qulonglong>(n)); }

}  // namespace

// The model is built from collection_, not from the parameter, which has been moved from by then;
// collection_ must therefore stay declared before model_.
CollectionWindow::CollectionWindow(std::shared_ptr<const Collection> collection, GameController& controller,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      collection_(std::move(collection)),
      controller_(controller),
      model_(new CollectionGamesModel(collection_, this)),
      player_(Field(this, "collectionPlayer", "Player")),
      event_(Field(this, "collectionEvent", "Event")),
      date_(Field(this, "collectionDate", "Date")),
      text_(Field(this, "collectionText", "Any text of the game")),
      result_(new QComboBox(this)),
      position_(new QCheckBox("Only games that reach the board's position", this)),
      reversed_(new QCheckBox("also with the colours reversed", this)),
      table_(new QTableView(this)),
      count_(new QLabel(this)),
      open_(new QPushButton("Open on Board", this)),
      typing_(new QTimer(this)) {
  setObjectName("CollectionWindow");
  setWindowTitle(QString::fromStdString(collection_->name) + " - Korvel Checkers");
  result_->setObjectName("collectionResult");
  result_->setAccessibleName("Result");
  // The order is tied to kChoices in FilterOfFields, which turns the index of an entry into a
  // ResultChoice; change both together.
  result_->addItems({"Any result", "Red won (1-0)", "White won (0-1)", "Draw (1/2-1/2)", "No result (*)",
                     "Refused by the reader"});
  position_->setObjectName("collectionPosition");
  reversed_->setObjectName("collectionReversed");
  reversed_->setEnabled(false);
  count_->setObjectName("collectionCount");
  open_->setObjectName("collectionOpen");

  auto* filters = new QGridLayout;
  filters->addWidget(player_, 0, 0);
  filters->addWidget(event_, 0, 1);
  filters->addWidget(date_, 0, 2);
  filters->addWidget(result_, 0, 3);
  filters->addWidget(text_, 1, 0, 1, 2);
  auto* search = new QHBoxLayout;
  search->addWidget(position_);
  search->addWidget(reversed_);
  search->addStretch(1);
  filters->addLayout(search, 1, 2, 1, 2);

  table_->setObjectName("collectionTable");
  table_->setAccessibleName("Games");
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Turning sorting on sorts at once by the header's current column, so the wanted first order is
  // set after it.
  table_->setSortingEnabled(true);
  table_->sortByColumn(CollectionGamesModel::kNumber, Qt::AscendingOrder);
  table_->verticalHeader()->hide();
  // A row per game, all of one height: a list of a hundred thousand games scrolls without
  // measuring them.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  const int digit = table_->fontMetrics().horizontalAdvance('0');
  // Widths in digits, one for each column before kNote: a new column there needs an entry here, or
  // the loop reads past the array. With a digit 8 pixels wide, the first column gets 7 * 8 = 56.
  const int widths[] = {7, 18, 18, 8, 24, 11, 6, 14};
  for (int column = 0; column < CollectionGamesModel::kNote; ++column)
    table_->setColumnWidth(column, widths[column] * digit);
  // The column of the move played next has a meaning only during a position search; ApplyFilter
  // shows and hides it.
  table_->setColumnHidden(CollectionGamesModel::kNext, true);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(count_, 1);
  bottom->addWidget(open_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(table_, 1);
  layout->addLayout(bottom);
  resize(960, 560);

  // Each key starts the pause again: keys at 0, 100 and 200 ms lead to one run, at about 450 ms.
  typing_->setSingleShot(true);
  typing_->setInterval(kTypingPauseMs);
  connect(typing_, &QTimer::timeout, this, &CollectionWindow::ApplyFilter);
  for (QLineEdit* field : {player_, event_, date_, text_})
    connect(field, &QLineEdit::textChanged, typing_, qOverload<>(&QTimer::start));
  connect(result_, &QComboBox::currentIndexChanged, this, &CollectionWindow::ApplyFilter);
  connect(position_, &QCheckBox::toggled, this, [this](bool on) {
    // The reversed box keeps its tick while disabled, so switching the search on again brings the
    // earlier choice back.
    reversed_->setEnabled(on);
    ApplyFilter();
  });
  connect(reversed_, &QCheckBox::toggled, this, &CollectionWindow::ApplyFilter);
  connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) { OpenRow(index.row()); });
  connect(open_, &QPushButton::clicked, this, [this] {
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (!selected.isEmpty()) OpenRow(selected.first().row());
  });
  // The search follows the board: each position shown lists the games that reach it.
  connect(&controller_, &GameController::PositionChanged, this, &CollectionWindow::FollowBoard);
  // The first filling of the table and the count line; it comes last because it reads all the
  // widgets set up above.
  ApplyFilter();
}

// Spaces around a text are dropped, so a field holding nothing but spaces filters like an empty
// one.
GameFilter CollectionWindow::FilterOfFields() const {
  GameFilter filter;
  filter.player = player_->text().trimmed().toStdString();
  filter.event = event_->text().trimmed().toStdString();
  filter.date = date_->text().trimmed().toStdString();
  filter.text = text_->text().trimmed().toStdString();
  static const ResultChoice kChoices[] = {ResultChoice::kAny,       ResultChoice::kBlackWins,
                                          ResultChoice::kWhiteWins, ResultChoice::kDraw,
                                          ResultChoice::kNoResult,  ResultChoice::kRefused};
  // A combo box without a current entry gives -1, which the clamp turns into 0, kAny. Entry 1,
  // "Red won (1-0)", gives kBlackWins.
  filter.result = kChoices[std::clamp(result_->currentIndex(), 0, 5)];
  return filter;
}

void CollectionWindow::ApplyFilter() {
  // This run already takes in the typed text, so a run still waiting for the pause would only
  // repeat it.
  typing_->stop();
  const GameFilter filter = FilterOfFields();
  const bool searching = position_->isChecked();
  std::vector<PositionHit> hits;
  if (searching) hits = FindPosition(*collection_, controller_.board(), reversed_->isChecked());
  // A null pointer means no search, while an empty list means a search that found nothing. The
  // list is local to this call, so the pointer mustn't be kept.
  model_->Show(filter, searching ? &hits : nullptr);
  table_->setColumnHidden(CollectionGamesModel::kNext, !searching);
  const std::size_t total = collection_->games.size();
  // Read after Show, so that it counts the rows of the new filter.
  const std::size_t shown = static_cast<std::size_t>(model_->rowCount());
  QString text;
  if (searching) {
    text = QString("%1 of %2 games reach the board's position").arg(Count(shown)).arg(Count(total));
    if (!filter.LetsAllThrough()) text += " and pass the filter";
  } else {
    text = filter.LetsAllThrough()
               ? QString("%1 games").arg(Count(total))
               : QString("%1 of %2 games pass the filter").arg(Count(shown)).arg(Count(total));
  }
  // Counts the refused games of the whole collection, not of the rows shown. With 3 of 1200 games
  // found, the line may read "3 of 1,200 games reach the board's position; 2 refused by the reader
  // ...".
  if (collection_->refusedCount > 0)
    text +=
        QString("; %1 refused by the reader (in red, with the reason)").arg(Count(collection_->refusedCount));
  text += ".";
  count_->setText(text);
}

void CollectionWindow::FollowBoard() {
  // Without the search the list doesn't depend on the board, so moves cost nothing here.
  if (position_->isChecked()) ApplyFilter();
}

void CollectionWindow::OpenRow(int row) {
  // Also catches the -1 that an invalid model index gives as its row.
  if (row < 0 || row >= model_->rowCount()) return;
  // Sorting and filtering move the rows, so the model translates the row into the game's index. A
  // row without a hit sends -1 for the ply, which PutOnBoard takes as no particular position.
  const PositionHit* hit = model_->HitOfRow(row);
  Q_EMIT gameChosen(model_->GameOfRow(row), hit ? hit->ply : -1);
}

}  // namespace korvel
