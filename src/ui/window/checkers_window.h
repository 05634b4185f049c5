#pragma once
// The main window: the menu bar, the board view with room beside it, and the panel below; the
// commands of the menus, the panel's buttons and the keys; the status texts; the game files, the
// clipboard formats and the evaluation display. The game itself is the game controller's, the
// drawing the board view's.
#include <QGridLayout>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_records/game_list.h"
#include "game_records/game_record.h"
#include "ui/board/board_images.h"
#include "ui/board/board_view.h"
#include "ui/game/game_controller.h"
#include "ui/panels/status_text.h"
#include "ui/window/window_settings.h"

class QAction;
class QComboBox;
class QMenu;

namespace korvel {

struct Engine;
struct SearchThreadState;
class AnalysisTools;
class BottomPanel;
class CollectionTools;
class CheckMenu;
enum class UnsavedChoice;
class MoveColumn;
class SearchLink;

// The one message that says why the clipboard text could not be pasted as a game.
std::string PasteFailureMessage(const std::string& text, bool readOk, const GameRecord& scratch);

class CheckersWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit CheckersWindow(Engine& engine);
  ~CheckersWindow() override;

  // Builds the window, shows it with the start position and starts the engine beside it. The
  // commands that need the engine stay grey until it is ready.
  bool Create();

  // ---- Parts ----
  GameController& controller() { return *controller_; }
  const GameController& controller() const { return *controller_; }
  BoardView* view() const { return view_; }
  BottomPanel* panel() const { return panel_; }
  CheckMenu* menu() const { return menu_; }
  BoardImages& images() { return images_; }
  // The column right of the board: the turn in words, the move list, and under it whatever is
  // added with AddUnderMoveList (the evaluation graph).
  MoveColumn* moveColumn() const { return column_; }
  // Analyse Game, the evaluation graph under the move list, and Build Database.
  AnalysisTools* analysisTools() const { return analysisTools_; }
  // The Collections menu, the collections open and their windows, the opening explorer.
  CollectionTools* collectionTools() const { return collectionTools_; }
  void AddUnderMoveList(QWidget* widget, int stretch = 0);
  // Room for more: a widget beside the board (right of the move column) or below the panel.
  void AddBeside(QWidget* widget);
  void AddBelow(QWidget* widget);

  // ---- Commands ----
  void OnCommand(int id);
  void OnKey(int key, Qt::KeyboardModifiers modifiers);
  void CopyPosition();
  void CopyTranscript();
  void PastePosition();
  void PasteTranscript();
  void PasteGame();
  void ShowEval(const Board& board);
  void ShowTableEntry();
  void LoadGame();
  // Loads a game of the file at `path` (the chooser picks one when it holds several), asking
  // first when that would drop an unsaved game. False, with a message, when nothing was loaded.
  bool LoadGameFrom(const QString& path);
  // The game files named on the command line: the first is loaded with LoadGameFrom once the
  // engine has started, so that what loading says is the status text left standing.
  void OpenWhenStarted(const QStringList& paths) { startFiles_ = paths; }
  // Shows `record` on the board as a game just loaded (so kept, with nothing unsaved), asking first
  // when that would drop an unsaved game (for `action`, such as "loading another game").
  bool PutGameOnBoard(const GameRecord& record, const QString& action);
  // True when the game was written.
  bool SaveGame();
  // Whether the game on the board has moves that no save or load has kept as they are now.
  bool GameUnsaved() const;
  // True when the game on the board may go: it is saved, or the user saved it or let it go now.
  bool ConfirmDropGame(const QString& action);
  QStringList RecentGames() const;
  // In set-up mode: gives `side` (kBlack or kWhite) the move.
  void SetSetupSideToMove(int side);
  void ChooseLevel();
  // The ply one step back (-1) or forward (+1) from the shown one; against the computer the step
  // goes on to the player's own turn where the game allows (Take Back, Forward).
  int PlayersTurnFrom(int direction) const;
  QString FileFilter() const;
  virtual bool LoadImages();

  // ---- Texts ----
  void ShowMessageText(const QString& text);
  // The status text with the report remembered, or with a new engine text.
  void UpdateStatus();
  void UpdateStatus(const std::string& engineText);
  void UpdateMoveCounter();
  void UpdateMenuMarks();

