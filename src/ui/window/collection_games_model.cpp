/*
 * Feeds a Qt table view from a shared read-only collection without copying its games. The row list
 * holds game indexes, so filtering and sorting rearrange numbers and each cell is looked up in the
 * collection when the view asks. Show rebuilds that list, from the whole collection or from
 * position hits, then applies the remembered sort; a header click only re-sorts it. Both work
 * inside a model reset, so row numbers held from before no longer name the same games.
 */
#include "ui/window/collection_games_model.h"

#include <QBrush>
#include <QColor>

#include "game_records/pdn_move_text.h"

namespace korvel {
namespace {

QString ResultShown(const std::optional<GameResult>& result) {
  return result ? QString::fromLatin1(ResultText(*result)) : QString("*");
}

// The next-move and note columns have no key of their own and fall back to the game number.
GameColumn SortKey(int column) {
  switch (column) {
    case CollectionGamesModel::kBlack:
      return GameColumn::kBlack;
    case CollectionGamesModel::kWhite:
      return GameColumn::kWhite;
    case CollectionGamesModel::kResult:
      return GameColumn::kResult;
    case CollectionGamesModel::kEvent:
      return GameColumn::kEvent;
    case CollectionGamesModel::kDate:
      return GameColumn::kDate;
    case CollectionGamesModel::kMoves:
      return GameColumn::kMoves;
    default:
      return GameColumn::kNumber;
  }
}

}  // namespace

// rows_ is filled through collection_, not the parameter, which has been moved from by then; this
// relies on collection_ being declared before rows_.
CollectionGamesModel::CollectionGamesModel(std::shared_ptr<const Collection> collection, QObject* parent)
    : QAbstractTableModel(parent), collection_(std::move(collection)), rows_(AllGames(*collection_)) {
  setObjectName("collectionGames");
}

void CollectionGamesModel::Show(const GameFilter& filter, const std::vector<PositionHit>* hits) {
  beginResetModel();
  searching_ = hits != nullptr;
  // Sized by the whole collection, since it is indexed by game and not by row; every hit's game
  // must be below that size.
  hitOfGame_.assign(collection_->games.size(), -1);
  hits_.clear();
  std::vector<std::uint32_t> among;
  if (hits) {
    hits_ = *hits;
    // The first hit of a game wins: hits on games 5, 5, 7 give hitOfGame_[5] = 0 and hitOfGame_[7]
    // = 2, and list 5 and 7.
    for (std::size_t h = 0; h < hits_.size(); ++h) {
      // A game found both as is and with the colours reversed is listed once, as is.
      if (hitOfGame_[hits_[h].game] >= 0) continue;
      hitOfGame_[hits_[h].game] = static_cast<int>(h);
      among.push_back(hits_[h].game);
    }
  } else {
    among = AllGames(*collection_);
  }
  rows_ = FilterGames(*collection_, among, filter);
  Sort();
  endResetModel();
}

// The pointer leads into the model's own copy of the hits, so it holds only until the next Show.
// The range check comes first because GameOfRow does none.
const PositionHit* CollectionGamesModel::HitOfRow(int row) const {
  if (!searching_ || row < 0 || row >= rowCount()) return nullptr;
  const int hit = hitOfGame_[GameOfRow(row)];
  return hit < 0 ? nullptr : &hits_[static_cast<std::size_t>(hit)];
}

int CollectionGamesModel::rowCount(const QModelIndex& parent) const {
  // A flat table: cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CollectionGamesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant CollectionGamesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::uint32_t g = GameOfRow(index.row());
  const CollectionGame& game = collection_->games[g];
  if (role == Qt::ForegroundRole && game.Refused()) return QBrush(QColor(150, 40, 40));
  if (role == Qt::ToolTipRole && game.Refused())
    return "The reader refused this game: " + QString::fromStdString(game.reading.refusal);
  if (role == Qt::TextAlignmentRole && (index.column() == kNumber || index.column() == kMoves))
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  // Past this point only display text is left; an empty QVariant leaves other roles to the view's
  // defaults.
  if (role != Qt::DisplayRole) return {};
  const GameTags& tags = game.entry.tags;
  switch (index.column()) {
    case kNumber:
      return game.entry.number;
    case kBlack:
      return QString::fromStdString(tags.black);
    case kWhite:
      return QString::fromStdString(tags.white);
    case kResult:
      return ResultShown(game.entry.result);
    case kEvent:
      return QString::fromStdString(tags.event);
    case kDate:
      return QString::fromStdString(tags.date);
    case kMoves:
      return static_cast<int>(game.reading.plies);
    case kNext: {
      const PositionHit* hit = HitOfRow(index.row());
      if (!hit) return {};
      const QString move =
          hit->next == kNoMove ? QString("(end)") : QString::fromStdString(PdnMoveText(hit->next));
      return hit->reversed ? move + " (reversed)" : move;
    }
    case kNote:
      return game.Refused() ? "refused: " + QString::fromStdString(game.reading.refusal) : QString();
    default:
      return {};
  }
}

QVariant CollectionGamesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // The order must match the Column enum, which indexes it.
  static const char* const kNames[kColumnCount] = {"#",    "Red",   "White",     "Result", "Event",
                                                   "Date", "Plies", "Next move", "Note"};
  return section >= 0 && section < kColumnCount ? QString(kNames[section]) : QVariant();
}

void CollectionGamesModel::sort(int column, Qt::SortOrder order) {
  beginResetModel();
  // Remembered so that the next Show keeps the chosen order.
  sortColumn_ = column;
  sortOrder_ = order;
  Sort();
  endResetModel();
}

// Reorders rows_ in place and signals nothing, so callers must hold a model reset open around it.
void CollectionGamesModel::Sort() {
  SortGames(*collection_, rows_, SortKey(sortColumn_), sortOrder_ == Qt::DescendingOrder);
}

}  // namespace korvel
