#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "board/fen.h"
#include "board/squares.h"
#include "book/opening_book.h"
#include "game_records/pdn_reader.h"
#include "game_records/transcript.h"
#include "search/engine.h"
#include "support/process.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/level_dialog.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

// Goes from a checkers square number, as used in move text, to the board cell that ClickCell
// expects, by way of the square's bit.
int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    services.fileDialog = [this](QWidget*, bool save, const QString&, const QString& filter) {
      dialogs.push_back((save ? "save " : "open ") + filter.toStdString());
      return QString::fromStdString(chosenPath);
    };
    window = std::make_unique<CheckersWindow>(engine, services);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(WaitUntilReady(*window));
    testing::StartWithoutBook();
    window->menu()->actions().animationOff->trigger();
    window->menu()->actions().computerOff->trigger();
  }
  void TearDown() override {
    window->controller().StopSearch();
    window.reset();
    if (engine.table.SizeMegabytes() != kDefaultHashMegabytes) engine.table.Resize(kDefaultHashMegabytes);
    RestoreEngineSettings();
  }
  std::string Status() const { return window->panel()->StatusText().toStdString(); }
  GameController& game() { return window->controller(); }
  std::string Fen() const { return WriteFen(Shown(*window)); }
  void Play(std::initializer_list<std::pair<int, int>> moves) {
    for (const auto& [from, to] : moves) {
      ClickCell(*window, CellOfSquare(from));
      ClickCell(*window, CellOfSquare(to));
    }
  }
  void SetClipboard(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
  }

  WindowServices services = TestServices();
  std::unique_ptr<CheckersWindow> window;
  std::vector<std::string> dialogs;
  std::string chosenPath;
};

TEST_F(Commands, StepThroughTheGameByButtonsKeysAndCommands) {
  Play({{11, 15}, {23, 19}, {8, 11}, {22, 17}});
  ASSERT_EQ(Record(*window).currentPly, 4);
  struct Case {
    const char* what;
    std::function<void()> act;
    int ply;
  };
  const Case cases[] = {
      {"<", [&] { window->panel()->Button(kPreviousMoveButton)->click(); }, 3},
      {"left arrow", [&] { PressKey(*window, Qt::Key_Left); }, 2},
      {"Retract", [&] { window->panel()->Button(kRetractButton)->click(); }, 0},
      {"Retract at the start", [&] { window->panel()->Button(kRetractButton)->click(); }, 0},
      {"right arrow", [&] { PressKey(*window, Qt::Key_Right); }, 1},
      {">", [&] { window->panel()->Button(kNextMoveButton)->click(); }, 2},
      {"|>", [&] { window->panel()->Button(kLastMoveButton)->click(); }, 4},
      {"> at the end", [&] { window->panel()->Button(kNextMoveButton)->click(); }, 4},
      {"<|", [&] { window->panel()->Button(kFirstMoveButton)->click(); }, 0},
      {"End", [&] { PressKey(*window, Qt::Key_End); }, 4},
      {"Home", [&] { PressKey(*window, Qt::Key_Home); }, 0},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(Record(*window).currentPly, c.ply) << c.what;
  }
  // With the computer playing a side, End and Home do nothing; the arrows still step.
  window->menu()->actions().playsWhite->trigger();
  PressKey(*window, Qt::Key_End);
  EXPECT_EQ(Record(*window).currentPly, 0);
  PressKey(*window, Qt::Key_Right);
  EXPECT_EQ(Record(*window).currentPly, 1);
  // An arrow key pressed while a panel button has the focus steps the game too.
  window->panel()->Control(kGoButton)->setFocus();
  QTest::keyClick(window->panel()->Control(kGoButton), Qt::Key_Right);
  EXPECT_EQ(Record(*window).currentPly, 2);
  // The moves after the shown position are kept until a new move replaces them.
  EXPECT_EQ(window->panel()->Control(kMoveCounter)->property("text").toString(), "Move 1 of 2");
}

