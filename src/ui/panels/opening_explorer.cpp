/*
 * Shows what is known about the controller's position: the ballot the game follows, the book's
 * moves and the moves played in the open collections. Follow refreshes all three; SetBook and
 * SetCollections call it themselves, but after a change of the game someone else must. Each row
 * stores its move, and a click sends that move out as moveChosen without playing it here. The book
 * is a borrowed pointer that must stay valid while it is set, whereas the collections are shared
 * and kept alive.
 */
#include "ui/panels/opening_explorer.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "collections/ballots.h"
#include "collections/explorer.h"
#include "game_records/pdn_move_text.h"
#include "ui/game/game_controller.h"
#include "ui/panels/panel_title.h"

namespace korvel {
namespace {

// The role under which a row keeps its move, in column 0.
constexpr int kMoveRole = Qt::UserRole;

QTreeWidget* ChoiceList(const char* name, const QStringList& headers, QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setAccessibleName(name);
  list->setRootIsDecorated(false);
  list->setHeaderLabels(headers);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFocusPolicy(Qt::NoFocus);  // the arrow keys belong to the board window
  list->header()->setStretchLastSection(true);
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Lets the tree measure one row for all of them, which holds because the rows are single lines
  // of text in one font.
  list->setUniformRowHeights(true);
  return list;
}

QString Signed(int value) { return value > 0 ? QString("+%1").arg(value) : QString::number(value); }

}  // namespace

OpeningExplorer::OpeningExplorer(GameController& controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      ballot_(new QLabel(this)),
      bookCaption_(new QLabel("Book", this)),
      book_(ChoiceList("ExplorerBook", {"Move", "Value"}, this)),
      gamesCaption_(new QLabel(this)),
      games_(ChoiceList("ExplorerGames", {"Move", "Games", "Score", "+ = -"}, this)) {
  setObjectName("OpeningExplorer");
  setAccessibleName("Opening explorer");
  // Beside the move column, as wide as its longest row: a move of a multiple jump, a count in the
  // hundred thousands, a score and the wins, draws and losses.
  setFixedWidth(300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 8, 8, 8);
  layout->setSpacing(4);
  QLabel* title = PanelTitle("Opening explorer", "ExplorerTitle", this);
  ballot_->setObjectName("ExplorerBallot");
  ballot_->setWordWrap(true);
  gamesCaption_->setObjectName("ExplorerGamesCaption");
  gamesCaption_->setWordWrap(true);
  bookCaption_->setObjectName("ExplorerBookCaption");
  bookCaption_->setWordWrap(true);
  // Light text on the board's dark background, as the move column has it.
  QPalette light = palette();
  light.setColor(QPalette::WindowText, QColor(235, 235, 235));
  for (QLabel* label : {title, ballot_, bookCaption_, gamesCaption_}) {
    label->setTextFormat(Qt::PlainText);
    label->setPalette(light);
  }
  layout->addWidget(title);
  layout->addWidget(ballot_);
  layout->addWidget(bookCaption_);
  layout->addWidget(book_, 1);
  layout->addWidget(gamesCaption_);
  // Against the book's stretch of 1, the games get about three quarters of the height the two
  // lists share: 300 of 400 pixels.
  layout->addWidget(games_, 3);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(64, 64, 64));
  setPalette(dark);
  setAutoFillBackground(true);
  for (QTreeWidget* list : {book_, games_})
    connect(list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
      // Read from column 0 whichever column was clicked, and copied out before the signal: a
      // receiver that calls Follow clears the list and deletes this item.
      const Move move = item->data(0, kMoveRole).toUInt();
      if (move != kNoMove) Q_EMIT moveChosen(move);
    });
  Follow();
}

// Null is accepted, and the caption then says that the book is not loaded.
void OpeningExplorer::SetBook(const OpeningBook* book) {
  bookData_ = book;
  Follow();
}

void OpeningExplorer::SetCollections(std::vector<std::shared_ptr<const Collection>> collections) {
  collections_ = std::move(collections);
  Follow();
}

// Setup mode is tested first, so no ballot is looked up while a position is being set up. The two
// lists are filled in that mode too, from the board as it stands.
void OpeningExplorer::Follow() {
  if (controller_.SetupMode()) {
    ballot_->setText("Setting up a position.");
  } else if (const Ballot* ballot = BallotOfGame(BuiltinBallotDeck(), controller_.game())) {
    ballot_->setText(QString("Ballot %1%2: %3")
                         .arg(ballot->number)
                         .arg(ballot->barred ? " (barred)" : "")
                         .arg(QString::fromStdString(ballot->text)));
  } else {
    ballot_->setText("The game follows no three-move ballot.");
  }
  FillBook();
  FillGames();
}

void OpeningExplorer::FillBook() {
  book_->clear();
  if (!bookData_) {
    bookCaption_->setText("Book: not loaded yet");
    return;
  }
  // An empty result means a loaded book without a move for this position, which the caption tells
  // apart from a book not loaded.
  const std::vector<BookChoice> choices = BookChoices(*bookData_, controller_.board());
  bookCaption_->setText(choices.empty() ? "Book: no move here" : "Book (value for the side to move)");
  for (const BookChoice& choice : choices) {
    // Creating the item with the tree as parent appends it and gives it to the tree, so the rows
    // keep the order of the choices and clear() deletes them.
    auto* item =
        new QTreeWidgetItem(book_, {QString::fromStdString(PdnMoveText(choice.move)), Signed(choice.value)});
    item->setData(0, kMoveRole, choice.move);
  }
}

void OpeningExplorer::FillGames() {
  games_->clear();
  if (collections_.empty()) {
    gamesCaption_->setText("Games: no collection open (Collections > Open Collection...)");
    return;
  }
  std::vector<const Collection*> open;
  // Plain pointers for the length of the call; collections_ holds the owners meanwhile.
  for (const auto& collection : collections_) open.push_back(collection.get());
  const PlayedHere here = MovesPlayedFrom(open, controller_.board());
  QString caption = QString("Games: %1 reach this position").arg(here.games);
  // Replaces the whole caption, so it must come before the count of ended games is added. 12 games
  // with 3 ended give "Games: 12 reach this position, 3 ended here".
  if (here.games == 1) caption = "Games: 1 reaches this position";
  if (here.endedHere > 0) caption += QString(", %1 ended here").arg(here.endedHere);
  gamesCaption_->setText(caption);
  for (const PlayedMove& played : here.moves) {
    const double score = played.Score();
    // A negative score stands for none and shows a dash. Otherwise the fraction becomes a whole
    // percentage, halves rounded up: 0.625 gives 62.5 and so "63%".
    const QString scoreText = score < 0 ? QString("-") : QString("%1%").arg(std::lround(score * 100));
    auto* item = new QTreeWidgetItem(
        games_, {QString::fromStdString(PdnMoveText(played.move)), QString::number(played.games), scoreText,
                 QString("+%1 =%2 -%3").arg(played.wins).arg(played.draws).arg(played.losses)});
    item->setData(0, kMoveRole, played.move);
    item->setTextAlignment(1, Qt::AlignRight);
    item->setTextAlignment(2, Qt::AlignRight);
    // The tool tip is on the move's column alone, though a click anywhere in the row has the same
    // effect.
    item->setToolTip(0, "Click to play " + item->text(0));
  }
}

}  // namespace korvel
