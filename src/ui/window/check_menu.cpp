#include "ui/window/check_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <cmath>

namespace korvel {

const int kDepthChoices[13] = {2, 4, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 64};
const float kTimeChoices[10] = {0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 3, 5, 10, 30};
const int kHashChoices[9] = {16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
const int kThreadChoices[12] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

namespace {

constexpr int kComputerMenu = 2;

QAction* ActionAt(QMenu* menu, int position) {
  const QList<QAction*> actions = menu->actions();
  return position < actions.size() ? actions[position] : nullptr;
}

// An object name from a menu item's text: "&Copy Position\t(c)" in "Edit" gives
// "EditCopyPositionAction".
QString NameFor(const QString& menuTitle, const QString& text) {
  QString name;
  for (const QString& part : {menuTitle, text.section('\t', 0, 0)}) {
    bool upper = true;
    for (const QChar c : part) {
      if (c.isLetterOrNumber()) {
        name += upper ? c.toUpper() : c;
        upper = false;
      } else if (c != '&') {
        upper = true;
      }
    }
  }
  return name + "Action";
}

}  // namespace

CheckMenu::CheckMenu(QMenuBar* bar, std::function<void(int)> onCommand)
    : QObject(bar), bar_(bar), onCommand_(std::move(onCommand)) {
  bar->setObjectName("MenuBar");
  QMenu* game = bar->addMenu("&Game");
  game->setObjectName("GameMenu");
  Add(game, kNewGameCommand, "&New Game")->setShortcut(QKeySequence::New);
  game->addSeparator();
  Add(game, kLoadGameCommand, "&Load Game")->setShortcut(QKeySequence::Open);
  Add(game, kSaveGameCommand, "&Save Game")->setShortcut(QKeySequence::Save);
  Add(game, kAnalyseGameCommand, "&Analyse Game...");
  game->addSeparator();
  Add(game, kTakeBackCommand, "&Take Back")->setShortcut(QKeySequence::Undo);
  Add(game, kForwardCommand, "&Forward")->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  game->addSeparator();
  Add(game, kHintCommand, "&Hint")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  Add(game, kMoveNowCommand, "&Move Now \t(m)");
  Add(game, kResignCommand, "&Resign");
  game->addSeparator();
  Add(game, kExitCommand, "E&xit")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* edit = bar->addMenu("&Edit");
  edit->setObjectName("EditMenu");
  Add(edit, kPositionEditCommand, "Position &Edit");
  edit->addSeparator();
  Add(edit, kCopyPositionCommand, "&Copy Position\t(c)");
  Add(edit, kPastePositionCommand, "&Paste Position\t(v)");
  edit->addSeparator();
  Add(edit, kCopyTranscriptCommand, "Copy Transcript\t(ctrl+c)");
  Add(edit, kPasteTranscriptCommand, "Paste Transcript\t(ctrl+v)");

  QMenu* computer = bar->addMenu("&Computer");
  computer->setObjectName("ComputerMenu");
  QActionGroup* role = Group("ComputerRoleGroup");
  Add(computer, kComputerOffCommand, "&Off  (two players)", role);
  // Red and White, as the pieces on the board show them (Red is Black in PDN).
  Add(computer, kPlaysBlackCommand, "Plays &Red", role);
  Add(computer, kPlaysWhiteCommand, "Plays &White", role);
  Add(computer, kAnalyzeCommand, "&Analyze  (two players)\t(a)", role);
  computer->addSeparator();
  Add(computer, kUserLevelCommand, "&User-defined level...");
  computer->addSeparator();
  Add(computer, kBuildDatabaseCommand, "Build 6-piece &Database...");

  QMenu* options = bar->addMenu("&Options");
  options->setObjectName("OptionsMenu");
  Add(options, kFlipBoardCommand, "Flip Board");
  Add(options, kSquareNumbersCommand, "Square &Numbers")->setCheckable(true);
  options->addSeparator();
  QMenu* animation = options->addMenu("Computer Move &Animation");
  animation->setObjectName("AnimationMenu");
  QActionGroup* slide = Group("AnimationGroup");
  Add(animation, kAnimationOffCommand, "Off", slide);
  Add(animation, kAnimationQuarterCommand, "0.25 Sec", slide);
  Add(animation, kAnimationHalfCommand, "0.5 Sec", slide);

  QMenu* developer = bar->addMenu("&Developer");
  developer->setObjectName("DeveloperMenu");
  developer->addSeparator();
  Add(developer, kClearHashCommand, "Clear Hash\t(h)");

  QMenu* help = bar->addMenu("&Help");
  help->setObjectName("HelpMenu");
  Add(help, kControlsHelpCommand, "Mouse and &Keys")->setShortcut(QKeySequence::HelpContents);
  Add(help, kAboutCommand, "&About Korvel Checkers");
}

QActionGroup* CheckMenu::Group(const char* name) {
  auto* group = new QActionGroup(this);
  group->setObjectName(name);
  group->setExclusive(true);
  return group;
}

QAction* CheckMenu::Add(QMenu* menu, int id, const QString& text, QActionGroup* group) {
  auto* action = new QAction(text, menu);
  action->setObjectName(NameFor(menu->objectName().remove("Menu"), text));
  action->setData(id);
  action->setCheckable(group != nullptr);
  if (group) group->addAction(action);
  connect(action, &QAction::triggered, this, [this, id] { onCommand_(id); });
  menu->addAction(action);
  actions_[id] = action;
  return action;
}

void CheckMenu::InsertItem(int menuIndex, int position, int id, const QString& text) {
  QMenu* menu = TopMenu(menuIndex);
  if (!menu) return;
  QAction* before = ActionAt(menu, position);
  QAction* action = Add(menu, id, text);
  menu->insertAction(before, action);  // Add appended it; this moves it into place
}

void CheckMenu::AddDynamicMenus(int hardwareThreads) {
  QMenu* computer = TopMenu(kComputerMenu);
  auto insertPopup = [&](int position, const QString& title) {
    auto* popup = new QMenu(title, computer);
    popup->setObjectName(NameFor(QString(), title).replace("Action", "Menu"));
    computer->insertMenu(ActionAt(computer, position), popup);
    return popup;
  };
  QMenu* depth = insertPopup(5, "&Depth");
  QActionGroup* depths = Group("DepthGroup");
  for (int i = 0; i < 13; ++i)
    Add(depth, kFirstDepthCommand + i,
        QString::asprintf(i == 12 ? "%d ply  (full strength)" : "%d ply", kDepthChoices[i]), depths);
  QMenu* time = insertPopup(6, "&Time");
  QActionGroup* times = Group("TimeGroup");
  for (int i = 0; i < 10; ++i)
    Add(time, kFirstTimeCommand + i, QString::asprintf("%g sec", static_cast<double>(kTimeChoices[i])), times);
  computer->insertSeparator(ActionAt(computer, 7));
  QMenu* threads = insertPopup(7, "&Threads");
  QActionGroup* threadCounts = Group("ThreadsGroup");
  const int available = std::max(1, hardwareThreads);
  Add(threads, kFirstThreadsCommand, "1", threadCounts);
  for (int i = 1; i < 12 && kThreadChoices[i] <= available; ++i)
    Add(threads, kFirstThreadsCommand + i, QString::number(kThreadChoices[i]), threadCounts);
  QMenu* hash = insertPopup(8, "Hash &Size");
  QActionGroup* sizes = Group("HashSizeGroup");
  for (int i = 0; i < 9; ++i)
    Add(hash, kFirstHashCommand + i,
        i < 6 ? QString::asprintf("%d MB", kHashChoices[i])
              : QString::asprintf("%d GB", kHashChoices[i] / 1024),
        sizes);
}

QMenu* CheckMenu::TopMenu(int index) const {
  const QList<QAction*> tops = bar_->actions();
  return index >= 0 && index < tops.size() ? tops[index]->menu() : nullptr;
}

QAction* CheckMenu::Action(int id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

QMenu* CheckMenu::PopupHolding(int id) const {
  QMenu* computer = TopMenu(kComputerMenu);
  if (!computer) return nullptr;
  for (QAction* entry : computer->actions())
    if (QMenu* popup = entry->menu())
      for (QAction* item : popup->actions())
        if (item->data().toInt() == id) return popup;
  return nullptr;
}

void CheckMenu::UpdateMarks(const MenuSettings& s) {
  QMenu* computer = TopMenu(kComputerMenu);
  if (QAction* depthEntry = ActionAt(computer, 5))
    depthEntry->setText(QString::asprintf("&Depth : %d ply", s.depthLimit));
  if (QAction* timeEntry = ActionAt(computer, 6))
    timeEntry->setText(QString::asprintf("&Time : %g sec / move", static_cast<double>(s.timeLimit)));
  auto check = [this](int id, bool on) {
    if (QAction* action = Action(id)) action->setChecked(on);
  };
  for (int i = 0; i < 13; ++i) check(kFirstDepthCommand + i, s.depthLimit == kDepthChoices[i]);
  for (int i = 0; i < 10; ++i)
    check(kFirstTimeCommand + i, std::fabs(s.timeLimit - kTimeChoices[i]) < 0.001f);
  check(kAnalyzeCommand, s.analysis);
  check(kPlaysWhiteCommand, s.computerSide == 1);
  check(kPlaysBlackCommand, s.computerSide == 0);
  check(kComputerOffCommand, s.computerSide == 2 && !s.analysis);
  if (QMenu* hash = PopupHolding(kFirstHashCommand))
    hash->setTitle(s.hashMegabytes <= 0      ? QString("Hash &Size")  // the engine is still starting
                   : s.hashMegabytes >= 1024 ? QString::asprintf("Hash &Size : %d GB", s.hashMegabytes / 1024)
                                             : QString::asprintf("Hash &Size : %d MB", s.hashMegabytes));
  for (int i = 0; i < 9; ++i) check(kFirstHashCommand + i, s.hashMegabytes == kHashChoices[i]);
  if (QMenu* threads = PopupHolding(kFirstThreadsCommand))
    threads->setTitle(QString("&Threads : %1").arg(s.threads));
  for (int i = 0; i < 12; ++i) check(kFirstThreadsCommand + i, s.threads == kThreadChoices[i]);
  check(kSquareNumbersCommand, s.squareNumbers);
  check(kAnimationOffCommand, s.animationSeconds == 0.0f);
  check(kAnimationQuarterCommand, s.animationSeconds == 0.25f);
  check(kAnimationHalfCommand, s.animationSeconds == 0.5f);
}

void CheckMenu::EnableEngineCommands(const EngineCommandState& state) {
  // What asks the engine for something waits until it has started; the table waits while it is
  // being re-sized. Everything else acts at once, stopping the computer where it must.
  for (const int id : {kAnalyzeCommand, kClearHashCommand, kShowEvalCommand, kHintCommand, kAnalyseGameCommand})
    if (QAction* action = Action(id)) action->setEnabled(state.ready && !state.tableBusy);
  for (int i = 0; i < 9; ++i)
    if (QAction* action = Action(kFirstHashCommand + i)) action->setEnabled(state.ready && !state.tableBusy);
  if (QAction* moveNow = Action(kMoveNowCommand)) moveNow->setEnabled(state.ready && state.thinking);
}

}  // namespace korvel
