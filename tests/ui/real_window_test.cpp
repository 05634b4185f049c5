#include "real_window.h"

// The window program on a real (virtual) X server: it opens, plays, hints, remembers its settings
// and reads and writes game files as a person sees it.
namespace korvel {
namespace {

using namespace korvel::testing;

TEST_F(RealWindow, OpensOnAnXServerAndShowsTheStartPosition) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_start.png"));
  EXPECT_EQ(board_.squareSize, 64);
  for (int cell = 0; cell < 64; ++cell)
    EXPECT_EQ(CellLooks(start_, board_, cell), testing::StartPositionLooks(cell)) << cell;
  EXPECT_TRUE(real_->program.Running());
}

TEST_F(RealWindow, TwoClicksPlayAMoveAndTheComputerReplies) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_before.png"));
  // Red plays 11-15: a click on the piece, a click on the square.
  ClickSquare(11);
  ClickSquare(15);
  // Wait for the computer's reply: a White man leaves its home rows' pattern.
  QImage shot;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool replied = false;
  while (!replied && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    shot = Shot("real_window_after_reply.png");
    replied = !shot.isNull() && CountLooks(shot, board_, Looks::WhitePiece, 24) == 11;
  }
  ASSERT_TRUE(replied) << "no reply on the screen";
  // Past the end of the piece's slide.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  shot = Shot("real_window_after_reply.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(SquareLooks(shot, board_, 11), Looks::DarkSquare);
  EXPECT_EQ(SquareLooks(shot, board_, 15), Looks::RedPiece);
  EXPECT_EQ(CountLooks(shot, board_, Looks::RedPiece), 12);
  EXPECT_EQ(CountLooks(shot, board_, Looks::WhitePiece), 12);
  const std::string status = real_->Status();
  EXPECT_EQ(status.rfind("Red: 12   White: 12", 0), 0u) << status;
  // The program's book knows the replies to 11-15: the status says the reply came from it.
  EXPECT_NE(status.find("\nBook move: "), std::string::npos) << status;
  EXPECT_EQ(status.find("Eval: "), std::string::npos) << status;
}

TEST_F(RealWindow, TheLastMoveIsMarkedTheTurnSaidAndAClickInTheMoveListShowsThatPly) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_move_list.png"));
  EXPECT_EQ(real_->Turn(), "Your move; You play Red");
  // The corner of a dark square as drawn without a mark (square 1's piece leaves it free).
  const int corner = 3;
  const auto [plainX, plainY] = CellPoint(board_, CellOf(1), corner, corner);
  const QRgb plain = start_.pixel(plainX, plainY);
  ClickSquare(11);
  ClickSquare(15);
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.find("\nTurn: Your move") != std::string::npos; }, 30))
      << real_->Status();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the reply's slide
  QImage shot = Shot("real_window_move_list.png");
  ASSERT_FALSE(shot.isNull());
  // The computer's reply: the White home square it left and the square it went to are tinted.
  int tinted = 0, whiteLeft = -1;
  for (int cell = 0; cell < 64; ++cell) {
    if (((cell / 8 + cell % 8) & 1) == 0) continue;
    const auto [x, y] = CellPoint(board_, cell, corner, corner);
    if (qRed(shot.pixel(x, y)) > qRed(plain) + 30) ++tinted;
    if (cell < 24 && CellLooks(shot, board_, cell) != Looks::WhitePiece) whiteLeft = cell;
  }
  EXPECT_EQ(tinted, 2);
  ASSERT_GE(whiteLeft, 0);
  {
    const auto [x, y] = CellPoint(board_, whiteLeft, corner, corner);
    EXPECT_GT(qRed(shot.pixel(x, y)), qRed(plain) + 30);
  }
  // The list highlights White's reply; a click on Red's move beside it shows the position after it.
  const auto highlight = FindHighlight(shot, board_);
  ASSERT_TRUE(highlight.has_value()) << "no highlighted move in the list";
  Click(highlight->left() - highlight->width() / 2, highlight->center().y());
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.find("\nTurn: White to move") != std::string::npos; }, 10))
      << real_->Status();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  shot = Shot("real_window_move_list_clicked.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(CountLooks(shot, board_, Looks::WhitePiece, 24), 12);
  EXPECT_EQ(SquareLooks(shot, board_, 15), Looks::RedPiece);
  for (const int square : {11, 15}) {
    const auto [x, y] = CellPoint(board_, CellOf(square), corner, corner);
    EXPECT_GT(qRed(shot.pixel(x, y)), qRed(plain) + 30) << square;
  }
  const auto moved = FindHighlight(shot, board_);
  ASSERT_TRUE(moved.has_value());
  EXPECT_LT(moved->left(), highlight->left());
}

