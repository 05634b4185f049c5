/*
 * Checks game files on the real file system: what a save writes must load back as the same game,
 * and a refused save or load must leave the old file or record as it was. The tests prepare bytes
 * with WriteFile, pass a record from NewGame through the save and load calls, then compare bytes,
 * move text, tags and the exact message. Calls that might block for ever or need a process limit
 * run through InChild, which brings back nothing but an exit code, so there each outcome has its
 * own number, with 0 for the wanted one.
 */
#include "game_records/game_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/fen.h"
#include "game_records/pdn_reader.h"
#include "game_records/transcript.h"
#include "record_text.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::MovesText;
using testing::NewGame;
using testing::ReadWholeFile;
using testing::TempFolder;

// Binary mode keeps "\n" and "\r\n" as given, which the tests on line numbers and exact bytes rely
// on. The stream is a temporary, so the file is flushed and closed by the time this returns.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(GameFile, SavedGameIsTheTranscriptByteForByteAndLoadsBack) {
  TempFolder folder;
  auto record = NewGame();
  // The triple jump takes the men on 6, 15 and 24, so the game covers a FEN tag, a capture with
  // all its squares and king moves.
  ASSERT_TRUE(ReadPdnGame(*record, "[FEN \"B:W6,15,24,K30:B1,K3\"] 1x10x19x28 30-26 3-7 26-22", nullptr));
  const std::string path = (folder.path() / "game.pdn").string();
  ASSERT_TRUE(SaveGameFile(*record, path));
  const std::string bytes = ReadWholeFile(path);
  EXPECT_EQ(bytes, WriteTranscript(*record));
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
  EXPECT_EQ(bytes.back(), '*');

  auto loaded = NewGame();
  std::string message;
  ASSERT_TRUE(LoadGameFile(*loaded, path, message)) << message;
  // The capture comes back with every landing square, not shortened to 1x28.
  EXPECT_EQ(MovesText(*loaded), "1x10x19x28 30-26 3-7 26-22");
  EXPECT_EQ(WriteFen(loaded->startPosition), WriteFen(record->startPosition));
}

// The window's Load Game reads a game around its variations, and its Save Game writes them back
// after their moves as they stood, with the comments.
TEST(GameFile, AGameWithVariationsLoadsWholeAndSavesThemBack) {
  TempFolder folder;
  const std::string path = (folder.path() / "variations.pdn").string();
  WriteFile(path,
            "[Event \"v\"]\n1. 11-15 {mine} 23-19 (1... 22-18 (1... 21-17 {a ) b}) 15x22 25x18)\n"
            "2. 8-11 22-17 *\n");
  auto loaded = NewGame();
  std::string message;
  ASSERT_TRUE(LoadGameFile(*loaded, path, message)) << message;
  EXPECT_EQ(MovesText(*loaded), "11-15 23-19 8-11 22-17");
  // Saving over the file it was loaded from leaves no trace of the first text, so what is read
  // next comes from the save.
  ASSERT_TRUE(SaveGameFile(*loaded, path));
  const std::string saved = ReadWholeFile(path);
  // The variation stands after 23-19, the move it replaces, nested one included. The ")" inside {a
  // ) b} must not count as a closing parenthesis, or the variation would end early and 15x22 would
  // be read as a move of the game.
  EXPECT_NE(
      saved.find("1. 11-15 {mine} 23-19 (1... 22-18 (1... 21-17 {a ) b}) 15x22 25x18) \r\n2. 8-11 22-17"),
      std::string::npos)
      << saved;
  auto again = NewGame();
  ASSERT_TRUE(LoadGameFile(*again, path, message)) << message;
  EXPECT_EQ(MovesText(*again), "11-15 23-19 8-11 22-17");
  EXPECT_EQ(again->moveVariations, loaded->moveVariations);
}

