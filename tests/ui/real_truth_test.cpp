#include <filesystem>
#include <fstream>
#include <string>

#include "real_window.h"

// The real window tells the truth about the game after the commands that change it: the side the
// computer plays, whose turn it is and what the computer is doing, the folder the file dialogs
// open in. Each test drives the program on a virtual X server as a person would and reads the
// turn from its status file.
namespace korvel {
namespace {

using namespace korvel::testing;

class RealTruth : public RealWindow {
 protected:
  // Waits until the column beside the board says `turn` (its headline, "; " and its detail).
  bool WaitForTurn(const std::string& turn, int seconds = 20) const {
    return real_->WaitForStatus(
        [&](const std::string& s) {
          const std::size_t at = s.rfind("\nTurn: ");
          return at != std::string::npos && s.substr(at + 7) == turn;
        },
        seconds);
  }
  // Game > Load Game through the dialog, typing `path`.
  bool LoadThroughDialog(const std::string& path) const {
    Keys("ctrl+o");
    return TypePathInto("Load Game", path);
  }
};

TEST_F(RealTruth, TheComputersSideStaysChosenAcrossPasteLoadAndNewGame) {
  ASSERT_NO_FATAL_FAILURE(Start("real_truth_side_start.png"));
  const auto file = folder_.path() / "two.pdn";
  std::ofstream(file) << "[Event \"Club\"]\n1. 11-15 23-19 2. 8-11 *\n";  // White to move at its end

  // Computer > Off: two players, and every way of putting another game on the board keeps it so.
  Keys("alt+c o");
  ASSERT_TRUE(WaitForTurn("Red to move; Two players")) << real_->Turn();
  Keys("c v");  // copy the position, paste it back
  EXPECT_TRUE(WaitForTurn("Red to move; Two players", 5)) << "after pasting a position: " << real_->Turn();
  Keys("ctrl+c ctrl+v");  // the transcript out and back in
  EXPECT_TRUE(WaitForTurn("Red to move; Two players", 5)) << "after pasting a game: " << real_->Turn();
  ASSERT_TRUE(LoadThroughDialog(file.string())) << "no open dialog";
  EXPECT_TRUE(WaitForTurn("White to move; Two players")) << "after loading: " << real_->Turn();
  ASSERT_TRUE(NewGameAsOffered()) << "no New Game dialog";  // it offers the players as they are
  EXPECT_TRUE(WaitForTurn("Red to move; Two players", 5)) << "after a new game: " << real_->Turn();
  // Nobody moved by itself all along.
  EXPECT_NE(real_->Status().find("Red: 12   White: 12"), std::string::npos) << real_->Status();
  Shot("real_truth_side_two_players.png");

  // Plays Red, kept across a load; a new game with the computer's side to move: it moves.
  Keys("alt+c r");
  ASSERT_TRUE(WaitForTurn("Red to move; The computer's side: GO (G) lets it move")) << real_->Turn();
  ASSERT_TRUE(LoadThroughDialog(file.string())) << "no open dialog";
  EXPECT_TRUE(WaitForTurn("Your move; You play White")) << "after loading: " << real_->Turn();
  ASSERT_TRUE(NewGameAsOffered()) << "no New Game dialog";  // it offers the players as they are
  EXPECT_TRUE(WaitForTurn("Your move; You play White", 30)) << "after a new game: " << real_->Turn();
  EXPECT_NE(real_->Status().find("\nBook move: "), std::string::npos) << real_->Status();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the reply's slide
  const QImage shot = Shot("real_truth_side_computer_red.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(CountLooks(shot, board_, Looks::RedPiece), 12);
  EXPECT_EQ(CountLooks(shot, board_, Looks::RedPiece, 40), 1);  // one Red man left its home rows
}

TEST_F(RealTruth, TheTurnFollowsASearchRestartedAfterAHashChange) {
  // 30 s a move, as a remembered setting: the computer thinks long enough to change the table.
  std::filesystem::create_directories(folder_.path() / "korvel");
  std::ofstream(folder_.path() / "korvel" / "korvel.ini") << "[level]\nseconds=30\n";
  ASSERT_NO_FATAL_FAILURE(Start("real_truth_hash_start.png"));
  // A position no opening book knows, so that White's reply is searched.
  const auto file = folder_.path() / "ending.pdn";
  std::ofstream(file) << "[FEN \"B:W18,21,25,30:B1,5,9,10\"]\n*\n";
  ASSERT_TRUE(LoadThroughDialog(file.string())) << "no open dialog";
  ASSERT_TRUE(WaitForTurn("Your move; You play Red")) << real_->Turn();
  ClickSquare(10);
  ClickSquare(15);
  ASSERT_TRUE(WaitForTurn("Computer is thinking; The computer plays White")) << real_->Turn();
  // Computer > Hash Size > 16 MB, by the keyboard.
  Keys("alt+c s");
  Shot("real_truth_hash_menu.png");
  Keys("Return");
  // The table is re-sized (the store has its new size once the resize is done and said so) ...
  const auto store = folder_.path() / "korvel" / "korvel.ini";
  ASSERT_TRUE(
      WaitUntil([&] { return ReadWholeFile(store).find("hashMegabytes=16") != std::string::npos; }, 20))
      << ReadWholeFile(store);
  // ... and the search starts again on the same position; the turn says so while it searches.
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.find("(searching...)") != std::string::npos; }, 20))
      << real_->Status();
  EXPECT_EQ(real_->Turn(), "Computer is thinking; The computer plays White");
  Shot("real_truth_hash_searching.png");
  // Move Now: the reply, and the player's turn.
  Keys("m");
  EXPECT_TRUE(WaitForTurn("Your move; You play Red")) << real_->Turn();
}

