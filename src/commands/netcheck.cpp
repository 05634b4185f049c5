/*
 * Replays recorded games and tests that first-layer values carried from one position to the next
 * by a move equal those computed from the board alone. RunNetCheck settles the words and files
 * first, prepares the engine for its nets, then feeds each parsed game to one NetChecker, whose
 * counters and position limit run across all the games. CheckGame walks the moves and decides
 * where a chain of updates breaks; CheckPosition computes, compares and writes. The results
 * replace an earlier output only at Commit, once the games are done.
 */
#include "commands/netcheck.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "board/apply_move.h"
#include "commands/command_files.h"
#include "commands/console_engine.h"
#include "commands/console_output.h"
#include "commands/flip_colours.h"
#include "commands/option_reader.h"
#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "game_records/text_file.h"
#include "nn/accumulator_update.h"
#include "nn/aligned_memory.h"
#include "nn/checkersNN.h"
#include "nn/net_choice.h"
#include "platform/console.h"
#include "platform/replacing_file.h"
#include "search/engine.h"

namespace korvel {
namespace {

constexpr const char* kUsage = "usage : netcheck <out.txt> <in.pdn> [more] [--max N]\n";
constexpr long long kDefaultMaxPositions = 20000;
constexpr int kFewestPiecesChecked = 5;

struct NetCheckOptions {
  std::string outputPath;
  std::vector<std::string> gameFiles;
  long long maxPositions = kDefaultMaxPositions;
};

// False after printing why the command cannot run.
bool ReadOptions(const std::vector<std::string>& arguments, NetCheckOptions& options) {
  OptionReader reader;
  // "--max 2O000" is refused rather than read as 2, and so is a negative count.
  reader.Integer("--max", options.maxPositions, 0, LLONG_MAX).Plain([&](const std::string& word) {
    // The first plain word is the output and later ones are inputs, even with options between
    // them: "a.txt --max 5 b.pdn" gives output a.txt and one input.
    if (options.outputPath.empty())
      options.outputPath = word;
    else
      options.gameFiles.push_back(word);
    return true;
  });
  // An input is stored only once an output name is held, so a non-empty input list proves that
  // both were given.
  return ReadConsoleOptions(reader, arguments, kUsage, [&] { return !options.gameFiles.empty(); });
}

// Positions a net evaluates: men on the board, both sides present, more than four pieces.
bool NetEvaluates(const Board& board) {
  return HasMen(board) && board.pieceCount[kBlack] > 0 && board.pieceCount[kWhite] > 0 &&
         board.pieceCount[kBlack] + board.pieceCount[kWhite] >= kFewestPiecesChecked;
}

// Refers to the nets and the open stream without owning them, so both must outlive it. previous_
// holds the full accumulator of the last position checked, and previousOwner_ the index of the net
// it was computed with, or -1 when there is nothing to carry on from.
class NetChecker {
 public:
  // One set of buffers serves whichever net a position selects, hence the largest first layer as
  // their size. The bit strings get their full length here because InputBits writes them by index.
  NetChecker(const NetSet& nets, std::FILE* out, long long maxPositions)
      : nets_(nets),
        out_(out),
        maxPositions_(maxPositions),
        scratch_(kScratchValues),
        full_(LargestFirstLayerSize(nets)),
        incremental_(LargestFirstLayerSize(nets)),
        previous_(LargestFirstLayerSize(nets)),
        bits_(nets[0].inputCount, '0'),
        flippedBits_(nets[0].inputCount, '0') {}

  // False when its buffers could not be allocated.
  bool Ready() const {
    return scratch_.data() && full_.data() && incremental_.data() && previous_.data();
  }
  // With --max 0 this holds from the start, so no position is checked and no line is written.
  bool Full() const { return positions_ >= maxPositions_; }

  // The start position and the position after each recorded move, in order.
  void CheckGame(const GameRecord& record) {
    Board board = record.startPosition;
    Board previousBoard = board;
    Move lastMove = kNoMove;
    // The accumulator left by the previous game does not belong to this start position, so the
    // first position is not compared.
    previousOwner_ = -1;
    // The position is checked before the move is made, so a game of two moves offers three
    // positions: ply 0, 1 and 2, the last one returning after its check.
    for (int ply = 0; !Full(); ++ply) {
      if (NetEvaluates(board))
        CheckPosition(board, previousBoard, lastMove);
      else
        previousOwner_ = -1;  // the chain breaks: the next position starts from a full computation
      // The two bounds come before the read of moves[ply], which keeps the index inside the
      // recorded moves.
      if (ply >= record.currentPly || ply >= kMaxGameMoves || record.moves[ply] == kNoMove) return;
      // Copied before ApplyMove changes the board, because the incremental update works from the
      // position the move was made in.
      previousBoard = board;
      lastMove = record.moves[ply];
      ApplyMove(board, lastMove);
    }
  }

  long long positions() const { return positions_; }
  long long checked() const { return checked_; }
  long long different() const { return different_; }

