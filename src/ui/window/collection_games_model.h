#pragma once
// The games of a collection as the collection window's table shows them: a row per listed game
// (number, players, result, event, date, moves, the move played next when the list holds the
// games that reach a position, and why the reader refused a game), in the order the filter and
// the sort leave them.
#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "collections/collection.h"
#include "collections/game_filter.h"
#include "collections/position_search.h"

namespace korvel {

class CollectionGamesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kNumber, kBlack, kWhite, kResult, kEvent, kDate, kMoves, kNext, kNote, kColumnCount };

  explicit CollectionGamesModel(std::shared_ptr<const Collection> collection, QObject* parent = nullptr);

  // Lists the games that pass `filter`: all of them, or with `hits` those that reach a position,
  // each with the move it played there.
  void Show(const GameFilter& filter, const std::vector<PositionHit>* hits);

  std::uint32_t GameOfRow(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  // The hit of the row's game when the list holds a search's games, else null.
  const PositionHit* HitOfRow(int row) const;
  bool Searching() const { return searching_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  void Sort();

  std::shared_ptr<const Collection> collection_;
  std::vector<std::uint32_t> rows_;
  std::vector<int> hitOfGame_;  // per game: its hit's place in hits_, or -1
  std::vector<PositionHit> hits_;
  bool searching_ = false;
  int sortColumn_ = kNumber;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace korvel
