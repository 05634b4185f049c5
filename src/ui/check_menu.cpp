/*
 * Builds the menu bar and keeps its titles and check marks in step with the settings. Every
 * command item goes through Add, which ties its id to the single onCommand_ callback and records
 * it for lookup. The constructor lays out the fixed menus, then AddDynamicMenus puts the choice
 * popups into the Computer menu. UpdateMarks and EnableEngineCommands work on the finished menus.
 * Several lookups go by position, so the order of menus and entries matters.
 */
#include "ui/check_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cmath>

namespace korvel {

// An entry's index in these four tables is also its offset from the first command id of its popup,
// so reordering a table changes what an id means.
const int kDepthChoices[13] = {2, 4, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 64};
const float kTimeChoices[10] = {0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 3, 5, 10, 30};
const int kHashChoices[9] = {16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
// Must stay ascending: AddDynamicMenus stops at the first count above what the machine has.
const int kThreadChoices[12] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

namespace {

constexpr int kComputerMenu = 2;

// Separators count as positions. Past the end the result is null, which Qt's insert calls take as
// "append"; position must not be negative.
QAction* ActionAt(QMenu* menu, int position) {
  const QList<QAction*> actions = menu->actions();
  return position < actions.size() ? actions[position] : nullptr;
}

}  // namespace

CheckMenu::CheckMenu(QMenuBar* bar, std::function<void(int)> onCommand)
    : QObject(bar), bar_(bar), onCommand_(std::move(onCommand)) {
  QMenu* game = bar->addMenu("&Game");
  Add(game, kNewGameCommand, "&New Game");
  game->addSeparator();
  Add(game, kLoadGameCommand, "&Load Game");
  Add(game, kSaveGameCommand, "&Save Game");
  game->addSeparator();
  Add(game, kMoveNowCommand, "&Move Now \t(m)");
  game->addSeparator();
  Add(game, kExitCommand, "E&xit");

  QMenu* edit = bar->addMenu("&Edit");
  Add(edit, kPositionEditCommand, "Position &Edit");
  edit->addSeparator();
  Add(edit, kCopyPositionCommand, "&Copy Position\t(c)");
  Add(edit, kPastePositionCommand, "&Paste Position\t(v)");
  edit->addSeparator();
  Add(edit, kCopyTranscriptCommand, "Copy Transcript\t(ctrl+c)");
  Add(edit, kPasteTranscriptCommand, "Paste Transcript\t(ctrl+v)");

  // Off, Black, White, Analyze and the separator take positions 0 to 4, which leaves the
  // user-defined level at 5, where AddDynamicMenus starts inserting.
  QMenu* computer = bar->addMenu("&Computer");
  Add(computer, kComputerOffCommand, "&Off  (two players)", true);
  Add(computer, kPlaysBlackCommand, "Plays &Black", true);
  Add(computer, kPlaysWhiteCommand, "Plays &White", true);
  Add(computer, kAnalyzeCommand, "&Analyze  (two players)\t(a)", true);
  computer->addSeparator();
  Add(computer, kUserLevelCommand, "&User-defined level...");

  QMenu* options = bar->addMenu("&Options");
  Add(options, kFlipBoardCommand, "Flip Board");
  options->addSeparator();
  QMenu* animation = options->addMenu("Computer Move &Animation");
  Add(animation, kAnimationOffCommand, "Off", true);
  Add(animation, kAnimationQuarterCommand, "0.25 Sec", true);
  Add(animation, kAnimationHalfCommand, "0.5 Sec", true);

  QMenu* developer = bar->addMenu("&Developer");
  // The separator comes first so that items inserted at position 0 stand above it.
  developer->addSeparator();
  Add(developer, kClearHashCommand, "Clear Hash\t(h)");
}

QAction* CheckMenu::Add(QMenu* menu, int id, const QString& text, bool checkable) {
  auto* action = new QAction(text, menu);
  action->setData(id);
  action->setCheckable(checkable);
  // Listens to triggered rather than toggled: setChecked in UpdateMarks does not emit triggered,
  // so refreshing the marks never runs a command.
  connect(action, &QAction::triggered, this, [this, id] { onCommand_(id); });
  menu->addAction(action);
  actions_[id] = action;
  return action;
}

void CheckMenu::InsertItem(int menuIndex, int position, int id, const QString& text) {
  QMenu* menu = TopMenu(menuIndex);
  if (!menu) return;
  // Looked up before Add appends the new action; afterwards, a position equal to the old count
  // would find the new action itself.
  QAction* before = ActionAt(menu, position);
  QAction* action = Add(menu, id, text);
  menu->insertAction(before, action);  // Add appended it; this moves it into place
}

// Must run before UpdateMarks, which retitles positions 5 and 6 of the Computer menu as Depth and
// Time. Each popup is inserted in front of whatever stands at its position, so the order of the
// calls below fixes the layout.
void CheckMenu::AddDynamicMenus(int hardwareThreads) {
  QMenu* computer = TopMenu(kComputerMenu);
  auto insertPopup = [&](int position, const QString& title) {
    auto* popup = new QMenu(title, computer);
    computer->insertMenu(ActionAt(computer, position), popup);
    return popup;
  };
  QMenu* depth = insertPopup(5, "&Depth");
  for (int i = 0; i < 13; ++i)
    Add(depth, kFirstDepthCommand + i,
        QString::asprintf(i == 12 ? "%d ply  (full strength)" : "%d ply", kDepthChoices[i]), true);
  QMenu* time = insertPopup(6, "&Time");
  for (int i = 0; i < 10; ++i)
    Add(time, kFirstTimeCommand + i, QString::asprintf("%g sec", static_cast<double>(kTimeChoices[i])), true);
  // The user-defined level has been pushed to 7 by now. The separator goes in front of it, then
  // Threads at 7 and Hash Size at 8 push the separator to 9 and the level to 10.
  computer->insertSeparator(ActionAt(computer, 7));
  QMenu* threads = insertPopup(7, "&Threads");
  const int available = std::max(1, hardwareThreads);
  Add(threads, kFirstThreadsCommand, "1", true);
  // With 10 hardware threads the menu offers 1, 2, 3, 4, 6 and 8. A reported count of zero still
  // leaves the choice of 1.
  for (int i = 1; i < 12 && kThreadChoices[i] <= available; ++i)
    Add(threads, kFirstThreadsCommand + i, QString::number(kThreadChoices[i]), true);
  QMenu* hash = insertPopup(8, "Hash &Size");
  for (int i = 0; i < 9; ++i)
    Add(hash, kFirstHashCommand + i,
        i < 6 ? QString::asprintf("%d MB", kHashChoices[i])
              : QString::asprintf("%d GB", kHashChoices[i] / 1024),
        true);
}

QMenu* CheckMenu::TopMenu(int index) const {
  const QList<QAction*> tops = bar_->actions();
  return index >= 0 && index < tops.size() ? tops[index]->menu() : nullptr;
}

QAction* CheckMenu::Action(int id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

// Finds a popup of the Computer menu by a command inside it, whatever its position. It looks one
// level deep and returns null when no popup holds the id.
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
    // Ids without an action are skipped, such as thread counts too large for this machine.
    if (QAction* action = Action(id)) action->setChecked(on);
  };
  for (int i = 0; i < 13; ++i) check(kFirstDepthCommand + i, s.depthLimit == kDepthChoices[i]);
  // Times are compared with a tolerance, far smaller than the gap between two choices. A limit
  // that is not in the table shows in the title but marks no entry.
  for (int i = 0; i < 10; ++i)
    check(kFirstTimeCommand + i, std::fabs(s.timeLimit - kTimeChoices[i]) < 0.001f);
  check(kAnalyzeCommand, s.analysis);
  check(kPlaysWhiteCommand, s.computerSide == 1);
  check(kPlaysBlackCommand, s.computerSide == 0);
  // Analysis also runs with the computer on neither side, so Off is marked only when analysis is
  // off too.
  check(kComputerOffCommand, s.computerSide == 2 && !s.analysis);
  if (QMenu* hash = PopupHolding(kFirstHashCommand))
    hash->setTitle(s.hashMegabytes >= 1024 ? QString::asprintf("Hash &Size : %d GB", s.hashMegabytes / 1024)
                                           : QString::asprintf("Hash &Size : %d MB", s.hashMegabytes));
  for (int i = 0; i < 9; ++i) check(kFirstHashCommand + i, s.hashMegabytes == kHashChoices[i]);
  if (QMenu* threads = PopupHolding(kFirstThreadsCommand))
    threads->setTitle(QString("&Threads : %1").arg(s.threads));
  for (int i = 0; i < 12; ++i) check(kFirstThreadsCommand + i, s.threads == kThreadChoices[i]);
  // Exact comparison works because 0, 0.25 and 0.5 have exact binary forms.
  check(kAnimationOffCommand, s.animationSeconds == 0.0f);
  check(kAnimationQuarterCommand, s.animationSeconds == 0.25f);
  check(kAnimationHalfCommand, s.animationSeconds == 0.5f);
}

void CheckMenu::EnableEngineCommands(bool enabled) {
  for (const int id : {kNewGameCommand, kLoadGameCommand, kPositionEditCommand, kPasteTranscriptCommand,
                       kPastePositionCommand, kClearHashCommand, kComputerOffCommand, kPlaysBlackCommand,
                       kPlaysWhiteCommand})
    if (QAction* action = Action(id)) action->setEnabled(enabled);
  // Move Now runs opposite to the rest: it is available just while the other commands are not.
  if (QAction* moveNow = Action(kMoveNowCommand)) moveNow->setEnabled(!enabled);
}

}  // namespace korvel
