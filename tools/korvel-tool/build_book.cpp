// korvel-tool build-book: grows the opening book from the start position and from every ballot
// opening. Each expanded position has all its children scored by a search to a fixed depth (by
// engine processes of this program, so several can run at once); values are backed up by minimax,
// and the book keeps, for each position on its lines, the moves near the best for the side to
// move. Expansion goes ply by ply over all roots, so a build stopped at any time leaves a book
// that covers every opening evenly.
//
// The state lives in a folder: build.txt (the search depth and the nets the scores belong to),
// scores.txt (one line per search: "<FEN> <score>", appended as each one finishes) and
// opening.obk (the book, replaced after every level). The tree itself is recomputed from the
// scores, so a stopped build given the same command goes on where it was, and a build repeats
// exactly from its settings and seed.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_set>

#include "ballots.h"
#include "board/apply_move.h"
#include "board/fen.h"
#include "board/score.h"
#include "book/book_file.h"
#include "build_book_tree.h"
#include "child_process.h"
#include "commands/option_reader.h"
#include "nn/builtin_nets.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

constexpr const char* kUsage =
    "usage: korvel-tool build-book <folder> [--depth D] [--plies P] [--near N] [--keep K] [--width W]\n"
    "         [--expansions N] [--jobs J] [--seed S] [--ballots FILE] [--hash MB]\n";
// One search to a fixed depth; far beyond any depth this is run with, but a hung engine ends.
constexpr double kSearchTimeout = 3600;
constexpr int kMaxScoreLine = 200;

struct BuildOptions {
  std::string folder;
  int depth = 12;
  BookTreeSettings tree;
  int expansions = 0;  // 0: until the tree is complete
  int jobs = 1;
  std::optional<std::uint64_t> seed;
  std::string ballotsFile;
  int hashMegabytes = 32;
};

bool ParseOptions(const Args& args, BuildOptions& options, std::string& error) {
  if (args.empty() || args[0].rfind("--", 0) == 0) {
    error = "build-book needs a folder for its state";
    return false;
  }
  options.folder = args[0];
  std::uint64_t seed = 0;
  OptionReader reader;
  reader.Depth("--depth", options.depth)
      .Integer("--plies", options.tree.plies, 1, 60)
      .Integer("--near", options.tree.near, 0, 1000)
      .Integer("--keep", options.tree.keep, 0, 1000)
      .Integer("--width", options.tree.width, 1, kMaxMoves)
      .Integer("--expansions", options.expansions, 1, 100000000)
      .Integer("--jobs", options.jobs, 1, 64)
      .Integer("--hash", options.hashMegabytes, 1, 65536)
      .Text("--ballots", options.ballotsFile, true)
      .Unsigned64("--seed", seed);
  if (!reader.Read(Args(args.begin() + 1, args.end()))) {
    error = reader.problem();
    return false;
  }
  if (reader.Given("--seed")) options.seed = seed;
  if (options.tree.near > options.tree.keep) {
    error = "--near must not be larger than --keep";
    return false;
  }
  return true;
}

// FNV-1a: enough to tell one nets file from another.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
  return hash;
}

// build.txt: what the scores depend on. A folder of another depth or other nets is refused
// rather than mixed.
bool CheckBuildRecord(const BuildOptions& options, std::string& error) {
  char text[128];
  std::snprintf(text, sizeof text, "depth %d\nnets %016" PRIx64 "\n", options.depth,
                Checksum(BuiltinNetsBytes()));
  const std::filesystem::path path = std::filesystem::path(options.folder) / "build.txt";
  std::error_code code;
  if (std::filesystem::exists(path, code)) {
    std::ifstream in(path, std::ios::binary);
    std::string held(256, '\0');
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    held.resize(static_cast<std::size_t>(in.gcount()));
    if (held == text) return true;
    error = path.string() + " belongs to another build (" + held.substr(0, 100) +
            "); give the same --depth with the same program, or another folder";
    return false;
  }
  // Scores without their record are of an unknown depth and nets: taking them as this build's
  // would mix them in unseen, and throwing them away could cost hours of searches.
  const std::filesystem::path scores = std::filesystem::path(options.folder) / "scores.txt";
  if (std::filesystem::file_size(scores, code) > 0 && !code) {
    error = scores.string() + " holds scores of a build whose " + path.filename().string() +
            " is gone, so their depth and nets are unknown; put it back, or remove scores.txt to start again";
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    error = "Couldn't write " + path.string();
    return false;
  }
  return true;
}