TEST_F(Commands, MenuCommandsActAsTheySay) {
  struct Case {
    QAction* action;
    std::function<bool()> holds;
    const char* what;
  };
  const MenuActions& menu = window->menu()->actions();
  const Case cases[] = {
      {menu.playsRed, [&] { return game().ComputerSide() == kComputerBlack; }, "plays Black"},
      {menu.playsWhite, [&] { return game().ComputerSide() == kComputerWhite; }, "plays White"},
      {menu.computerOff, [&] { return game().ComputerSide() == kComputerNobody; }, "off"},
      {menu.analyze, [&] { return game().Analysing() && game().Searching(); }, "analysis on"},
      {menu.computerOff, [&] { return !game().Analysing() && !game().Searching(); }, "analysis off"},
      {menu.flipBoard, [&] { return window->view()->geometry.flipped; }, "flipped"},
      {menu.flipBoard, [&] { return !window->view()->geometry.flipped; }, "not flipped"},
      {menu.animationHalf, [&] { return window->view()->animationSeconds == 0.5f; }, "animation 0.5"},
      {menu.animationOff, [&] { return window->view()->animationSeconds == 0.0f; }, "animation off"},
      {menu.depths[3], [&] { return game().DepthLimit() == 8; }, "depth 8"},
      {menu.times[6], [&] { return game().TimeLimit() == 3.0f; }, "time 3"},
      {menu.hashSizes[1],
       [&] {
         return QTest::qWaitFor([&] { return !game().TableBusy(); }) && engine.table.SizeMegabytes() == 32;
       },
       "hash 32 MB"},
      {menu.threads[1], [&] { return game().Threads() == 2; }, "threads 2"},
      {menu.threads[0], [&] { return game().Threads() == 1; }, "threads 1"},
      {menu.positionEdit, [&] { return game().SetupMode(); }, "set-up on"},
      {menu.positionEdit, [&] { return !game().SetupMode(); }, "set-up off"},
      {menu.showEval, [&] { return Status().rfind("eval: ", 0) == 0; }, "show eval"},
      {menu.copyPosition,
       [] { return QApplication::clipboard()->text().toStdString() == kStartPositionFen; }, "copy position"},
      // The computer keeps the side chosen last (Off, above).
      {menu.newGame,
       [&] { return Record(*window).currentPly == 0 && game().ComputerSide() == kComputerNobody; },
       "new game"},
  };
  for (const Case& c : cases) {
    c.action->trigger();
    EXPECT_TRUE(c.holds()) << c.what;
  }
  window->menu()->actions().exit->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(Commands, KeysActAsTheySay) {
  PressKey(*window, Qt::Key_E);
  EXPECT_EQ(Status().rfind("eval: ", 0), 0u) << Status();
  EXPECT_NE(Status().find("numWhite: 12   numBlack: 12"), std::string::npos);
  PressKey(*window, Qt::Key_H);
  EXPECT_EQ(Status(), "Hash Cleared");
  PressKey(*window, Qt::Key_T);
  EXPECT_EQ(Status(), "No TT Entry for board");
  PressKey(*window, Qt::Key_C);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kStartPositionFen);
  // G: the computer plays the side to move.
  PressKey(*window, Qt::Key_G);
  ASSERT_TRUE(WaitUntilIdle(*window));
  QApplication::processEvents();
  EXPECT_EQ(Record(*window).currentPly, 1);
  // Its search left an entry for the position its move made.
  PressKey(*window, Qt::Key_T);
  EXPECT_EQ(Status().rfind("Depth  ", 0), 0u) << Status();
  EXPECT_NE(Status().find("\nMove  "), std::string::npos);
  // A toggles the analysis.
  PressKey(*window, Qt::Key_A);
  EXPECT_TRUE(game().Analysing());
  PressKey(*window, Qt::Key_A);
  EXPECT_FALSE(game().Analysing());
  // Book keys: add with a value, change it, remove it, save the book.
  korvel::testing::TempFolder folder;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const std::uint64_t key = Shown(*window).hashKey;
  PressKey(*window, Qt::Key_4);
  EXPECT_EQ(BookValue(*engine.book, key), 1);
  PressKey(*window, Qt::Key_2);
  EXPECT_EQ(BookValue(*engine.book, key), 0);
  PressKey(*window, Qt::Key_S);
  EXPECT_NE(Status().find(" Positions Saved"), std::string::npos) << Status();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "opening.obk"));
  // A book file that cannot be written is said so, not counted as saved.
  std::filesystem::remove(folder.path() / "opening.obk");
  std::filesystem::create_directory(folder.path() / "opening.obk");
  PressKey(*window, Qt::Key_S);
  EXPECT_EQ(Status(), "Couldn't write opening.obk");
  // Nor is a file of that name that is no book written over: a game saved under it stays.
  std::filesystem::remove(folder.path() / "opening.obk");
  std::ofstream(folder.path() / "opening.obk") << "[Event \"mine\"]\n1. 11-15 23-19 *\n";
  PressKey(*window, Qt::Key_S);
  EXPECT_EQ(Status(),
            "Couldn't save the book: opening.obk is not a book (it is text (a PDN file or other text "
            "file), not a book's records), so it was not written over");
  EXPECT_EQ(korvel::testing::ReadWholeFile(folder.path() / "opening.obk"),
            "[Event \"mine\"]\n1. 11-15 23-19 *\n");
  PressKey(*window, Qt::Key_6);
  EXPECT_EQ(BookValue(*engine.book, key), kNoBookValue);
  std::filesystem::current_path(previous);
}

