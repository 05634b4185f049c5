/*
 * Builds the whole menu bar once, in the constructor, and keeps its menus and actions in actions_,
 * through which the window connects them and the later updates reach them. Depth, time, thread,
 * hash and level items carry their value as data, which UpdateMarks compares with the settings to
 * place the check marks; EnableEngineCommands greys items by the engine's state. Object names come
 * from the menu texts through NameFor, so a menu must be named before its items are added, and a
 * changed text usually changes the name.
 */
#include "ui/window/check_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cmath>

#include "play/levels.h"

namespace korvel {

namespace {

// An object name from a menu item's text: "&Copy Position\t(c)" in "Edit" gives
// "EditCopyPositionAction".
QString NameFor(const QString& menuTitle, const QString& text) {
  QString name;
  for (const QString& part : {menuTitle, text.section('\t', 0, 0)}) {
    bool upper = true;
    // An ampersand leaves the flag as it is, so "T&ype a Move" gives "TypeAMove"; other characters
    // that are neither letter nor digit are dropped and make the next letter a capital.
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

// Level 1 is the zero of the scale, so it is tested first; for the others a rating and an error
// that are both 0 mean unmeasured. A rating of 0 with an error of 30 counts as measured and reads
// "(+0 ± 30)".
QString LevelItemText(const Level& level) {
  QString text = QString("%1  %2").arg(level.number).arg(level.name);
  // The ladder's own scale, relative to level 1: no human rating is claimed.
  if (level.number == 1)
    text += "  (0)";
  else if (level.rating != 0 || level.ratingError != 0)
    text += QString::asprintf("  (%+d \u00b1 %d)", level.rating, level.ratingError);
  else
    text += "  (not measured yet)";
  return text;
}

namespace {

// Whole gigabytes only: 2048 gives "2 GB", while 1536 would be cut to "1 GB". The sizes in
// kHashChoices from 1024 up divide evenly.
QString HashText(int megabytes) {
  return megabytes >= 1024 ? QString::asprintf("%d GB", megabytes / 1024)
                           : QString::asprintf("%d MB", megabytes);
}

}  // namespace

CheckMenu::CheckMenu(QMenuBar* bar, int hardwareThreads) : QObject(bar) {
  MenuActions& a = actions_;
  bar->setObjectName("MenuBar");
  QMenu* game = a.gameMenu = AddMenu(bar, "&Game", "GameMenu");
  a.newGame = Add(game, "&New Game");
  a.newGame->setShortcut(QKeySequence::New);
  game->addSeparator();
  a.loadGame = Add(game, "&Load Game");
  a.loadGame->setShortcut(QKeySequence::Open);
  a.saveGame = Add(game, "&Save Game");
  a.saveGame->setShortcut(QKeySequence::Save);
  a.analyseGame = Add(game, "&Analyse Game...");
  game->addSeparator();
  a.takeBack = Add(game, "&Take Back");
  a.takeBack->setShortcut(QKeySequence::Undo);
  a.forward = Add(game, "&Forward");
  a.forward->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  game->addSeparator();
  a.hint = Add(game, "&Hint");
  a.hint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  a.typeMove = Add(game, "T&ype a Move");
  a.typeMove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  // The key after the tab is only shown in the menu's shortcut column: no shortcut is set here, so
  // the key press has to be handled outside the menu. The same holds for the other items with a
  // key in brackets.
  a.moveNow = Add(game, "&Move Now \t(m)");
  a.resign = Add(game, "&Resign");
  a.offerDraw = Add(game, "Offer &Draw");
  game->addSeparator();
  a.exit = Add(game, "E&xit");
  a.exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* edit = a.editMenu = AddMenu(bar, "&Edit", "EditMenu");
  a.positionEdit = Add(edit, "Position &Edit");
  edit->addSeparator();
  a.copyPosition = Add(edit, "&Copy Position\t(c)");
  a.pastePosition = Add(edit, "&Paste Position\t(v)");
  edit->addSeparator();
  a.copyTranscript = Add(edit, "Copy Transcript\t(ctrl+c)");
  a.pasteTranscript = Add(edit, "Paste Transcript\t(ctrl+v)");

  QMenu* computer = a.computerMenu = AddMenu(bar, "&Computer", "ComputerMenu");
  QActionGroup* role = Group("ComputerRoleGroup");
  a.computerOff = Add(computer, "&Off  (two players)", role);
  // Red and White, as the pieces on the board show them (Red is Black in PDN).
  a.playsRed = Add(computer, "Plays &Red", role);
  a.playsWhite = Add(computer, "Plays &White", role);
  a.analyze = Add(computer, "&Analyze  (two players)\t(a)", role);
  computer->addSeparator();
  a.depthMenu = AddPopup(computer, "&Depth");
  QActionGroup* depths = Group("DepthGroup");
  for (const int depth : kDepthChoices) {
    QAction* item = Add(a.depthMenu,
                        QString::asprintf(depth == 64 ? "%d ply  (full strength)" : "%d ply", depth), depths);
    item->setData(depth);
    a.depths.push_back(item);
  }
  a.timeMenu = AddPopup(computer, "&Time");
  QActionGroup* times = Group("TimeGroup");
  for (const float seconds : kTimeChoices) {
    QAction* item = Add(a.timeMenu, QString::asprintf("%g sec", static_cast<double>(seconds)), times);
    item->setData(seconds);
    a.times.push_back(item);
  }
  a.threadsMenu = AddPopup(computer, "&Threads");
  QActionGroup* threadCounts = Group("ThreadsGroup");
  for (const int count : kThreadChoices) {
    // The table rises, so the first count too large ends the list: with 6 hardware threads the
    // menu offers 1, 2, 3, 4 and 6. The standard library may report 0 for an unknown count, and
    // the max then keeps the single-thread choice.
    if (count > std::max(1, hardwareThreads)) break;
    QAction* item = Add(a.threadsMenu, QString::number(count), threadCounts);
    item->setData(count);
    a.threads.push_back(item);
  }
  a.hashMenu = AddPopup(computer, "Hash &Size");
  QActionGroup* sizes = Group("HashSizeGroup");
  for (const int megabytes : kHashChoices) {
    QAction* item = Add(a.hashMenu, HashText(megabytes), sizes);
    item->setData(megabytes);
    a.hashSizes.push_back(item);
  }
  computer->addSeparator();
  a.userLevel = Add(computer, "&User-defined level...");
  a.levelMenu = AddPopup(computer, "Le&vel");
  QActionGroup* levels = Group("LevelGroup");
  for (const Level& level : Ladder()) {
    QAction* item = Add(a.levelMenu, LevelItemText(level), levels);
    item->setData(level.number);
    item->setObjectName(
        QString("Level%1Action").arg(level.number));  // not by its text: the rating in it changes
    a.levels.push_back(item);
  }
  a.rating = Add(computer, "Your Ratin&g...");
  computer->addSeparator();
  // One of the roles above, kept apart so that the popups stay where they always were.
  a.playsBoth = Add(computer, "Plays &Both  (to watch)", role);
  computer->addSeparator();
  a.buildDatabase = Add(computer, "Build 6-piece &Database...");

  QMenu* options = a.optionsMenu = AddMenu(bar, "&Options", "OptionsMenu");
  a.flipBoard = Add(options, "Flip Board");
  // Add makes an item checkable only when it has a group, so a lone toggle is made checkable by
  // hand.
  a.flipBoard->setCheckable(true);
  a.squareNumbers = Add(options, "Square &Numbers");
  a.squareNumbers->setCheckable(true);
  options->addSeparator();
  // AddPopup would name this menu "ComputerMoveAnimationMenu" and put that long prefix into its
  // items' names; with the name set here, "Off" becomes "AnimationOffAction".
  a.animationMenu = options->addMenu("Computer Move &Animation");
  a.animationMenu->setObjectName("AnimationMenu");
  QActionGroup* slide = Group("AnimationGroup");
  a.animationOff = Add(a.animationMenu, "Off", slide);
  a.animationQuarter = Add(a.animationMenu, "0.25 Sec", slide);
  a.animationHalf = Add(a.animationMenu, "0.5 Sec", slide);

  QMenu* developer = a.developerMenu = AddMenu(bar, "&Developer", "DeveloperMenu");
  a.showEval = Add(developer, "Show &Eval\t(e)");
  developer->addSeparator();
  a.clearHash = Add(developer, "Clear Hash\t(h)");

  QMenu* help = a.helpMenu = AddMenu(bar, "&Help", "HelpMenu");
  a.controlsHelp = Add(help, "Mouse and &Keys");
  a.controlsHelp->setShortcut(QKeySequence::HelpContents);
  a.about = Add(help, "&About Korvel Checkers");
}

QMenu* CheckMenu::AddMenu(QMenuBar* bar, const QString& title, const char* name) {
  QMenu* menu = bar->addMenu(title);
  menu->setObjectName(name);
  return menu;
}

// The name is taken from the title given here, "Hash &Size" becoming "HashSizeMenu", and stays
// when UpdateMarks rewrites the title.
QMenu* CheckMenu::AddPopup(QMenu* menu, const QString& title) {
  QMenu* popup = menu->addMenu(title);
  popup->setObjectName(NameFor(QString(), title).replace("Action", "Menu"));
  return popup;
}

// Exclusive limits what a click can do; code may still uncheck the current item and leave none
// checked, which UpdateMarks relies on for a value that matches no choice.
QActionGroup* CheckMenu::Group(const char* name) {
  auto* group = new QActionGroup(this);
  group->setObjectName(name);
  group->setExclusive(true);
  return group;
}

// The item's name starts with its menu's name without "Menu": "&Hint" in "GameMenu" gives
// "GameHintAction". The menu is the action's parent and deletes it.
QAction* CheckMenu::Add(QMenu* menu, const QString& text, QActionGroup* group) {
  auto* action = new QAction(text, menu);
  action->setObjectName(NameFor(menu->objectName().remove("Menu"), text));
  action->setCheckable(group != nullptr);
  if (group) group->addAction(action);
  menu->addAction(action);
  return action;
}

// setChecked emits toggled but not triggered, so refreshing the marks does not run a command
// connected to triggered.
void CheckMenu::UpdateMarks(const MenuSettings& s) {
  const MenuActions& a = actions_;
  a.depthMenu->setTitle(QString::asprintf("&Depth : %d ply", s.depthLimit));
  a.timeMenu->setTitle(QString::asprintf("&Time : %g sec / move", static_cast<double>(s.timeLimit)));
  // A value typed in the level dialog may match no choice: then none is checked.
  for (QAction* item : a.depths) item->setChecked(item->data().toInt() == s.depthLimit);
  // A typed time need not equal a choice bit for bit, so a tolerance replaces equality; it is far
  // below the smallest step between choices, 0.05 seconds.
  for (QAction* item : a.times) item->setChecked(std::fabs(s.timeLimit - item->data().toFloat()) < 0.001f);
  // With analysis on and computerSide 2 or 3, Analyze alone keeps the mark. Off and Both test
  // analysis for this reason: in the exclusive group their later check would take the mark away
  // from it.
  a.analyze->setChecked(s.analysis);
  a.playsWhite->setChecked(s.computerSide == 1);
  a.playsRed->setChecked(s.computerSide == 0);
  a.playsBoth->setChecked(s.computerSide == 3 && !s.analysis);
  for (QAction* item : a.levels) item->setChecked(item->data().toInt() == s.level);
  // LevelAt is asked only for a number on the ladder; 0 leaves the plain title.
  a.levelMenu->setTitle(s.level >= 1 && s.level <= LevelCount()
                            ? QString("Le&vel : %1 %2").arg(s.level).arg(LevelAt(s.level).name)
                            : QString("Le&vel"));
  a.computerOff->setChecked(s.computerSide == 2 && !s.analysis);
  // A size of 0: the engine is still starting.
  a.hashMenu->setTitle(s.hashMegabytes <= 0 ? QString("Hash &Size")
                                            : "Hash &Size : " + HashText(s.hashMegabytes));
  for (QAction* item : a.hashSizes) item->setChecked(item->data().toInt() == s.hashMegabytes);
  a.threadsMenu->setTitle(QString("&Threads : %1").arg(s.threads));
  for (QAction* item : a.threads) item->setChecked(item->data().toInt() == s.threads);
  a.squareNumbers->setChecked(s.squareNumbers);
  a.flipBoard->setChecked(s.flipped);
  // Exact comparison works here since 0, 0.25 and 0.5 have exact float values; another duration
  // checks none of the three.
  a.animationOff->setChecked(s.animationSeconds == 0.0f);
  a.animationQuarter->setChecked(s.animationSeconds == 0.25f);
  a.animationHalf->setChecked(s.animationSeconds == 0.5f);
}

void CheckMenu::EnableEngineCommands(const EngineCommandState& state) {
  // What asks the engine for something waits until it has started; the table waits while it is
  // being re-sized. Everything else acts at once, stopping the computer where it must.
  const MenuActions& a = actions_;
  const bool engineFree = state.ready && !state.tableBusy;
  for (QAction* action : {a.analyze, a.clearHash, a.showEval, a.hint, a.analyseGame})
    action->setEnabled(engineFree);
  for (QAction* item : a.hashSizes) item->setEnabled(engineFree);
  // Needs a running search to cut short, and does not depend on tableBusy as the commands above
  // do.
  a.moveNow->setEnabled(state.ready && state.thinking);
}

}  // namespace korvel