// Reads scores.txt into the tree. A last line cut short (the build was stopped while writing it)
// is dropped from the file; any other line that is not "<FEN> <score>" stops the build.
bool LoadScores(const std::string& path, BookTree& tree, int& count, std::string& error) {
  count = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // a new build
  std::string line;
  std::size_t goodBytes = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    const bool whole = !in.eof();  // getline stopped at a '\n'
    const std::size_t blank = line.rfind(' ');
    Board board;
    int score = 0;
    const bool good =
        line.size() <= kMaxScoreLine && blank != std::string::npos &&
        ReadFen(std::string_view(line).substr(0, blank), board) &&
        ParseIntWord(std::string_view(line).substr(blank + 1), -kLargestScore, kLargestScore, score);
    if (good && whole) {
      tree.SetKnownScore(board.hashKey, score);
      goodBytes += line.size() + 1;
      ++count;
      continue;
    }
    if (!whole) break;  // an unfinished last line
    error = path + " line " + std::to_string(number) + " is not \"<FEN> <score>\": " + line.substr(0, 80);
    return false;
  }
  in.close();
  std::error_code code;
  if (std::filesystem::file_size(path, code) != goodBytes)
    std::filesystem::resize_file(path, goodBytes, code);
  if (code) {
    error = "Couldn't write " + path;
    return false;
  }
  return true;
}

// Engine processes of this program, each in an empty folder of its own so that it plays with
// the built-in nets and no file of the working folder. Each search starts from a cleared table
// (newgame), so a score does not depend on which process made it or what it searched before.
class SearchPool {
 public:
  SearchPool(const BuildOptions& options, std::FILE* scores) : options_(options), scores_(scores) {}
  ~SearchPool() {
    for (auto& worker : workers_) worker->Stop("quit");
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  bool Prepare(std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-book-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error = "cannot make a temporary folder";
      return false;
    }
    folder_ = pattern;
    for (int i = 0; i < options_.jobs; ++i) workers_.push_back(std::make_unique<ChildProcess>());
    return true;
  }

  // Scores every board; empty when a search failed twice.
  std::vector<int> Score(const std::vector<Board>& boards) {
    std::vector<int> scores(boards.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&](ChildProcess& process) {
      for (std::size_t i; !failed && (i = next++) < boards.size();) {
        std::optional<int> score = Search(process, boards[i]);
        if (!score) score = Search(process, boards[i]);  // once more, in a fresh process
        if (!score) {
          failed = true;
          return;
        }
        scores[i] = *score;
        const std::lock_guard<std::mutex> lock(writeLock_);
        std::fprintf(scores_, "%s %d\n", WriteFen(boards[i]).c_str(), *score);
        std::fflush(scores_);
      }
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers_.size(); ++w) threads.emplace_back(work, std::ref(*workers_[w]));
    work(*workers_[0]);
    for (std::thread& thread : threads) thread.join();
    searches_ += boards.size();
    if (failed || std::ferror(scores_)) return {};
    return scores;
  }

  std::size_t searches() const { return searches_; }
  const std::string& failure() const { return failure_; }

 private:
  std::optional<int> Search(ChildProcess& process, const Board& board) {
    std::string error;
    const std::vector<std::string> argv = {"/proc/self/exe", "engine", "--hash",
                                           std::to_string(options_.hashMegabytes)};
    if (!process.Running() && !process.Start(argv, folder_, error)) return Fail(error);
    if (!process.WriteLine("newgame") ||
        !process.WriteLine("go depth " + std::to_string(options_.depth) + " " + WriteFen(board))) {
      return Fail("the engine stopped: " + process.Stop());
    }
    for (std::string line;;) {
      const ChildProcess::ReadStatus status = process.ReadLine(line, kSearchTimeout);
      if (status != ChildProcess::ReadStatus::kLine) return Fail("the engine stopped: " + process.Stop());
      std::istringstream words(line);
      std::string word, move, scoreWord;
      int score = 0;
      words >> word >> move >> scoreWord >> score;
      if (word == "bestmove" && scoreWord == "score" && !words.fail()) return score;
      if (word == "bestmove" || word == "error") return Fail("the engine answered " + line.substr(0, 100));
    }
  }
  std::optional<int> Fail(const std::string& why) {
    const std::lock_guard<std::mutex> lock(writeLock_);
    failure_ = why;
    return std::nullopt;
  }

  const BuildOptions& options_;
  std::FILE* scores_;
  std::string folder_;
  std::vector<std::unique_ptr<ChildProcess>> workers_;
  std::mutex writeLock_;
  std::size_t searches_ = 0;
  std::string failure_;
};

