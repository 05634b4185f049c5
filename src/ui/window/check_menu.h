#pragma once
// The menu bar: every command a QAction with its text, keys and object name, in the menus'
// order, the Depth, Time, Threads and Hash Size choices made from their tables; check marks that
// follow the settings (each menu of choices an exclusive action group, so one mark always tells
// what holds) and the commands that need the engine greyed until it is ready. Every item is kept
// by identity, never looked up by its place in a menu. What a command does is the window's: it
// connects each action to its operation.
#include <QObject>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QString;

namespace korvel {

struct Level;

// "3  Learner  (+150 ± 40)": a level as the menu and the New Game dialog list it, with its rating
// on the ladder's own scale.
QString LevelItemText(const Level& level);

// The choices of the Computer menu's popups, in menu order; each choice's action carries its
// value as data.
inline constexpr int kDepthChoices[13] = {2, 4, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 64};
inline constexpr float kTimeChoices[10] = {0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 3, 5, 10, 30};
inline constexpr int kHashChoices[9] = {16, 32, 64, 128, 256, 512, 1024, 2048, 4096};  // megabytes
inline constexpr int kThreadChoices[12] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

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
  int computerSide = 1;  // 0 Red, 1 White, 2 nobody, 3 both
  int hashMegabytes = 128;
  int threads = 1;
  float animationSeconds = 0.25f;
  bool squareNumbers = false;
  bool flipped = false;
  int level = 0;  // of the ladder; 0 checks none
};

// Every menu and command of the bar.
struct MenuActions {
  QMenu* gameMenu = nullptr;
  QAction *newGame = nullptr, *loadGame = nullptr, *saveGame = nullptr, *analyseGame = nullptr;
  QAction *takeBack = nullptr, *forward = nullptr, *hint = nullptr, *moveNow = nullptr, *resign = nullptr;
  QAction *offerDraw = nullptr, *typeMove = nullptr;
  QAction* exit = nullptr;

  QMenu* editMenu = nullptr;
  QAction *positionEdit = nullptr, *copyPosition = nullptr, *pastePosition = nullptr;
  QAction *copyTranscript = nullptr, *pasteTranscript = nullptr;

  QMenu* computerMenu = nullptr;
  QAction *computerOff = nullptr, *playsRed = nullptr, *playsWhite = nullptr, *playsBoth = nullptr;
  QAction* analyze = nullptr;
  QMenu *depthMenu = nullptr, *timeMenu = nullptr, *threadsMenu = nullptr, *hashMenu = nullptr;
  // In the order of the choice tables; Threads only up to the hardware's count.
  std::vector<QAction*> depths, times, threads, hashSizes;
  QAction *userLevel = nullptr, *buildDatabase = nullptr;
  // The ladder's levels, bottom to top, each with its number as data; Your Rating's view.
  QMenu* levelMenu = nullptr;
  std::vector<QAction*> levels;
  QAction* rating = nullptr;

  QMenu* optionsMenu = nullptr;
  QAction *flipBoard = nullptr, *squareNumbers = nullptr;
  QMenu* animationMenu = nullptr;
  QAction *animationOff = nullptr, *animationQuarter = nullptr, *animationHalf = nullptr;

  QMenu* developerMenu = nullptr;
  QAction *showEval = nullptr, *clearHash = nullptr;

  QMenu* helpMenu = nullptr;
  QAction *controlsHelp = nullptr, *about = nullptr;
};

class CheckMenu : public QObject {
  Q_OBJECT
 public:
  // Builds every menu into `bar`; Threads offers the choices up to `hardwareThreads` (at least 1).
  CheckMenu(QMenuBar* bar, int hardwareThreads);

  const MenuActions& actions() const { return actions_; }

  void UpdateMarks(const MenuSettings& settings);
  void EnableEngineCommands(const EngineCommandState& state);

 private:
  QMenu* AddMenu(QMenuBar* bar, const QString& title, const char* name);
  QMenu* AddPopup(QMenu* menu, const QString& title);
  // `group`: the exclusive group of a checkable item, or null.
  QAction* Add(QMenu* menu, const QString& text, QActionGroup* group = nullptr);
  QActionGroup* Group(const char* name);

  MenuActions actions_;
};

}  // namespace korvel
