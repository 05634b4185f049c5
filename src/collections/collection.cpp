/*
 * Opens a file of PDN games: it reads the text, lists the games, then takes the kept index if that
 * still fits the text, or builds a new one. Building splits the games among worker threads, which
 * fill separate runs of positions and separate elements of one list of readings, while the
 * opening's thread reports progress, joins them and merges the runs. The result grows in a local
 * Collection and is moved to the caller's at the very end, so a failed or cancelled opening leaves
 * the caller's as it was.
 */
#include "collections/collection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "collections/content_hash.h"
#include "collections/index_file.h"
#include "game_records/pdn_reader.h"
#include "game_records/text_file.h"
#include "platform/user_data_folder.h"

namespace korvel {
namespace {

constexpr int kMostReadingThreads = 8;
constexpr std::size_t kGamesPerThread = 500;
constexpr auto kProgressInterval = std::chrono::milliseconds(40);
// The share of an opening's progress bar that reading the games takes; sorting their positions
// and writing the index take the rest.
constexpr double kReadingShare = 0.85;

void Report(const CollectionProgress& progress, double fraction, const std::string& stage) {
  // The default callback is an empty function, and calling one would throw.
  if (progress) progress(fraction, stage);
}

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The line on which the game's text begins (its entry names the line of its first word).
int LineAtOffset(std::string_view text, const PdnGameEntry& entry) {
  int line = entry.line;
  for (std::size_t at = entry.offset; at < entry.offset + entry.length; ++at) {
    if (!std::isspace(static_cast<unsigned char>(text[at]))) break;
    if (text[at] == '\n') --line;
  }
  return std::max(line, 1);
}

// One thread's share of the games: [first, last) of the list, read and their positions collected
// and sorted.
struct ReadingShare {
  std::size_t first = 0, last = 0;
  std::vector<GamePosition> positions;
};

void ReadShare(std::string_view text, const std::vector<PdnGameEntry>& entries, ReadingShare& share,
               std::vector<GameReading>& readings, std::atomic<std::size_t>& done,
               const std::atomic<bool>* cancel) {
  // One record on the heap serves the whole share, so whatever is needed from a game must be taken
  // out before the next is read.
  auto record = std::make_unique<GameRecord>();
  for (std::size_t g = share.first; g < share.last; ++g) {
    // Leaves the share unsorted and its remaining readings blank. BuildIndex then drops
    // everything, which relies on the flag staying set once it has been set.
    if (Cancelled(cancel)) return;
    const PdnGameEntry& entry = entries[g];
    const std::string_view game = text.substr(entry.offset, entry.length);
    std::size_t stop = 0;
    std::string positionProblem;
    const PdnGameStatus status = ReadWholePdnGame(*record, game, nullptr, stop, &positionProblem);
    // Workers write to different elements of a list sized before they start, so no lock is needed;
    // resizing it while they run would break that.
    GameReading& reading = readings[g];
    reading.status = status;
    reading.plies = static_cast<std::uint16_t>(std::clamp(record->currentPly, 0, kMaxGameMoves));
    if (status == PdnGameStatus::kRead) {
      // Positions carry the game's index in the list, counted from 0, not the entry's number,
      // which starts at 1.
      CollectGamePositions(*record, static_cast<std::uint32_t>(g), share.positions);
    } else {
      reading.refusal =
          DescribePdnStop(status, *record, game, stop, positionProblem, LineAtOffset(text, entry));
    }
    done.fetch_add(1, std::memory_order_relaxed);
  }
  SortGamePositions(share.positions);
}

// Reads every game on a few threads and indexes the positions of those that read whole. False
// when cancelled.
bool BuildIndex(std::string_view text, const std::vector<PdnGameEntry>& entries, int threads,
                CollectionIndex& index, const CollectionProgress& progress, const std::atomic<bool>* cancel) {
  const std::size_t count = entries.size();
  // A thread is worth its start only with a few hundred games to read.
  const std::size_t shareCount = std::clamp<std::size_t>(static_cast<std::size_t>(threads), 1,
                                                         std::max<std::size_t>(count / kGamesPerThread, 1));
  std::vector<ReadingShare> shares(shareCount);
  for (std::size_t s = 0; s < shareCount; ++s) {
    // Multiplying before dividing makes the shares meet without gap or overlap. With enough
    // threads allowed, 1700 games make 1700 / 500 = 3 shares: [0, 566), [566, 1133) and [1133,
    // 1700).
    shares[s].first = count * s / shareCount;
    shares[s].last = count * (s + 1) / shareCount;
  }
  index.games.assign(count, {});
  std::atomic<std::size_t> done{0};
  std::mutex mutex;
  std::condition_variable allFinished;
  std::size_t finished = 0;
  std::vector<std::thread> workers;
  // Each worker holds its share's address by value and the rest by reference, so the locals
  // declared above must outlive the threads; the join below sees to that.
  for (ReadingShare& share : shares)
    workers.emplace_back([&, sharePtr = &share] {
      ReadShare(text, entries, *sharePtr, index.games, done, cancel);
      // The count changes under the mutex the waiting thread holds while testing it, so the last
      // finish cannot slip in between that test and its sleep.
      const std::lock_guard<std::mutex> lock(mutex);
      ++finished;
      allFinished.notify_one();
    });
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      // A timeout falls through to a progress report. Cancelled workers count themselves as
      // finished too, so the loop ends in either case.
      if (allFinished.wait_for(lock, kProgressInterval, [&] { return finished == shareCount; })) break;
    }
    const std::size_t read = done.load(std::memory_order_relaxed);
    // With 1000 of 4000 games read the fraction is 0.85 * 0.25 = 0.2125 and the text names game
    // 1001. The min keeps that number from passing the count once all are read.
    Report(progress,
           kReadingShare * static_cast<double>(read) / static_cast<double>(std::max<std::size_t>(count, 1)),
           "Reading game " + std::to_string(std::min(read + 1, count)) + " of " + std::to_string(count));
  }
  for (std::thread& worker : workers) worker.join();
  if (Cancelled(cancel)) return false;
  Report(progress, kReadingShare, "Indexing the positions");
  std::vector<std::vector<GamePosition>> runs;
  for (ReadingShare& share : shares) runs.push_back(std::move(share.positions));
  // Relies on ReadShare having sorted each run.
  index.positions = MergePositionRuns(runs);
  return !Cancelled(cancel);
}