// Two kings walking to and fro: a legal game of any length.
std::string KingsWalkText(int plies) {
  // After four plies both kings are back on 10 and 27, so the cycle can repeat without end. The
  // kings never stand next to each other, so no capture becomes compulsory and breaks the walk.
  static const char* const kSteps[] = {"10-15", "27-23", "15-10", "23-27"};
  std::string text = "[FEN \"B:WK27:BK10.\"] ";
  for (int i = 0; i < plies; ++i) text += std::string(kSteps[i % 4]) + " ";
  return text;
}

// Counts everything in the folder, so a temporary file left by a save shows up whatever its name
// is.
int EntriesIn(const std::filesystem::path& folder) {
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  return entries;
}

// Runs `body` in a child process and returns its exit code, or -1 when a signal ended it. The
// alarm turns a hang (a read that waits for ever) into a failure instead of a stuck test.
template <typename Body>
int InChild(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    // SIGALRM's default action kills the child, so a hang reaches the parent as -1.
    alarm(60);
    // _exit skips the exit handlers and buffered output inherited from the test program, which
    // would otherwise run or print a second time.
    _exit(body());
  }
  int status = 0;
  // The failed fork is tested first: waitpid with -1 would wait for any child of this process.
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameFile, AFullDiskLeavesTheOldFileAsItWasAndSaysSo) {
  TempFolder folder;
  const auto path = folder.path() / "game.pdn";
  WriteFile(path, "[Event \"the old game\"]\r\n1. 11-15 *");
  auto record = NewGame();
  // 400 moves of five characters are 2000 bytes before blanks, tags and move numbers, so the save
  // outgrows even the largest limit below.
  ASSERT_TRUE(ReadPdnGame(*record, KingsWalkText(400), nullptr));
  // A file-size limit in a child stands in for a full disk: every write past it fails (EFBIG).
  for (const rlim_t limit : {0, 100, 2000}) {
    // The limit is set in a child because a lowered hard limit can't be raised again without
    // privilege and would hit the test program's own files. Exit codes: 0 the save reported
    // failure, 1 it claimed success, 2 the limit couldn't be set.
    const int code = InChild([&] {
      // By default SIGXFSZ ends the process at the first write past the limit; ignored, it lets
      // the write fail with an error that the save can report.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) return 2;
      return SaveGameFile(*record, path.string()) ? 1 : 0;
    });
    EXPECT_EQ(code, 0) << "the save must report the failure, limit " << limit;
    EXPECT_EQ(ReadWholeFile(path), "[Event \"the old game\"]\r\n1. 11-15 *") << limit;
    // The one entry is game.pdn itself.
    EXPECT_EQ(EntriesIn(folder.path()), 1) << "no temporary file left, limit " << limit;
  }
  // Without the limit the same save goes through.
  ASSERT_TRUE(SaveGameFile(*record, path.string()));
  EXPECT_EQ(ReadWholeFile(path), WriteTranscript(*record));
}