TEST_F(RealTruth, OnlyAFolderWhereALoadOrSaveWorkedIsRememberedAndNoKernelFolderIsOpened) {
  ASSERT_NO_FATAL_FAILURE(Start("real_truth_folder_start.png"));
  const auto store = folder_.path() / "korvel" / "korvel.ini";
  // A save into /proc fails, and /proc is not remembered for the next dialog.
  Keys("ctrl+s");
  ASSERT_TRUE(TypePathInto("Save Game", "/proc/x.pdn")) << "no save dialog";
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.rfind("Couldn't write /proc/x.pdn", 0) == 0; }, 20))
      << real_->Status();
  // (A box says it too; it is answered first.)
  EXPECT_TRUE(AnswerBox("Save Game Failed", "Return", "real_truth_folder_save_failed.png")) << "no box";
  // A save that works remembers its folder.
  const auto games = folder_.path() / "games";
  std::filesystem::create_directories(games);
  Keys("ctrl+s");
  ASSERT_TRUE(TypePathInto("Save Game", (games / "kept.pdn").string())) << "no save dialog";
  ASSERT_TRUE(WaitForFile(games / "kept.pdn", 10));
  ASSERT_TRUE(WaitUntil(
      [&] { return ReadWholeFile(store).find("lastFolder=" + games.string()) != std::string::npos; }, 10))
      << ReadWholeFile(store);
  Keys("ctrl+q");
  ASSERT_TRUE(WaitUntil([&] { return !real_->program.Running(); }, 20)) << "Ctrl+Q did not end the program";
  EXPECT_EQ(ReadWholeFile(store).find("/proc"), std::string::npos) << ReadWholeFile(store);

  // A store that remembers /proc (as an older run left it): the dialog opens elsewhere, in the
  // working folder, where a bare file name then loads.
  std::string settings = ReadWholeFile(store);
  const std::string kept = "lastFolder=" + games.string();
  settings.replace(settings.find(kept), kept.size(), "lastFolder=/proc");
  std::ofstream(store) << settings;
  std::ofstream(folder_.path() / "near.pdn") << "[Event \"Near\"]\n1. 9-14 22-18 2. 5-9 *\n";
  ASSERT_NO_FATAL_FAILURE(Start("real_truth_folder_restart.png"));
  ASSERT_TRUE(LoadThroughDialog("near.pdn")) << "no open dialog";
  EXPECT_TRUE(WaitForTurn("White to move; The computer's side: GO (G) lets it move")) << real_->Status();
  const QImage shot = Shot("real_truth_folder_loaded.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(SquareLooks(shot, board_, 14), Looks::RedPiece);
  EXPECT_EQ(SquareLooks(shot, board_, 18), Looks::WhitePiece);
}

TEST_F(RealTruth, ALoadedFinishedGameLooksFinished) {
  ASSERT_NO_FATAL_FAILURE(Start("real_truth_finished_start.png"));
  // A game Red resigned, as a save of this program writes it.
  const auto file = folder_.path() / "game2.pdn";
  std::ofstream(file)
      << "[Event \"Club\"]\n[Date \"2024.05.01\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n"
         "[Result \"0-1\"]\n[Termination \"resignation\"]\n1. 11-15 23-19 2. 8-11 22-17 0-1\n";
  ASSERT_TRUE(LoadThroughDialog(file.string())) << "no open dialog";
  EXPECT_TRUE(WaitForTurn("White wins; Red resigned")) << real_->Status();
  Shot("real_truth_finished_loaded.png");
  const std::string status = real_->Status();
  EXPECT_NE(status.find("\nRed resigned : White Wins\n"), std::string::npos) << status;
  EXPECT_NE(status.find("\nGame: Ann (Red) - Bob (White); Club, 2024.05.01\n"), std::string::npos) << status;
  // The title names the file.
  const std::string title = display_.Run("xdotool getwindowname " + window_);
  EXPECT_EQ(title, "game2.pdn \u2014 Korvel Checkers 2.4 avx2\n");
  // No move is taken at the end of a finished game.
  ClickSquare(9);
  ClickSquare(13);
  EXPECT_TRUE(WaitForTurn("White wins; Red resigned", 2)) << real_->Turn();
  const QImage shot = Shot("real_truth_finished_click.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(SquareLooks(shot, board_, 9), Looks::RedPiece);
  EXPECT_EQ(SquareLooks(shot, board_, 13), Looks::DarkSquare);
  // A new game is no longer the file's.
  ASSERT_TRUE(NewGameAsOffered()) << "no New Game dialog";
  ASSERT_TRUE(WaitForTurn("Your move; You play Red")) << real_->Turn();
  EXPECT_EQ(display_.Run("xdotool getwindowname " + window_), "Korvel Checkers 2.4 avx2\n");
}

}  // namespace
}  // namespace korvel