TEST_F(RealWindow, AHintShowsItsArrowAndPlaysNothing) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_hint.png"));
  Keys("ctrl+h");
  ASSERT_TRUE(real_->WaitForStatus([](const std::string& s) { return s.rfind("Hint: ", 0) == 0; }, 30))
      << real_->Status();
  // Nothing is played, also not a while later.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(real_->Turn(), "Your move; You play Red");
  const QImage shot = Shot("real_window_hint.png");
  ASSERT_FALSE(shot.isNull());
  int changed = 0;
  for (int cell = 0; cell < 64; ++cell) {
    const Looks looks = CellLooks(shot, board_, cell);
    // The arrow runs over Red's piece and its landing square; every other cell is as at the start.
    if (looks != testing::StartPositionLooks(cell)) ++changed;
    if (cell < 40) {
      EXPECT_NE(looks, Looks::RedPiece) << cell;
    }
    if (cell < 24 && testing::StartPositionLooks(cell) == Looks::WhitePiece) {
      EXPECT_EQ(looks, Looks::WhitePiece) << cell;
    }
  }
  EXPECT_GE(changed, 1);  // the arrow
  EXPECT_LE(changed, 3);
  const std::string status = real_->Status();
  EXPECT_NE(status.find("nothing is played"), std::string::npos) << status;
}

TEST_F(RealWindow, SettingsAreRememberedAcrossTwoStarts) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_settings_1.png"));
  // Options > Flip Board, then Options > Square Numbers, by the keyboard as a person might.
  Keys("alt+o Return");
  Keys("alt+o n");
  display_.Run("xdotool windowsize " + window_ + " 1000 760");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Keys("ctrl+q");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (real_->program.Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_FALSE(real_->program.Running()) << "Ctrl+Q did not end the program";
  const std::string stored = korvel::testing::ReadWholeFile(folder_.path() / "korvel" / "korvel.ini");
  EXPECT_NE(stored.find("flipped=true"), std::string::npos) << stored;
  EXPECT_NE(stored.find("squareNumbers=true"), std::string::npos) << stored;

  ASSERT_NO_FATAL_FAILURE(Start("real_window_settings_2.png"));
  // Flipped: Red's pieces at the top.
  for (int cell = 0; cell < 64; ++cell)
    EXPECT_EQ(CellLooks(start_, board_, cell), testing::StartPositionLooks(63 - cell)) << cell;
  // Square numbers: light text in the top-left corner of an empty dark square.
  const int empty = 3 * 8;  // row 3, column 0: dark and empty at the start either way up
  int light = 0;
  for (int y = 0; y < board_.squareSize / 4; ++y)
    for (int x = 0; x < board_.squareSize / 3; ++x) {
      const auto [px, py] = CellPoint(board_, empty, x, y);
      const QRgb p = start_.pixel(px, py);
      light += qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 200;
    }
  EXPECT_GT(light, 5);
  const std::string geometry = display_.Run("xdotool getwindowgeometry " + window_);
  EXPECT_NE(geometry.find("1000x760"), std::string::npos) << geometry;
}

// Game files through the Qt file dialogs typed into, and the chooser of a file's games.
TEST_F(RealWindow, SaveThenLoadAFileOfSeveralGamesThroughTheChooser) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_files_start.png"));
  ClickSquare(11);
  ClickSquare(15);
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) {
        return s.find("Book move: ") != std::string::npos && s.find("\nTurn: Your move") != std::string::npos;
      },
      30))
      << real_->Status();

  // Save under a name without extension: the file gets ".pdn".
  Keys("ctrl+s");
  ASSERT_TRUE(TypePathInto("Save Game", (folder_.path() / "first").string())) << "no save dialog";
  ASSERT_TRUE(WaitForFile(folder_.path() / "first.pdn", 10));
  const std::string saved = korvel::testing::ReadWholeFile(folder_.path() / "first.pdn");
  EXPECT_NE(saved.find("[Result \"*\"]\r\n1. 11-15 "), std::string::npos) << saved;

  // A file of three games: the chooser lists them, Down and Return load the second.
  const auto club = folder_.path() / "club.pdn";
  std::ofstream(club) << "[Event \"Club\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n[Result \"1-0\"]\n1. 11-15 23-19 1-0\n\n"
                         "[Event \"Club\"]\n[Black \"Bob\"]\n[White \"Ann\"]\n1. 9-14 22-18 2. 5-9 *\n\n"
                         "[Event \"Open\"]\n[Black \"Cy\"]\n[White \"Di\"]\n1. 10-15 0-1\n";
  Keys("ctrl+o");
  ASSERT_TRUE(TypePathInto("Load Game", club.string())) << "no open dialog";
  const std::string chooser = display_.FindWindow("^Choose a Game$", 20);
  ASSERT_FALSE(chooser.empty()) << "no chooser";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const QImage list = display_.Screenshot(chooser, Artefact("real_window_game_chooser.png"));
  ASSERT_FALSE(list.isNull());
  display_.Run("xdotool windowfocus --sync " + chooser + " key --delay 200 Down Return");
  // Game 2 ends with White to move, which the computer plays: it waits for GO.
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) {
        return s.find("\nTurn: White to move; The computer's side: GO (G) lets it move") != std::string::npos;
      },
      20))
      << real_->Status();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const QImage shot = Shot("real_window_files_loaded.png");
  ASSERT_FALSE(shot.isNull());
  // Square 5 is empty (tinted as the last move's from-square).
  EXPECT_NE(SquareLooks(shot, board_, 5), Looks::RedPiece);
  EXPECT_NE(SquareLooks(shot, board_, 5), Looks::WhitePiece);
  EXPECT_EQ(SquareLooks(shot, board_, 9), Looks::RedPiece);
  EXPECT_EQ(SquareLooks(shot, board_, 14), Looks::RedPiece);
  EXPECT_EQ(SquareLooks(shot, board_, 22), Looks::DarkSquare);
  EXPECT_EQ(SquareLooks(shot, board_, 18), Looks::WhitePiece);
  EXPECT_EQ(SquareLooks(shot, board_, 15), Looks::DarkSquare);  // the saved game's move is gone
  // Both files are the Game menu's recent games, newest first.
  const std::string store = korvel::testing::ReadWholeFile(folder_.path() / "korvel" / "korvel.ini");
  const std::size_t clubAt = store.find("club.pdn"), firstAt = store.find("first.pdn");
  EXPECT_TRUE(clubAt != std::string::npos && firstAt != std::string::npos && clubAt < firstAt) << store;
}