 private:
  void CheckPosition(const Board& board, const Board& previousBoard, Move lastMove) {
    const int index = NetIndexFor(board);
    const Net& net = nets_[index];
    const Net& owner = nets_[net.accumulatorOwner];
    // n is the number of values compared and copied below; the buffers may be longer than this net
    // needs.
    const int n = owner.RefreshAccumulator(board, scratch_.data(), full_.data());
    // Owners are compared rather than net indexes: two nets with the same owner share first-layer
    // values, so a move that changes only the index is still checked. A change of owner starts a
    // new chain, which counts in positions_ but not in checked_.
    if (previousOwner_ == net.accumulatorOwner) {
      ApplyMoveToAccumulator(owner, lastMove, previousBoard, previous_.data(), incremental_.data());
      ++checked_;
      if (std::memcmp(incremental_.data(), full_.data(), n * sizeof(std::int16_t)) != 0) ++different_;
    }
    // The score comes from the full computation, so a wrong update cannot alter the number
    // written.
    const int raw = net.Forward(full_.data(), scratch_.data());
    InputBits(FlipColours(board), flippedBits_);
    InputBits(board, bits_);
    std::fprintf(out_, "%c %d %d %s %s\n", board.sideToMove == kWhite ? 'w' : 'b', index, raw, bits_.c_str(),
                 flippedBits_.c_str());
    // The full values are carried on, not the incremental ones, so each comparison tests a single
    // move and one wrong update does not make the following ones differ too.
    std::memcpy(previous_.data(), full_.data(), n * sizeof(std::int16_t));
    previousOwner_ = net.accumulatorOwner;
    ++positions_;
  }

  // Net 0's input vector as "0" and "1" characters, in input order.
  void InputBits(const Board& board, std::string& bits) {
    const Net& net0 = nets_[0];
    net0.ComputeInputs(board, scratch_.data());
    for (std::uint32_t k = 0; k < net0.inputCount; ++k) bits[k] = scratch_[k] != 0 ? '1' : '0';
  }

  const NetSet& nets_;
  std::FILE* out_;
  long long maxPositions_;
  AlignedArray<std::int16_t> scratch_;
  AlignedArray<std::int16_t> full_;
  AlignedArray<std::int16_t> incremental_;
  AlignedArray<std::int16_t> previous_;
  std::string bits_;
  std::string flippedBits_;
  int previousOwner_ = -1;
  long long positions_ = 0;
  long long checked_ = 0;
  long long different_ = 0;
};

}  // namespace

int RunNetCheck(const std::vector<std::string>& arguments) {
  AttachConsoleOutput();
  NetCheckOptions options;
  if (!ReadOptions(arguments, options)) {
    return CommandFailed();
  }
  // Committing the output would replace a game file that the run reads.
  if (const std::string* input = InputThatIsTheOutput(options.outputPath, options.gameFiles)) {
    PrintOut("The output file %s is also an input file\n", input->c_str());
    return CommandFailed();
  }
  // Every unreadable input is named before the output is touched, so that a misspelt name costs
  // neither a previous output nor a run that checks less than was asked for.
  bool inputsReadable = true;
  for (const std::string& name : options.gameFiles) {
    if (UnreadableInput({name})) {
      PrintOut("Can't read %s\n", name.c_str());
      inputsReadable = false;
    }
  }
  if (!inputsReadable) return CommandFailed();
  if (!PrepareConsoleEngine("", 32)) {
    return CommandFailed();
  }
  // Written beside the output and put in its place when complete: a failed run leaves the
  // previous output as it was.
  ReplacingFile outFile;
  if (!outFile.Open(options.outputPath)) {
    PrintOut("Can't write %s\n", options.outputPath.c_str());
    return CommandFailed();
  }

  bool failed = false;
  // The constructor already reads the nets' sizes, so the engine has to be prepared before this
  // line.
  NetChecker checker(engine.nets, outFile.stream(), options.maxPositions);
  if (!checker.Ready()) {
    PrintOut("Not enough memory to check the nets\n");
    return CommandFailed();
  }
  auto record = std::make_unique<GameRecord>();
  for (const std::string& name : options.gameFiles) {
    std::string text;
    // A file can become unreadable after the check above. Returning here skips Commit.
    if (!ReadTextFile(name, text)) {
      PrintOut("Can't read %s\n", name.c_str());
      return CommandFailed();
    }
    for (const std::string& gameText : SplitPdnGames(text)) {
      // Leaves only the loop over this file's games. Later files are still read, so one that
      // cannot be read fails the run even when the limit is reached.
      if (checker.Full()) break;
      if (ReadPdnGame(*record, gameText, nullptr)) checker.CheckGame(*record);
    }
  }
  // Committed even when differences were found: the lines are kept and the exit code tells of the
  // differences. A failure here is only noted, so that the summary is still printed.
  if (!outFile.Commit()) {
    PrintOut("Can't write %s\n", options.outputPath.c_str());
    failed = true;
  }

  PrintOut("%lld positions, %lld incremental updates checked, %lld different from a full recompute\n",
           checker.positions(), checker.checked(), checker.different());
  std::string int8Suffix;
  if (engine.nets.use8BitWeights)
    int8Suffix = ", first hidden layers in int8 : " + std::to_string(engine.nets.int8Count) + " of 8";
  PrintOut("perspective nets : %d of 12 weight sets shared%s\n", engine.nets.sharedCount, int8Suffix.c_str());
  std::fflush(stdout);
  return (failed || checker.different() > 0) ? 1 : 0;
}

}  // namespace korvel
