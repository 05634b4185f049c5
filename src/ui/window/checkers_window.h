#pragma once
// The main window: the menu bar, the board view with the move column beside it, and the panel
// below; each menu command, panel button and key wired to its operation; the status texts. The
// game itself is the game controller's, the drawing the board view's, the menus the check menu's,
// the files and the settings kept between runs have small classes of their own.
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "game_records/game_record.h"
#include "ui/board/board_images.h"
#include "ui/board/board_view.h"
#include "ui/game/game_controller.h"
#include "ui/panels/status_text.h"
#include "ui/window/window_services.h"

class QAction;
class QComboBox;
class QPushButton;
class QGridLayout;
class QMenu;

namespace korvel {

struct Engine;
struct SearchThreadState;
class AnalysisLines;
class AnalysisTools;
class BottomPanel;
class CollectionTools;
class CheckMenu;
class DrawOffer;
class MoveField;
class GameFileCommands;
class MoveColumn;
class PlayTools;
class SearchLink;
class WindowMemory;

// The one message that says why the clipboard text could not be pasted as a game.
std::string PasteFailureMessage(const std::string& text, bool readOk, const GameRecord& scratch);

class CheckersWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `services` (the dialogs and the settings store) must outlive the window.
  explicit CheckersWindow(Engine& engine, const WindowServices& services = StandardServices());
  ~CheckersWindow() override;

  // Builds the window, shows it with the start position and starts the engine beside it. The
  // commands that need the engine stay grey until it is ready.
  bool Create();
  // The game files named on the command line: the first is loaded as Load Game loads it once the
  // engine has started, so that what loading says is the status text left standing.
  void OpenWhenStarted(const QStringList& paths) { startFiles_ = paths; }

  // ---- Parts ----
  GameController& controller() { return *controller_; }
  const GameController& controller() const { return *controller_; }
  BoardView* view() const { return view_; }
  BottomPanel* panel() const { return panel_; }
  CheckMenu* menu() const { return menu_; }
  BoardImages& images() { return images_; }
  // The column right of the board: the turn in words, the move list, and under it the
  // evaluation graph.
  MoveColumn* moveColumn() const { return column_; }
  // Analyse Game, the evaluation graph under the move list, and Build Database.
  AnalysisTools* analysisTools() const { return analysisTools_; }
  // The best lines of the analysis, under the move list, and their count in the Computer menu.
  AnalysisLines* analysisLines() const { return analysisLines_; }
  // Load Game, Save Game, Recent Games and the question before an unsaved game goes.
  GameFileCommands* files() const { return files_; }
  WindowMemory* memory() const { return memory_.get(); }
  // The clocks, the New Game dialog, the levels and the player's rating.
  PlayTools* playTools() const { return playTools_; }
  // The Collections menu, the collections open and their windows, the opening explorer.
  CollectionTools* collectionTools() const { return collectionTools_; }
  // Game > Offer Draw: the computer weighs it.
  DrawOffer* drawOffer() const { return drawOffer_; }
  // A widget beside the board, right of the move column (the opening explorer).
  void AddBeside(QWidget* widget);

  // ---- Operations of the menus, the panel's buttons and the keys ----
  void NewGame();
  void TogglePositionEdit();
  // kComputerBlack, kComputerWhite or kComputerNobody plays; the analysis stops.
  void SetComputerRole(int side);
  // Shows the position after `ply` moves, leaving a half-entered move and the banner behind.
  void ShowPly(int ply);
  void Retract();
  // One step back (-1) or forward (+1); against the computer on to the player's own turn.
  void StepToPlayersTurn(int direction);
  void Go();
  void Hint();
  void Resign();
  void ShowAboutBox();
  void OnKey(int key, Qt::KeyboardModifiers modifiers);
  void CopyPosition();
  void CopyTranscript();
  void PastePosition();
  void PasteTranscript();
  void PasteGame();
  void ShowEval(const Board& board);
  void ShowTableEntry();
  // In set-up mode: gives `side` (kBlack or kWhite) the move.
  void SetSetupSideToMove(int side);
  // Done (and Position Edit again): set-up ends, each side played as before it.
  void FinishSetup();
  // Plays the move the move field names ("11-15", "15x22x29"), or says why not.
  void PlayTypedMove(const QString& text);
  MoveField* moveField() const { return moveField_; }
  void ChooseLevel();
  // The ply one step back (-1) or forward (+1) from the shown one; against the computer the step
  // goes on to the player's own turn where the game allows (Take Back, Forward).
  int PlayersTurnFrom(int direction) const;
  virtual bool LoadImages();