TEST_F(Commands, CopyAndPasteRoundTripThroughTheClipboard) {
  Play({{11, 15}, {23, 19}, {8, 11}});
  const std::string position = Fen();
  // Position: copy, change the board, paste.
  window->menu()->actions().copyPosition->trigger();
  EXPECT_EQ(Status(), position);
  window->menu()->actions().newGame->trigger();
  window->menu()->actions().computerOff->trigger();
  window->menu()->actions().pastePosition->trigger();
  EXPECT_EQ(Fen(), position);
  EXPECT_EQ(Record(*window).currentPly, 0);
  EXPECT_NE(Status().find(position), std::string::npos);
  // Transcript up to the shown position: Ctrl+C, a new game, Ctrl+V.
  window->menu()->actions().newGame->trigger();
  window->menu()->actions().computerOff->trigger();
  Play({{11, 15}, {23, 19}, {8, 11}, {22, 17}});
  PressKey(*window, Qt::Key_Left);
  const std::string shown = Fen();
  PressKey(*window, Qt::Key_C, Qt::ControlModifier);
  const std::string transcript = QApplication::clipboard()->text().toStdString();
  EXPECT_NE(transcript.find("\r\n"), std::string::npos);
  window->menu()->actions().newGame->trigger();
  PressKey(*window, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Record(*window).currentPly, 3);
  EXPECT_EQ(Fen(), shown);
  // Paste Transcript from the menu reads the same text.
  window->menu()->actions().newGame->trigger();
  window->menu()->actions().pasteTranscript->trigger();
  EXPECT_EQ(Fen(), shown);
  // Plain V with a position on the clipboard.
  SetClipboard("  " + position + "  ");
  PressKey(*window, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Fen(), position);
}

// Two kings walking to and fro: a legal game of any length.
std::string KingsWalkText(int plies) {
  // Black's king goes 10-15 and back, White's 27-23 and back, so the position repeats after four
  // plies. The kings never stand next to each other, so no jump comes up; a jump would be
  // compulsory and make the next step illegal. The caller adds the result mark.
  static const char* const kSteps[] = {"10-15", "27-23", "15-10", "23-27"};
  std::string text = "[FEN \"B:WK27:BK10.\"] ";
  for (int i = 0; i < plies; ++i) text += std::string(kSteps[i % 4]) + " ";
  return text;
}

TEST_F(Commands, TheLongestGameGoesThroughTheClipboardWhole) {
  SetClipboard(KingsWalkText(kMaxGameMoves) + "*");
  window->menu()->actions().pasteTranscript->trigger();
  ASSERT_EQ(Record(*window).currentPly, kMaxGameMoves);
  const std::string end = Fen();
  // Its transcript is longer than the clipboard used to be read (16,380 characters).
  window->menu()->actions().copyTranscript->trigger();
  const std::string transcript = QApplication::clipboard()->text().toStdString();
  EXPECT_GT(transcript.size(), 16380u);
  for (const bool menu : {true, false}) {
    window->menu()->actions().newGame->trigger();
    window->menu()->actions().computerOff->trigger();
    if (menu)
      window->menu()->actions().pasteTranscript->trigger();
    else
      PressKey(*window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Record(*window).currentPly, kMaxGameMoves) << menu;
    EXPECT_EQ(Fen(), end) << menu;
  }
}