std::int64_t ModifiedNs(const struct stat& status) {
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

}  // namespace

std::string CollectionIndexFolder() {
  const std::string data = UserDataFolder();
  return data.empty() ? data : data + "/collection-index";
}

std::string IndexPathFor(const std::string& path, const std::string& folder) {
  std::error_code error;
  // Resolves relative parts and symbolic links, so that different spellings of one file's path
  // lead to one index. If that fails, the path is used as given.
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (!error) full = std::filesystem::weakly_canonical(full, error);
  const std::string fullText = error ? path : full.string();
  // The file's name, kept readable, cut short and with anything but plain characters replaced.
  std::string name = FileNameOf(fullText).substr(0, 48);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  char hash[17];
  // Hashes the full path rather than the shortened name, so long names that agree in their first
  // 48 characters still get separate files. Sixteen hex digits and the terminator fill the buffer.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(ContentHash(fullText)));
  return folder + "/" + name + "-" + hash + ".kci";
}

OpenOutcome OpenCollection(const std::string& path, const CollectionOptions& options, Collection& collection,
                           std::string& message, const CollectionProgress& progress,
                           const std::atomic<bool>* cancel) {
  const std::string name = FileNameOf(path);
  Report(progress, -1, "Reading " + name);
  // The time is taken before the bytes are read: a change while they are read then leaves the
  // index with an older time than the file's, and the next opening builds it again.
  struct stat status {};
  // A failed stat gives time 0 and no message; whether the file can be opened is decided by the
  // read below.
  const std::int64_t modified = stat(path.c_str(), &status) == 0 ? ModifiedNs(status) : 0;
  Collection opened;
  std::string problem;
  if (!ReadRegularTextFile(path, kMaxCollectionBytes, opened.text, problem)) {
    message = "Couldn't read " + path + ": it " + problem;
    return OpenOutcome::kFailed;
  }
  if (Cancelled(cancel)) return OpenOutcome::kCancelled;
  Report(progress, -1, "Listing the games of " + name);
  std::vector<PdnGameEntry> entries = ListPdnGames(opened.text);
  if (entries.empty()) {
    message = "Couldn't open " + path + ": it holds no PDN game";
    return OpenOutcome::kFailed;
  }
  if (Cancelled(cancel)) return OpenOutcome::kCancelled;
  const IndexSource source{opened.text.size(), modified, ContentHash(opened.text),
                           static_cast<std::uint32_t>(entries.size())};

  const std::string folder = options.indexFolder.empty() ? CollectionIndexFolder() : options.indexFolder;
  // A usable folder keeps the index, "-" keeps none and says nothing, and a missing data folder
  // keeps none but leaves a note further down.
  const bool keep = folder != "-" && !folder.empty();
  if (keep) opened.indexPath = IndexPathFor(path, folder);
  CollectionIndex index;
  if (keep && ReadIndexFile(opened.indexPath, source, index) == IndexFileResult::kRead) {
    opened.indexReused = true;
  } else {
    // hardware_concurrency may return 0 when it cannot tell, which the clamp raises to 1.
    const int threads =
        options.threads > 0
            ? options.threads
            : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostReadingThreads);
    if (!BuildIndex(opened.text, entries, threads, index, progress, cancel)) return OpenOutcome::kCancelled;
    // Must be set before writing, since the next opening compares the file's source with its own.
    index.source = source;
    if (keep) {
      Report(progress, 0.95, "Keeping the index in " + folder);
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      // A failed write does not fail the opening: the index in memory is still used, and the
      // emptied path tells that none was kept.
      if (error || !WriteIndexFile(opened.indexPath, index)) {
        opened.indexNote =
            "the index could not be kept in " + folder + ", so it is built again at every opening";
        opened.indexPath.clear();
      }
    } else if (folder.empty()) {
      opened.indexNote =
          "there is no data folder (neither XDG_DATA_HOME nor HOME is set) to keep the index in";
    }
  }
  opened.path = path;
  opened.name = name;
  opened.source = source;
  opened.positions = std::move(index.positions);
  opened.games.reserve(entries.size());
  for (std::size_t g = 0; g < entries.size(); ++g) {
    // Entry and reading are paired by index, so both lists must have the same length and order.
    // The verdict is counted before the reading is moved away.
    opened.refusedCount += index.games[g].Refused() ? 1 : 0;
    opened.games.push_back({std::move(entries[g]), std::move(index.games[g])});
  }
  Report(progress, 1.0, "Opened " + name);
  collection = std::move(opened);
  return OpenOutcome::kOpened;
}

}  // namespace korvel