  // ---- Texts ----
  void ShowMessageText(const QString& text);
  // A message above the status, kept above the reports of the search that runs now, if one does.
  void ShowAboveReports(const QString& text);
  // The status text with the report remembered, or with a new engine text.
  void UpdateStatus();
  void UpdateStatus(const std::string& engineText);
  // The engine text for the shown position (a report, a pasted text, the book's move).
  void SetEngineText(const std::string& text);
  // The status made of the first line and the lines under it (UpdateStatus, a report), which the
  // window brings up to date when the state changes; a message stands until replaced.
  void ShowComposedStatus(const std::string& text);
  void UpdateMoveCounter();
  void UpdateMenuMarks();

 protected:
  // Each menu command and panel button to its operation (window_commands.cpp).
  void ConnectCommands();
  // `operation`, then the marks in line with what it did (a refused choice gets its old mark back).
  void Wire(QAction* action, std::function<void()> operation);
  // True when the engine has started; else the status says it is still starting.
  bool EngineReadyOrSaySo();
  // What a game replacing the one on the board leaves behind: a half-entered move, the banner
  // and the engine's lines.
  void ClearForNewGame();
  void PutClipboardText(const std::string& text);
  bool GetClipboardText(int maxLength, std::string& text);
  // Reads `text` as a game into a fresh record and shows its end.
  void LoadGameText(const std::string& text);
  void OnReport(const SearchReport& report);
  void OnStateChanged();
  void closeEvent(QCloseEvent* event) override;
  // Loads the first of the command line's game files (OpenWhenStarted).
  void OpenStartFiles();
  // Edit > Side to Move and the panel's choice of it, shown as the set-up position has it.
  void AddSetupSideControls();
  // The panel's move field and Game > Type a Move (move_field.cpp).
  void AddMoveField();
  void FollowSetupSide();
  // The column follows the game; the status file gets the new turn.
  void FollowGame();
  // The title names the file the game on the board was loaded from or saved to.
  void FollowTitle();
  // A game put on the board already finished shows the banner of its end.
  void AnnounceFinishedGame();
  // KORVEL_STATUS_FILE, when set, names a file that always holds the status text and the turn.
  void WriteStatusFile();

  Engine& engine_;
  const WindowServices& services_;
  std::unique_ptr<SearchLink> searches_;  // the engine's one search service, for the game and the jobs
  std::unique_ptr<GameController> controller_;
  BoardImages images_;
  BoardView* view_ = nullptr;
  BottomPanel* panel_ = nullptr;
  CheckMenu* menu_ = nullptr;
  MoveColumn* column_ = nullptr;
  std::unique_ptr<WindowMemory> memory_;
  GameFileCommands* files_ = nullptr;
  int recalledHash_ = 0;    // the table size to ask for once the engine is ready
  QStringList startFiles_;  // named on the command line, loaded once the engine has started
  QString titleFile_;                // the file the game of titleGame_ was loaded from or saved to
  std::uint64_t titleGame_ = 0;      // the controller's GameNumber of that game
  std::uint64_t announcedGame_ = 0;  // the last game whose arrival FollowGame has seen
  AnalysisTools* analysisTools_ = nullptr;
  CollectionTools* collectionTools_ = nullptr;
  PlayTools* playTools_ = nullptr;
  AnalysisLines* analysisLines_ = nullptr;
  DrawOffer* drawOffer_ = nullptr;
  QGridLayout* layout_ = nullptr;
  int besideCount_ = 0;  // the columns taken beside the board
  ReportText reportText_;
  std::uint64_t reportedSearch_ = 0;  // the search whose reports the text shows
  std::string engineText_;            // the report lines shown under the first line
  // The position engineText_ speaks of (the controller's PositionSerial): the one searched, or
  // the one the computer's move led to. At any other the status says what is shown instead.
  std::uint64_t engineTextPosition_ = 0;
  bool searchingShown_ = false;  // the first line says "(searching...)"
  StatusLimits shownLimits_;     // what the first line says of the mode and the limits
  bool composedShown_ = false;   // the status shows the composed text, not a message
  // A note that stands above the reports of search `notedSearch_` (why a hint was refused).
  std::string thinkingNote_;
  std::uint64_t notedSearch_ = 0;
  QMenu* setupSideMenu_ = nullptr;
  QAction* setupSideActions_[2] = {nullptr, nullptr};
  QComboBox* setupSideChoice_ = nullptr;
  QPushButton* setupDone_ = nullptr;
  MoveField* moveField_ = nullptr;
  std::unique_ptr<SearchThreadState> evalState_;  // Show Eval's own buffers, apart from the search's
};

}  // namespace korvel
