#pragma once
// The menu bar: the fixed menus with their command identifiers, the Depth, Time, Threads and
// Hash Size menus added at start-up, check marks that follow the settings (each menu of choices
// an exclusive action group, so one mark always tells what holds), and the commands that need
// the engine greyed until it is ready.
#include <QObject>
#include <functional>
#include <map>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace korvel {

enum CommandId : int {
  kExitCommand = 40001,
  kNewGameCommand = 40002,
  kFlipBoardCommand = 40003,
  kComputerOffCommand = 40009,
  kClearHashCommand = 40010,
  kSaveGameCommand = 40011,
  kLoadGameCommand = 40012,
  kPositionEditCommand = 40019,
  kPastePositionCommand = 40022,
  kCopyPositionCommand = 40023,
  kUserLevelCommand = 40024,
  kCopyTranscriptCommand = 40028,
  kPasteTranscriptCommand = 40029,
  kPlaysBlackCommand = 40030,
  kPlaysWhiteCommand = 40031,
  kMoveNowCommand = 40032,
  kAnimationOffCommand = 40038,
  kAnimationQuarterCommand = 40039,
  kAnimationHalfCommand = 40040,
  kAnalyzeCommand = 40042,
  kSquareNumbersCommand = 40070,
  kHintCommand = 40071,
  kResignCommand = 40072,
  kTakeBackCommand = 40073,
  kForwardCommand = 40074,
  kControlsHelpCommand = 40075,
  kAboutCommand = 40076,
  kAnalyseGameCommand = 40050,
  kBuildDatabaseCommand = 40051,
  kShowEvalCommand = 50000,
  kFirstDepthCommand = 41000,
  kFirstTimeCommand = 41100,
  kFirstHashCommand = 41200,
  kFirstThreadsCommand = 41300,
};

// The values behind the dynamic menus, by position after the range's first identifier.
extern const int kDepthChoices[13];
extern const float kTimeChoices[10];
extern const int kHashChoices[9];  // megabytes
extern const int kThreadChoices[12];

constexpr int kDeveloperMenuIndex = 4;

// What the greyed commands follow.
struct EngineCommandState {
  bool ready = false;      // the engine has started
  bool thinking = false;   // the computer searches for its move
  bool tableBusy = false;  // the table is being re-sized
};

// What the marks mirror.
struct MenuSettings {
  int depthLimit = 64;
  float timeLimit = 1.0f;
  bool analysis = false;
  int computerSide = 1;
  int hashMegabytes = 128;
  int threads = 1;
  float animationSeconds = 0.25f;
  bool squareNumbers = false;
};

class CheckMenu : public QObject {
  Q_OBJECT
 public:
  // Builds "CheckMenu" into the bar; every chosen item calls `onCommand` with its identifier.
  CheckMenu(QMenuBar* bar, std::function<void(int)> onCommand);

  // Depth, Time, a separator, Threads (choices up to `hardwareThreads`) and Hash Size, into the
  // Computer menu by position.
  void AddDynamicMenus(int hardwareThreads);
  // Inserts an item into top-level menu `menuIndex` at `position`.
  void InsertItem(int menuIndex, int position, int id, const QString& text);

  void UpdateMarks(const MenuSettings& settings);
  void EnableEngineCommands(const EngineCommandState& state);

  QAction* Action(int id) const;  // null when no item has the identifier
  QMenu* TopMenu(int index) const;
  QMenuBar* Bar() const { return bar_; }

 private:
  // `group`: the exclusive group of a checkable item, or null.
  QAction* Add(QMenu* menu, int id, const QString& text, QActionGroup* group = nullptr);
  QActionGroup* Group(const char* name);
  QMenu* PopupHolding(int id) const;

  QMenuBar* bar_;
  std::function<void(int)> onCommand_;
  std::map<int, QAction*> actions_;
};

}  // namespace korvel