TEST_F(Commands, TextLongerThanAGameCanBeIsRefusedWithAMessage) {
  Play({{11, 15}});
  const std::string before = Fen();
  const struct {
    std::string clipboard;
    std::string message;
  } cases[] = {
      {KingsWalkText(kMaxGameMoves + 1) + "*",
       "That game is longer than 2047 moves, more than a game can hold, so it can't be pasted."},
      {"1. 11-15 {" + std::string(kMaxGameTextBytes, 'x') + "} *",
       "The clipboard holds 1048589 characters, more than a game can be (1048576 at most), so it can't be "
       "pasted."},
  };
  for (const auto& c : cases) {
    SetClipboard(c.clipboard);
    for (const bool menu : {true, false}) {
      if (menu)
        window->menu()->actions().pasteTranscript->trigger();
      else
        PressKey(*window, Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(Status(), c.message) << menu;
      EXPECT_EQ(Fen(), before) << menu;
      EXPECT_EQ(Record(*window).currentPly, 1) << menu;
    }
  }
}

TEST_F(Commands, PastesThatFailSayWhyAndChangeNothing) {
  Play({{11, 15}});
  const std::string before = Fen();
  struct Case {
    std::string clipboard;
    std::string message;
  };
  // The message counts a move by each side as one: in the third case 11-11 is the fifth ply, so it
  // is Black's move 3, and in the fourth 22-22 is the fourth ply, White's move 2. A game that
  // begins from a FEN tag with White to move counts from 1 with White. An unsupported GameType is
  // reported instead of any fault in the moves.
  const Case cases[] = {
      {"[GameType \"20\"]\n1. 32-28 19-23 *",
       "That game is [GameType \"20\"] (international draughts, 10x10) : Korvel plays 8x8 checkers (GameType "
       "21), so "
       "it can't be pasted."},
      {"[GameType \"25\"]\n1. 9-13 21-17 2. 5-9 17-14 3. 9-14 *",
       "That game is [GameType \"25\"] : Korvel plays 8x8 checkers (GameType 21), so it can't be pasted."},
      {"1. 11-15 23-19 2. 8-11 22-17 3. 11-11 *",
       "Move 3 (Black's) of that game isn't legal, so it can't be pasted."},
      {"1. 11-15 23-19 2. 9-14 22-22 *", "Move 2 (White's) of that game isn't legal, so it can't be pasted."},
      {"[FEN \"W:W21,22:B9,10.\"]\n1. 24-20 *",
       "Move 1 (White's) of that game isn't legal, so it can't be pasted."},
      {"[Event \"nothing\"]", "The clipboard doesn't have a position or a game to paste."},
      {"Dear diary, today I played no checkers.",
       "The clipboard doesn't have a position or a game to paste."},
  };
  for (const Case& c : cases) {
    SetClipboard(c.clipboard);
    PressKey(*window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Status(), c.message) << c.clipboard;
    EXPECT_EQ(Fen(), before) << c.clipboard;
    EXPECT_EQ(Record(*window).currentPly, 1) << c.clipboard;
  }
  // Nothing on the clipboard at all.
  QApplication::clipboard()->clear();
  // An empty clipboard has a message of its own, apart from text that holds neither a position nor
  // a game.
  PressKey(*window, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Status(), "No Clipboard Data");
  // A game of only tags with a position pastes as a game without moves.
  SetClipboard("[FEN \"W:W21,22:B9,10.\"]");
  PressKey(*window, Qt::Key_V, Qt::ControlModifier);
  // The position comes back with its squares in the writer's order, here the higher square first,
  // so it is compared with that form and not with the pasted text.
  EXPECT_EQ(Fen(), "W:W22,21:B10,9.");
  // Plain V with text that is no position says so, and never shows the text itself.
  for (const std::string& text : {std::string("not a position"), std::string("\x01\x7f\xc3\xa9 \x1b[2J garbage")}) {
    SetClipboard(text);
    PressKey(*window, Qt::Key_V);
    // The fixed message proves that none of the clipboard's control characters reach the status
    // text, and the board keeps the position pasted above.
    EXPECT_EQ(Status(), "Not a position");
    EXPECT_EQ(Fen(), "W:W22,21:B10,9.");
  }
}

TEST_F(Commands, SaveAndLoadAGameThroughTheFileCommands) {
  korvel::testing::TempFolder folder;
  std::vector<std::string> boxes;  // every failure is also said in a box
  services.errorBox = [&](QWidget*, const QString& title, const QString& text) {
    boxes.push_back(title.toStdString() + ": " + text.toStdString());
  };
  // ... but a move that isn't legal, which asks whether to load the game up to it.
  std::vector<std::string> questions;
  services.confirmBox = [&](QWidget*, const QString& title, const QString&) {
    questions.push_back(title.toStdString());
    return false;
  };
  Play({{11, 15}, {23, 19}, {8, 11}});
  const std::string position = Fen();
  chosenPath = (folder.path() / "game.pdn").string();
  window->menu()->actions().saveGame->trigger();
  EXPECT_EQ(dialogs, std::vector<std::string>{"save Checkers Game (*.pdn);;All Files (*)"});
  const std::string saved = ReadWholeFile(folder.path() / "game.pdn");
  EXPECT_NE(saved.find("11-15"), std::string::npos) << saved;
  window->menu()->actions().newGame->trigger();
  window->menu()->actions().loadGame->trigger();
  EXPECT_EQ(dialogs.back(), "open Checkers Game (*.pdn);;All Files (*)");
  EXPECT_EQ(Fen(), position);
  EXPECT_EQ(Record(*window).currentPly, 3);
  // A cancelled dialog changes nothing; a path that cannot be read says so.
  chosenPath.clear();
  window->menu()->actions().loadGame->trigger();
  EXPECT_EQ(Fen(), position);
  // What is not a file is not opened (a named pipe would wait for a writer, for ever); the
  // message says why.
  const auto pipe = folder.path() / "pipe.pdn";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string why;
  } unreadable[] = {
      {(folder.path() / "missing.pdn").string(), "doesn't exist"},
      {folder.path().string(), "is a folder, not a file"},
      {pipe.string(), "is a named pipe, not a file"},
      {"/dev/zero", "is a device, not a file"},
  };
  for (const auto& c : unreadable) {
    chosenPath = c.path;
    window->menu()->actions().loadGame->trigger();
    EXPECT_EQ(Status(), "Couldn't read " + chosenPath + ": it " + c.why);
    EXPECT_EQ(boxes.back(), "Load Game Failed: " + Status());
    EXPECT_EQ(Fen(), position);
  }
  // A save that cannot be written says so and leaves the file that was there.
  chosenPath = pipe.string();
  window->menu()->actions().saveGame->trigger();
  EXPECT_EQ(Status(), "Couldn't write " + chosenPath);
  EXPECT_EQ(boxes.back(), "Save Game Failed: " + Status());
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  // A file that is no game, or a game with a fault, is refused saying which and where.
  const struct {
    const char* name;
    const char* text;
    std::string why;
  } refused[] = {
      {"junk.pdn", "\x01\x02 garbage \xff", "it holds no PDN game"},
      {"illegal.pdn", "[Event \"x\"]\n1. 11-15 23-19\n2. 9-9 *", "game 1, line 3: move 2 (Black's), \"9-9\", isn't legal"},
      {"impossible.pdn", "[FEN \"B:W1:B9.\"]\n9-13 *",
       "game 1, line 1: the FEN tag holds no possible position (the White man on square 1 stands where it would "
       "have been crowned)"},
  };
  for (const auto& c : refused) {
    { std::ofstream((folder.path() / c.name).string()) << c.text; }
    chosenPath = (folder.path() / c.name).string();
    window->menu()->actions().loadGame->trigger();
    EXPECT_EQ(Status(), "Couldn't load " + chosenPath + ": " + c.why);
    if (std::string(c.name) == "illegal.pdn")
      EXPECT_EQ(questions, std::vector<std::string>{"Load Part of the Game"});
    else
      EXPECT_EQ(boxes.back(), "Load Game Failed: " + Status());
    EXPECT_EQ(Fen(), position);
    EXPECT_EQ(Record(*window).currentPly, 3);
  }
  EXPECT_EQ(boxes.size(), 7u);
}

