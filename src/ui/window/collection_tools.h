#pragma once
// The game collections of the window and what it shows of them: the Collections menu (open a
// collection, the opening explorer, search the position, the collections open), the opening of a
// collection in a background job with a progress bar, a window per collection, and the opening
// explorer beside the move list. The collections stay open until closed or the program ends;
// closing a collection's window only hides it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "board/move.h"
#include "collections/collection.h"
#include "ui/panels/opening_explorer.h"
#include "ui/window/collection_window.h"

class QAction;
class QMenu;
class QWidget;

namespace korvel {

struct Engine;
class BackgroundJob;
class CheckersWindow;
class GameController;

class CollectionTools : public QObject {
  Q_OBJECT
 public:
  CollectionTools(CheckersWindow& window, GameController& controller, Engine& engine);
  ~CollectionTools() override;

  // Collections > Open Collection...: the file dialog, then OpenCollectionFrom.
  void OpenCollection();
  // Opens the collection at `path` in a background job; its window shows when it is open. A file
  // already open is opened again (its index is read back when the file has not changed).
  void OpenCollectionFrom(const QString& path);
  // Shows or hides the explorer beside the move list; the window grows or shrinks by its width.
  void ShowExplorer(bool shown);
  // Collections > Search Position: every collection's window listing the games that reach the
  // position on the board.
  void SearchPosition();
  // Collections > Close Collections: every collection and its window goes.
  void CloseCollections();

  OpeningExplorer* explorer() const { return explorer_; }
  // The menu's commands: Open Collection, Opening Explorer (checkable), Search Position.
  QAction* openAction() const { return openAction_; }
  QAction* explorerAction() const { return explorerAction_; }
  QAction* searchAction() const { return searchAction_; }
  std::size_t CollectionCount() const { return open_.size(); }
  std::shared_ptr<const Collection> CollectionAt(std::size_t i) const { return open_[i].collection; }
  CollectionWindow* WindowAt(std::size_t i) const { return open_[i].window; }
  BackgroundJob* openJob() const { return job_; }

  // Where the indexes are kept: empty for the user's data folder (tests give their own).
  std::string indexFolder;
  // The file dialog of Open Collection: a path, or empty when the user cancelled. Tests set their
  // own, so that nothing waits for a choice.
  std::function<QString(QWidget* parent)> chooseFile;

 Q_SIGNALS:
  // A collection opened (or failed to: `opened` false), after the job's dialog went.
  void collectionOpened(bool opened, const QString& message);

 private:
  struct Open {
    std::shared_ptr<const Collection> collection;
    QPointer<CollectionWindow> window;
    QAction* action = nullptr;
  };

  void Add(std::shared_ptr<const Collection> collection);
  void PutOnBoard(const Collection& collection, std::uint32_t game, int ply);
  void PlayExplorerMove(Move move);
  void FollowCollections();

  CheckersWindow& window_;
  GameController& controller_;
  Engine& engine_;
  QMenu* menu_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* explorerAction_ = nullptr;
  QAction* searchAction_ = nullptr;
  QAction* closeAction_ = nullptr;
  QAction* listSeparator_ = nullptr;
  QPointer<OpeningExplorer> explorer_;  // in the window's layout, which may go first
  QPointer<BackgroundJob> job_;
  std::vector<Open> open_;
};

}  // namespace korvel