// Scores, in one batch, every position that expanding the level will need: one position's
// children alone are too few to keep all the jobs busy, and the slowest of them would hold up the
// rest. False when a search failed.
bool ScoreLevel(BookTree& tree, const std::vector<std::uint64_t>& level, SearchPool& pool) {
  std::vector<Board> boards;
  std::unordered_set<std::uint64_t> asked;
  for (const std::uint64_t key : level)
    for (const Board& board : tree.Unscored(key))
      if (asked.insert(board.hashKey).second) boards.push_back(board);
  if (boards.empty()) return true;
  std::printf("level: %zu positions to expand, %zu searches\n", level.size(), boards.size());
  std::fflush(stdout);
  const std::vector<int> scores = pool.Score(boards);
  if (scores.size() != boards.size()) return false;
  for (std::size_t i = 0; i < boards.size(); ++i) tree.SetKnownScore(boards[i].hashKey, scores[i]);
  return true;
}

bool WriteBook(const BookTree& tree, const std::string& path, int& positions) {
  auto book = std::make_unique<OpeningBook>();
  tree.FillBook(*book);
  positions = book->positionCount;
  return SaveBook(*book, path) != kBookSaveFailed;
}

}  // namespace

int RunBuildBook(const Args& args) {
  BuildOptions options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::printf("%s\n%s", error.c_str(), kUsage);
    return 1;
  }
  std::vector<Ballot> ballots;
  if (!LoadBallots(options.ballotsFile, ballots, error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  // The start position, then every ballot's position (in a shuffled order when seeded: the order
  // decides which openings a build stopped by --expansions reaches first).
  std::vector<Board> roots(1);
  SetStartPosition(roots[0]);
  for (const Ballot& ballot : ChooseBallots(ballots, 0, options.seed)) {
    Board board = roots[0];
    for (const Move move : ballot.moves) ApplyMove(board, move);
    roots.push_back(board);
  }
  std::error_code code;
  std::filesystem::create_directories(options.folder, code);
  if (code || !CheckBuildRecord(options, error)) {
    std::printf("%s\n", code ? ("cannot make the folder " + options.folder).c_str() : error.c_str());
    return 1;
  }
  BookTree tree(options.tree, roots);
  const std::string scoresPath = (std::filesystem::path(options.folder) / "scores.txt").string();
  const std::string bookPath = (std::filesystem::path(options.folder) / kBookFileName).string();
  int known = 0;
  if (!LoadScores(scoresPath, tree, known, error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  std::FILE* scores = std::fopen(scoresPath.c_str(), "ab");
  if (!scores) {
    std::printf("Couldn't write %s\n", scoresPath.c_str());
    return 1;
  }
  SearchPool pool(options, scores);
  if (!pool.Prepare(error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  std::printf(
      "build-book %s: %zu roots, depth %d, %d plies, near %d, keep %d, width %d, %d jobs, %d scores known\n",
      options.folder.c_str(), roots.size(), options.depth, options.tree.plies, options.tree.near,
      options.tree.keep, options.tree.width, options.jobs, known);
  std::fflush(stdout);
  int positions = 0;
  int status = 0;
  bool levelWritten = false;  // the book on disk already holds the whole tree
  for (;;) {
    std::vector<std::uint64_t> level = tree.NextLevel();
    const std::size_t levelSize = level.size();
    if (options.expansions > 0)
      level.resize(std::min<std::size_t>(level.size(), std::max(0, options.expansions - tree.expansions())));
    if (level.empty()) break;
    if (!ScoreLevel(tree, level, pool)) {
      std::printf("A search failed: %s\n", pool.failure().c_str());
      status = 1;
      break;
    }
    for (const std::uint64_t key : level) {
      if (!tree.Expand(key, [&](const std::vector<Board>& boards) { return pool.Score(boards); })) {
        std::printf("A search failed: %s\n", pool.failure().c_str());
        status = 1;
        break;
      }
      std::printf("expansion %d: %zu positions in the level, %zu searches\n", tree.expansions(), levelSize,
                  pool.searches());
    }
    // The level's searches are all done before its expansions, so the book is worth writing only
    // once they are all in; a stop before then leaves the last level's book, whole.
    if (status != 0) break;
    if (!WriteBook(tree, bookPath, positions)) {
      std::printf("Couldn't write %s\n", bookPath.c_str());
      status = 1;
      break;
    }
    levelWritten = true;
    std::printf("level written: %d positions in the book\n", positions);
    std::fflush(stdout);
  }
  std::fclose(scores);
  // A run that grew no level (a finished folder resumed) still writes the book its scores make.
  if (status == 0 && !levelWritten && !WriteBook(tree, bookPath, positions)) {
    std::printf("Couldn't write %s\n", bookPath.c_str());
    status = 1;
  }
  if (status == 0)
    std::printf("book %s: %d positions after %d expansions (%zu searches in this run)\n", bookPath.c_str(),
                positions, tree.expansions(), pool.searches());
  return status;
}

}  // namespace korvel::tool