TEST(GameFile, SavingWhereNoFileCanBeCreatedFails) {
  TempFolder folder;
  auto record = NewGame();
  // The save doesn't create missing folders, and in the next check a folder's own path is refused
  // too.
  EXPECT_FALSE(SaveGameFile(*record, (folder.path() / "no such folder" / "game.pdn").string()));
  EXPECT_FALSE(SaveGameFile(*record, folder.path().string()));
  // A named pipe is no file to save into: writing it would wait for a reader.
  const auto pipe = folder.path() / "pipe.pdn";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A save that waited for a reader would be ended by the alarm and give -1, which differs from
  // both 0 (refused) and 1 (claimed success).
  EXPECT_EQ(InChild([&] { return SaveGameFile(*record, pipe.string()) ? 1 : 0; }), 0);
  // A save that put a new file in the pipe's place would return without blocking, so the type of
  // the entry is checked as well.
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST(GameFile, AnUnreadableFileLeavesTheRecordAsItWasAndSaysWhy) {
  TempFolder folder;
  const auto pipe = folder.path() / "pipe.pdn";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const auto big = folder.path() / "big.pdn";
  // resize_file needs a file that already exists.
  WriteFile(big, "");
  // One byte past the limit is the smallest size that must be refused.
  std::filesystem::resize_file(big, kMaxGameFileBytes + 1);  // sparse: takes no room
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {(folder.path() / "missing.pdn").string(), "doesn't exist"},
      {folder.path().string(), "is a folder, not a file"},
      {pipe.string(), "is a named pipe, not a file"},
      {"/dev/zero", "is a device, not a file"},  // reading it would never end
      {big.string(), "is larger than 67108864 bytes, more than a game file can be"},
  };
  for (const auto& c : cases) {
    const std::string expected = "Couldn't read " + c.path + ": it " + c.problem;
    // In a child: before the check, opening the pipe waited for a writer and /dev/zero never ended.
    const int code = InChild([&] {
      // The record holds a game beforehand, so a load that cleared it before failing is noticed.
      // Exit codes: 3 the set-up failed, 1 the load succeeded, 2 the message or the moves are
      // wrong, 0 all is as expected.
      auto record = NewGame();
      if (!ReadPdnGame(*record, "11-15 23-19", nullptr)) return 3;
      std::string message;
      if (LoadGameFile(*record, c.path, message)) return 1;
      return message == expected && MovesText(*record) == "11-15 23-19" ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << c.path;
    // And once more here, for the message itself.
    if (c.path == pipe.string() || c.path == "/dev/zero") continue;
    // The child's exit code can't show the text it got; here a mismatch prints both messages. The
    // pipe and /dev/zero are left out because a hang in this process has no alarm to end it.
    auto record = NewGame();
    std::string message;
    EXPECT_FALSE(LoadGameFile(*record, c.path, message)) << c.path;
    EXPECT_EQ(message, expected);
  }
}

TEST(GameFile, AFileThatIsNoGameOrHoldsAFaultIsRefusedSayingWhichAndWhere) {
  TempFolder folder;
  const std::string path = (folder.path() / "games.pdn").string();
  const std::string twoGames =
      "[Event \"a\"]\n1. 11-15 23-19 1-0\n\n[Event \"b\"]\n1. 9-14 22-18\n2. 14-23 *\n";
  const struct {
    const char* what;
    // A std::string with a given length, because the binary case has a NUL as its twelfth byte and
    // a plain C string would end there.
    std::string text;
    // Counted from 0, while the messages count from 1: index 1 is reported as "game 2".
    std::size_t game;  // which game to read
    std::string message;
  } cases[] = {
      {"an empty file", "", 0, "Couldn't load " + path + ": it holds no PDN game"},
      {"prose", "Dear diary, today 3 games, 2 won.\n", 0, "Couldn't load " + path + ": it holds no PDN game"},
      {"binary bytes", std::string("PK\x03\x04\n\n11-15\0\x01", 13), 0,
       "Couldn't load " + path + ": line 3 holds a NUL byte, so it is no PDN text"},
      {"an illegal move in the second game", twoGames, 1,
       "Couldn't load " + path + ": game 2, line 6: move 2 (Black's), \"14-23\", isn't legal"},
      {"an impossible position", "[Event \"a\"]\n[FEN \"B:W5,5:B1.\"]\n1-6 *", 0,
       "Couldn't load " + path + ": game 1, line 2: the FEN tag holds no possible position (square 5 is named twice)"},
      {"a game too long for the record", "\n\n" + KingsWalkText(kMaxGameMoves + 1), 0,
       "Couldn't load " + path + ": game 1, line 3: the game goes on past 2047 moves, more than a game can hold"},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.text);
    auto record = NewGame();
    // A tag and a move are set beforehand so that both can be checked after the refusal.
    ASSERT_TRUE(ReadPdnGame(*record, "[Black \"kept\"] 9-13", nullptr));
    std::string message;
    GameFileContents file;
    // Either step may refuse the file; the && keeps a game from being read out of a file that
    // didn't open, so the message is that of the step that failed.
    const bool read = OpenGameFile(path, file, message) && ReadGameOfFile(file, c.game, *record, message);
    EXPECT_FALSE(read) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(MovesText(*record), "9-13") << c.what;
    EXPECT_EQ(record->tags.black, "kept") << c.what;
  }
}

TEST(GameFile, AnyGameOfAFileLoadsWithItsTags) {
  TempFolder folder;
  const std::string path = (folder.path() / "games.pdn").string();
  WriteFile(path,
            "[Event \"a\"]\r\n[Black \"Ann\"]\r\n[White \"Bob\"]\r\n[Result \"1-0\"]\r\n1. 11-15 23-19 1-0\r\n"
            "\r\n[Event \"b\"]\r\n[Date \"2026.12.15\"]\r\n[FEN \"W:W21,22:B9,10.\"]\r\n1... 22-18 2. 10-14 *\r\n");
  GameFileContents file;
  std::string message;
  ASSERT_TRUE(OpenGameFile(path, file, message)) << message;
  ASSERT_EQ(file.games.size(), 2u);
  EXPECT_EQ(file.games[1].tags.date, "2026.12.15");
  auto record = NewGame();
  ASSERT_TRUE(ReadGameOfFile(file, 1, *record, message)) << message;
  EXPECT_EQ(MovesText(*record), "22-18 10-14");
  // The writer lists squares in its own order and adds the closing dot, so the tag's W21,22 comes
  // back as W22,21 for the same position.
  EXPECT_EQ(WriteFen(record->startPosition), "W:W22,21:B10,9.");
  EXPECT_EQ(record->tags, (GameTags{"b", "2026.12.15", "", ""}));
  EXPECT_EQ(record->result, std::nullopt);
  // LoadGameFile takes the first game of the file. The record still holds game 2, so the empty
  // date below shows that old tags are replaced, not merged.
  ASSERT_TRUE(LoadGameFile(*record, path, message)) << message;
  EXPECT_EQ(MovesText(*record), "11-15 23-19");
  EXPECT_EQ(record->tags, (GameTags{"a", "", "Ann", "Bob"}));
  // Black moves first in this notation, so 1-0 is a win for Black.
  EXPECT_EQ(record->result, GameResult::kBlackWins);
  // Saved and loaded again, the game keeps its tags and result.
  const std::string saved = (folder.path() / "saved.pdn").string();
  ASSERT_TRUE(SaveGameFile(*record, saved));
  EXPECT_NE(ReadWholeFile(saved).find("[Result \"1-0\"]\r\n"), std::string::npos);
  auto again = NewGame();
  ASSERT_TRUE(LoadGameFile(*again, saved, message)) << message;
  EXPECT_EQ(again->tags, record->tags);
  EXPECT_EQ(MovesText(*again), MovesText(*record));
}

// An extension of any kind is kept, in its own case. Just the last part of the path counts: the
// dot in ann.d is no extension of "game", and the leading dot of .hidden starts a name, so both
// get .pdn.
TEST(GameFile, ASaveNameWithoutExtensionGetsPdn) {
  const struct {
    const char* chosen;
    const char* path;
  } cases[] = {
      {"/home/ann/game", "/home/ann/game.pdn"},     {"/home/ann/game.pdn", "/home/ann/game.pdn"},
      {"/home/ann/game.txt", "/home/ann/game.txt"}, {"/home/ann.d/game", "/home/ann.d/game.pdn"},
      {"game", "game.pdn"},                         {"/home/ann/.hidden", "/home/ann/.hidden.pdn"},
      {"/home/ann/my.game.PDN", "/home/ann/my.game.PDN"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithPdnExtension(c.chosen), c.path) << c.chosen;
}

}  // namespace
}  // namespace korvel