TEST_F(Commands, SaveAddsTheExtensionAndKeepsTheLoadedGamesTags) {
  korvel::testing::TempFolder folder;
  const std::string games =
      "[Event \"Club\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n[Result \"1-0\"]\n1. 11-15 23-19 1-0\n\n"
      "[Event \"Club\"]\n[Black \"Bob\"]\n[White \"Ann\"]\n[Date \"2026.12.15\"]\n1. 9-14 22-18 2. 5-9 *\n\n"
      "1. 10-15 0-1\n";
  { std::ofstream((folder.path() / "club.pdn").string()) << games; }
  std::vector<std::string> offered;  // per offer: the file name and each game's Black player
  int choice = 1;
  services.gameChooser = [&](QWidget*, const QString& fileName, const std::vector<PdnGameEntry>& games) {
    std::string offer = fileName.toStdString();
    for (const PdnGameEntry& game : games) offer += " " + std::to_string(game.number) + ":" + game.tags.black;
    offered.push_back(offer);
    return choice;
  };
  chosenPath = (folder.path() / "club.pdn").string();
  window->menu()->actions().loadGame->trigger();
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0], "club.pdn 1:Ann 2:Bob 3:");
  EXPECT_EQ(Record(*window).currentPly, 3);
  EXPECT_EQ(Record(*window).tags.date, "2026.12.15");
  // Cancelling the list loads nothing.
  window->menu()->actions().newGame->trigger();
  choice = -1;
  window->menu()->actions().loadGame->trigger();
  EXPECT_EQ(Record(*window).currentPly, 0);
  EXPECT_EQ(Fen(), kStartPositionFen);
  // The first game, saved under a name without extension, comes back with its tags and result.
  choice = 0;
  window->menu()->actions().loadGame->trigger();
  chosenPath = (folder.path() / "kept").string();
  window->menu()->actions().saveGame->trigger();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "kept"));
  // What the game lacks of the tags a PDN reader expects is added: the game type and the date.
  const std::string today = QDate::currentDate().toString("yyyy.MM.dd").toStdString();
  EXPECT_EQ(ReadWholeFile(folder.path() / "kept.pdn"),
            "[Event \"Club\"]\r\n[GameType \"21\"]\r\n[Date \"" + today +
                "\"]\r\n[Black \"Ann\"]\r\n[White \"Bob\"]\r\n[Result \"1-0\"]\r\n1. 11-15 23-19 1-0");
  // A file of the name with the extension is not replaced unasked.
  window->menu()->actions().newGame->trigger();
  std::vector<std::string> boxes;
  services.errorBox = [&](QWidget*, const QString& title, const QString& text) {
    boxes.push_back(title.toStdString() + ": " + text.toStdString());
  };
  window->menu()->actions().saveGame->trigger();
  EXPECT_EQ(Status(), "Didn't save: " + chosenPath + ".pdn already exists; choose that name to replace it.");
  EXPECT_EQ(boxes, std::vector<std::string>{"Save Game Failed: " + Status()});
  EXPECT_NE(ReadWholeFile(folder.path() / "kept.pdn").find("11-15"), std::string::npos);
}