TEST_F(RealWindow, AFileWithAnImpossiblePositionIsRefusedAndTheBoardStays) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_refused_start.png"));
  const auto path = folder_.path() / "thirteen.pdn";
  std::ofstream(path) << "[Event \"x\"]\n[FEN \"B:W21:B1,2,3,4,5,6,7,8,9,10,11,12,13.\"]\n1. 13-17 *\n";
  Keys("ctrl+o");
  ASSERT_TRUE(TypePathInto("Load Game", path.string())) << "no open dialog";
  const std::string message = "Couldn't load " + path.string() +
                              ": game 1, line 2: the FEN tag holds no possible position (Black has 13 pieces, more "
                              "than 12)";
  ASSERT_TRUE(real_->WaitForStatus([&](const std::string& s) { return s.rfind(message, 0) == 0; }, 20))
      << real_->Status();
  // A box says it too, over the board, until it is answered.
  EXPECT_TRUE(AnswerBox("Load Game Failed", "Return", "real_window_refused_box.png")) << "no box";
  const QImage shot = Shot("real_window_refused.png");
  ASSERT_FALSE(shot.isNull());
  for (int cell = 0; cell < 64; ++cell)
    EXPECT_EQ(CellLooks(shot, board_, cell), testing::StartPositionLooks(cell)) << cell;
  EXPECT_EQ(real_->Turn(), "Your move; You play Red");
}

// A one-minute game started from the New Game dialog in which nobody moves: Red's flag falls and
// White wins on time. The program's clocks run twenty times faster here (KORVEL_CLOCK_RATE), so
// the minute passes in three seconds; everything else is the program as a player runs it.
TEST_F(RealWindow, AOneMinuteGameWhereNobodyMovesEndsWhiteWinsOnTime) {
  std::filesystem::create_directories(folder_.path() / "korvel");
  std::ofstream(folder_.path() / "korvel" / "korvel.ini") << "[play]\nclock=60+0\ncolour=0\n";
  setenv("KORVEL_CLOCK_RATE", "20", 1);
  ASSERT_NO_FATAL_FAILURE(Start("real_window_clock_start.png"));
  unsetenv("KORVEL_CLOCK_RATE");
  // The dialog opens with the remembered clock: Return starts the game.
  ASSERT_TRUE(NewGameAsOffered("real_window_new_game_dialog.png")) << "no New Game dialog";
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) {
        return s.find("\nTurn: White wins on time; Red lost on time") != std::string::npos;
      },
      30))
      << real_->Status();
  const QImage shot = Shot("real_window_white_wins_on_time.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_NE(real_->Status().find("Red lost on time : White Wins"), std::string::npos)
      << real_->Status();
  // Nobody moved: the start position, with the banner over its middle.
  EXPECT_EQ(CountLooks(shot, board_, Looks::RedPiece, 24), 0);
  EXPECT_EQ(SquareLooks(shot, board_, 1), Looks::RedPiece);
  EXPECT_EQ(SquareLooks(shot, board_, 32), Looks::WhitePiece);
  // A click on a piece plays nothing now.
  ClickSquare(11);
  ClickSquare(15);
  EXPECT_NE(real_->Turn().find("White wins on time"), std::string::npos) << real_->Turn();
}

}  // namespace
}  // namespace korvel