  // The modal error box; tests replace it so nothing waits for a click.
  static std::function<void(QWidget* parent, const QString& title, const QString& text)> errorBox;
  // The open and save dialogs: a chosen path, or an empty text when the user cancelled. Tests
  // replace it so nothing waits for a choice.
  static std::function<QString(QWidget* parent, bool save, const QString& filter)> fileDialog;
  // The settings kept between runs (window_settings.h): off in the tests, which turn it on with a
  // store of their own; an empty file name means the program's standard store.
  static bool rememberSettings;
  static QString settingsFile;
  // The store's file: settingsFile, or the standard one. Recent games are kept there too.
  static QString SettingsFile();
  // The folder the file dialogs open in: the last one a game was loaded from or saved to.
  QString LastFolder() const { return lastFolder_; }
  void SetLastFolder(const QString& folder);
  // Writes the settings to the store when they differ from what it holds.
  void RememberSettings();
  // Runs the level dialog; false when cancelled. Tests replace it the same way.
  static std::function<bool(QWidget* parent, int& depth, float& seconds, bool& setTime)> levelDialog;
  // The list of a file's games to load one of: the chosen game's index, or -1 when the user
  // cancelled. Tests replace it the same way.
  static std::function<int(QWidget* parent, const QString& fileName, const std::vector<PdnGameEntry>& games)>
      gameChooser;
  // The question before an unsaved game is dropped; tests replace it.
  static std::function<UnsavedChoice(QWidget* parent, const QString& action)> unsavedPrompt;

 protected:
  void PutClipboardText(const std::string& text);
  bool GetClipboardText(int maxLength, std::string& text);
  // Reads `text` as a game into a fresh record and shows its end.
  void LoadGameText(const std::string& text);
  // Reads the store and applies what it holds before the engine starts (window_remember.cpp).
  void RecallSettings();
  WindowSettings CurrentSettings() const;
  // The settings with the window's size and place, as the window closes.
  void RememberSettingsOnClose();
  void OnReport(const SearchReport& report);
  void OnStateChanged();
  void closeEvent(QCloseEvent* event) override;
  // The Game menu's Recent Games, after Save Game.
  void AddRecentGamesMenu();
  void RememberGameFile(const QString& path);
  void ForgetGameFile(const QString& path);
  void FillRecentGamesMenu(const QStringList& paths);
  // Loads the first of the command line's game files (OpenWhenStarted).
  void OpenStartFiles();
  // Edit > Side to Move and the panel's choice of it, shown as the set-up position has it.
  void AddSetupSideControls();
  void FollowSetupSide();
  // The column follows the game; the status file gets the new turn.
  void FollowGame();
  // KORVEL_STATUS_FILE, when set, names a file that always holds the status text and the turn.
  void WriteStatusFile();

  Engine& engine_;
  std::unique_ptr<SearchLink> searches_;  // the engine's one search service, for the game and the jobs
  std::unique_ptr<GameController> controller_;
  BoardImages images_;
  BoardView* view_ = nullptr;
  BottomPanel* panel_ = nullptr;
  CheckMenu* menu_ = nullptr;
  MoveColumn* column_ = nullptr;
  QString lastFolder_;
  WindowSettings remembered_;  // what the store holds
  int recalledHash_ = 0;        // the table size to ask for once the engine is ready
  AnalysisTools* analysisTools_ = nullptr;
  CollectionTools* collectionTools_ = nullptr;
  QGridLayout* layout_ = nullptr;
  int besideCount_ = 0, belowCount_ = 0;
  ReportText reportText_;
  std::uint64_t reportedSearch_ = 0;  // the search whose reports the text shows
  std::string engineText_;            // the report lines shown under the first line
  std::string keptTranscript_;        // the game as the last save or load left it
  QMenu* recentMenu_ = nullptr;
  QStringList startFiles_;  // named on the command line, loaded once the engine has started
  QMenu* setupSideMenu_ = nullptr;
  QAction* setupSideActions_[2] = {nullptr, nullptr};
  QComboBox* setupSideChoice_ = nullptr;
  std::unique_ptr<SearchThreadState> evalState_;  // Show Eval's own buffers, apart from the search's
};

}  // namespace korvel