TEST_F(Commands, ImpossiblePositionsAreRefusedWhereverTheyArePasted) {
  Play({{11, 15}});
  const std::string before = Fen();
  const struct {
    std::string clipboard;
    bool control;
    std::string message;
  } cases[] = {
      {"B:W5,5:B9.", false, "Not a position: square 5 is named twice"},
      {"B:W5,5:B9.", true, "Not a position: square 5 is named twice"},
      {"  W:W21:B1,2,3,4,5,6,7,8,9,10,11,12,13.", true, "Not a position: Black has 13 pieces, more than 12"},
      {"B:W33:B1.", true, "Not a position: square 33 is outside 1 to 32"},
      {"[FEN \"B:W21:BK5,29.\"]\n1. 5-9 *", true,
       "That game's FEN tag holds no possible position (the Black man on square 29 stands where it would have "
       "been crowned), so it can't be pasted."},
  };
  for (const auto& c : cases) {
    SetClipboard(c.clipboard);
    PressKey(*window, Qt::Key_V, c.control ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(Status(), c.message) << c.clipboard;
    EXPECT_EQ(Fen(), before) << c.clipboard;
  }
  // Paste Transcript from the menu too.
  SetClipboard("[FEN \"B:W21:BK5,29.\"]\n1. 5-9 *");
  window->menu()->actions().pasteTranscript->trigger();
  EXPECT_EQ(Fen(), before);
  EXPECT_NE(Status().find("holds no possible position"), std::string::npos) << Status();
}

TEST_F(Commands, AnImpossibleHashSizeKeepsTheOldTable) {
  window->menu()->actions().hashSizes[2]->trigger();  // 64 MB
  ASSERT_TRUE(QTest::qWaitFor([&] { return !game().TableBusy(); }, 60000));
  ASSERT_EQ(engine.table.SizeMegabytes(), 64);
  EXPECT_EQ(Status(), "Hash table : 64 MB\n");
  game().ResizeHash(1 << 30);  // a petabyte
  // The change runs beside the window, which says so at once.
  EXPECT_EQ(Status(), "Making the hash table 1073741824 MB ...");
  EXPECT_FALSE(window->menu()->actions().hashSizes[2]->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !game().TableBusy(); }, 60000));
  EXPECT_EQ(Status(), "Couldn't allocate a 1073741824 MB hash table, so it's still 64 MB.\n");
  EXPECT_EQ(engine.table.SizeMegabytes(), 64);
  EXPECT_TRUE(window->menu()->actions().hashSizes[2]->isEnabled());
  EXPECT_GT(engine.table.BucketCount(), 0u);
  EXPECT_TRUE(window->menu()->actions().hashSizes[2]->isChecked());
}

