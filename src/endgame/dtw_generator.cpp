/*
 * Solves the files in pairs that differ only in who is to move, in an order that puts every pair
 * after the files its captures and crownings lead to. For each pair, the files it reaches are
 * loaded from the folder, the solver runs, and the results are written back, where later pairs
 * read them. Pairs already complete on disk are only reported, which is how a stopped build
 * resumes.
 */
#include "endgame/dtw_generator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "endgame/dtw_solver.h"
#include "endgame/dtw_tables.h"
#include "platform/clock.h"
#include "platform/replacing_file.h"

namespace korvel {
namespace {

int MenOf(int file) {
  const DtwMaterial m = DtwFileMaterial(file);
  return m.movingMen + m.otherMen;
}

// One representative file per pair, in dependency order.
std::vector<int> PairsInOrder(int maxPieces) {
  // Keeping only files not above their partner takes each pair once, self-partnered files
  // included. With 2 pieces, files 0, 1 and 3 remain, holding 0, 1 and 2 men; file 2 is covered by
  // file 1.
  std::vector<int> pairs;
  for (int file = 0; file < kDtwFileCount; ++file)
    if (DtwFilePieces(file) <= maxPieces && file <= DtwPartnerFile(file)) pairs.push_back(file);
  std::stable_sort(pairs.begin(), pairs.end(), [](int a, int b) {
    if (DtwFilePieces(a) != DtwFilePieces(b)) return DtwFilePieces(a) < DtwFilePieces(b);
    return MenOf(a) < MenOf(b);
  });
  return pairs;
}

std::string PathOf(const std::string& folder, int file) { return folder + "/" + DtwFileName(file); }

bool IsComplete(const std::string& folder, int file) {
  // A missing file sets the error code instead of throwing and so counts as incomplete. Length is
  // the whole test, which relies on files getting their final name only once fully written.
  std::error_code ec;
  const auto size = std::filesystem::file_size(PathOf(folder, file), ec);
  return !ec && size == DtwFileSize(file);
}

// Through a file beside the target that is renamed when complete and removed on a failure or
// when the process is ended by a signal, so no partial file can stay behind.
bool WriteFile(const std::string& folder, int file, const std::vector<std::uint8_t>& bytes,
               std::string& error) {
  const std::string path = PathOf(folder, file);
  if (!WriteWholeFile(path, bytes.data(), bytes.size())) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool Cancelled(const DtwBuildOptions& options) { return options.cancel != nullptr && options.cancel->load(); }

std::uint64_t PairPositions(int file) {
  // A self-partnered file counts once: file 0 gives 992, while files 1 and 2 give 868 + 868 =
  // 1,736.
  const int partner = DtwPartnerFile(file);
  return std::uint64_t{DtwFileSize(file)} + (partner != file ? DtwFileSize(partner) : 0);
}

}  // namespace

bool BuildDtwDatabase(const DtwBuildOptions& options,
                      const std::function<void(const DtwBuildProgress&)>& progress, std::string& error) {
  if (options.maxPieces < 2 || options.maxPieces > 6) {
    error = "the piece count must be 2 to 6";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.folder, ec);
  if (ec || !std::filesystem::is_directory(options.folder)) {
    error = "cannot create the folder " + options.folder;
    return false;
  }
  // hardware_concurrency may return 0 when the core count is unknown, hence the minimum of one
  // thread.
  const int threads =
      options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  const std::vector<int> pairs = PairsInOrder(options.maxPieces);

  // One incomplete file puts its whole pair on the bill, since both files are solved and written
  // together.
  std::uint64_t toBuild = 0;
  for (int file : pairs)
    if (!IsComplete(options.folder, file) || !IsComplete(options.folder, DtwPartnerFile(file)))
      toBuild += PairPositions(file);

  DtwTables finished;  // the files the current pair's captures and crownings lead to
  std::uint64_t built = 0;
  double buildSeconds = 0;
  for (int file : pairs) {
    const int partner = DtwPartnerFile(file);
    const int pairFiles[2] = {file, partner};
    const int fileCount = partner == file ? 1 : 2;
    DtwBuildProgress report;
    if (IsComplete(options.folder, file) && IsComplete(options.folder, partner)) {
      report.skipped = true;
      // Skipped pairs are in neither count, so they leave the fraction unchanged; with nothing to
      // build it is 1.
      report.fractionDone = toBuild ? static_cast<double>(built) / toBuild : 1.0;
      for (int i = 0; i < fileCount; ++i) {
        report.name = DtwFileName(pairFiles[i]);
        report.size = DtwFileSize(pairFiles[i]);
        if (progress) progress(report);
      }
      continue;
    }

    // Keep in memory only what this pair can reach.
    const std::vector<int> reached = DtwFilesReachedFrom(file);
    DtwFinishedFiles lookup{};
    for (int f = 0; f < kDtwFileCount; ++f) {
      if (std::find(reached.begin(), reached.end(), f) == reached.end()) {
        finished.Release(f);
        continue;
      }
      // Arrays still held from an earlier pair are reused. Solved results are not passed on in
      // memory, so even files written earlier in this run are read back from the folder here.
      if (!finished.Has(f) && !finished.LoadFile(options.folder, f)) {
        error = "cannot read " + PathOf(options.folder, f) + ", which " + DtwFileName(file) + " needs";
        return false;
      }
      lookup[f] = finished.Data(f);
    }

    if (Cancelled(options)) {
      error = "cancelled";
      return false;
    }
    const auto start = Clock::now();
    DtwPairResult result;
    if (!SolveDtwPair(file, lookup, threads, result, error, options.cancel)) return false;
    if (Cancelled(options)) {  // the pair may have finished just as the cancel came: not written
      error = "cancelled";
      return false;
    }
    // If the second write fails, the first file stays, but the next run finds its partner
    // incomplete and solves the pair again.
    for (int i = 0; i < fileCount; ++i)
      if (!WriteFile(options.folder, pairFiles[i], result.values[i], error)) return false;
    // Covers solving and writing, not loading the reached files.
    const double seconds = MillisecondsSince(start) / 1000.0;

    built += PairPositions(file);
    buildSeconds += seconds;
    report.longest = result.longest;
    report.pairSeconds = seconds;
    report.fractionDone = toBuild ? static_cast<double>(built) / toBuild : 1.0;
    // Assumes the average time per position so far holds for the rest: 10 seconds for 1 million of
    // 4 million positions leaves 30 seconds.
    report.secondsLeft = built ? buildSeconds / built * (toBuild - built) : -1;
    for (int i = 0; i < fileCount; ++i) {
      report.name = DtwFileName(pairFiles[i]);
      report.size = DtwFileSize(pairFiles[i]);
      if (progress) progress(report);
    }
  }
  return true;
}

}  // namespace korvel