TEST_F(Commands, LevelDialogTakesOnlyNumbersInRangeAndSaysWhy) {
  struct Case {
    const char* depth;
    const char* time;
    int expectDepth;
    float expectTime;
  };
  const Case cases[] = {{"1", "0", 1, 1.0f},      // depth 1; a time of 0 keeps the time
                        {"100", "0.3", 1, 1.0f},  // refused: nothing changes
                        {"12", "0.3", 12, 0.3f},
                        {"5", "-5", 12, 0.3f},
                        {"x", "7", 12, 0.3f},
                        {"64", "86400", 64, 86400.0f},
                        {"2O", "1", 64, 86400.0f},
                        {"8", "nan", 64, 86400.0f},
                        {"3", "2.5", 3, 2.5f}};
  for (const Case& c : cases) {
    services.levelDialog = [&](QWidget* parent, int& depth, float& seconds, bool& setTime) {
      LevelDialog dialog(parent, depth, seconds);
      dialog.depthEdit()->setText(c.depth);
      dialog.timeEdit()->setText(c.time);
      // OK closes the dialog only with two numbers in it.
      dialog.accept();
      return dialog.TakeChoice(depth, seconds, setTime);
    };
    window->menu()->actions().userLevel->trigger();
    EXPECT_EQ(game().DepthLimit(), c.expectDepth) << c.depth;
    EXPECT_FLOAT_EQ(game().TimeLimit(), c.expectTime) << c.time;
  }
  // A typed time between the menu's choices checks none of them.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(window->menu()->actions().times[i]->isChecked());
  // The dialog itself shows the current values.
  LevelDialog dialog(window.get(), 12, 0.3f);
  EXPECT_EQ(dialog.windowTitle(), "User-Defined Level");
  EXPECT_EQ(dialog.depthEdit()->text(), "12");
  EXPECT_EQ(dialog.timeEdit()->text(), "0.3");
  // OK with a value that is no number stays open and says what to mend.
  dialog.depthEdit()->setText("2O");
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.problemLabel()->text(), "Max Depth must be a whole number from 1 to 64.");
  dialog.depthEdit()->setText("20");
  dialog.timeEdit()->setText("1e999");
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.problemLabel()->text(),
            "Max Seconds/Move must be from 0.01 to 86400 (a day), or 0 to keep the time (not 1e999).");
  dialog.show();
  std::filesystem::create_directories(KORVEL_ARTEFACTS);
  dialog.grab().save(KORVEL_ARTEFACTS "/level_dialog_refusal.png");
  dialog.timeEdit()->setText("1e-1");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FLOAT_EQ(dialog.Choice().seconds, 0.1f);
  // Cancel changes nothing.
  services.levelDialog = [](QWidget*, int& depth, float&, bool&) {
    depth = 40;
    return false;
  };
  window->menu()->actions().userLevel->trigger();
  EXPECT_EQ(game().DepthLimit(), 3);
}

}  // namespace
}  // namespace korvel
