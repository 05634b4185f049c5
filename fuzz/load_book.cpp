// Fuzz target: LoadBook on arbitrary file contents must never read or write out of bounds, and
// must give the right verdict: text, data with a key no position can have and records out of the
// slot order every saved book has are refused as a whole and leave the book as it was; any other data puts
// every whole record in the book, and saving and loading again gives the same book. A book with no room left
// refuses new positions with one "Book Full!" and nothing added.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "platform/show_message.h"

namespace {

// In memory when the machine offers it: replacing a file on disk waits for the disk, and the save
// replaces one for every input.
// Removed when the fuzzer exits, so that runs do not pile files up in the temporary folder.
std::vector<std::string> temporaryFiles;

std::string TemporaryPath(const char* what) {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(folder) + "/korvel-fuzz-book-" + what + "-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) std::abort();
  close(fd);
  if (temporaryFiles.empty()) std::atexit([] {
      for (const std::string& path : temporaryFiles) unlink(path.c_str());
    });
  temporaryFiles.push_back(pattern);
  return pattern;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

std::uint64_t RecordKey(const std::uint8_t* record) {
  auto little = [&](int offset, int size) {
    std::uint64_t word = 0;
    for (int i = size - 1; i >= 0; --i) word = (word << 8) | record[offset + i];
    return word;
  };
  return (little(0, 4) << 32) | (little(4, 2) << 16) | little(8, 2);
}

// Written out here rather than taken from the loader: no piece key and not the side key has bit 31
// or bit 63 set, so no position key has them.
bool PositionKey(std::uint64_t key) { return (key & 0x8000000080000000ull) == 0; }

// Printable ASCII, tabs and line ends only: a text file.
bool AllText(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t c = data[i];
    if (!((c >= 32 && c < 127) || c == 9 || c == 10 || c == 13)) return false;
  }
  return true;
}

// Text with a line end, or cut off in a record, is no book (text bytes alone could be records).
bool LooksLikeText(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || !AllText(data, size)) return false;
  if (size % 10 != 0) return true;
  for (std::size_t i = 0; i < size; ++i)
    if (data[i] == 10 || data[i] == 13) return true;
  return false;
}

// A book is saved slot by slot: the low 17 bits of its keys never go down.
bool InSlotOrder(const std::uint8_t* data, std::size_t records) {
  for (std::size_t i = 1; i < records; ++i)
    if ((RecordKey(data + 10 * i) & 0x1FFFF) < (RecordKey(data + 10 * (i - 1)) & 0x1FFFF)) return false;
  return true;
}

// The books live across inputs (a fresh one per input costs more than the input itself):
// removing every record's position empties them again, and they are only made anew when their
// pools run low.
std::unique_ptr<korvel::OpeningBook> loaded, reloaded, crowded;
int bookFullMessages = 0;

void Empty(korvel::OpeningBook& book, const std::uint8_t* data, std::size_t records) {
  for (std::size_t i = 0; i < records; ++i) korvel::RemoveBookPosition(book, RecordKey(data + 10 * i), true);
  Check(book.positionCount == 0);
}

void MakeRoom(std::unique_ptr<korvel::OpeningBook>& book, std::size_t records) {
  if (!book || static_cast<std::size_t>(book->poolUsed) + records > korvel::kBookPoolSize) {
    book = std::make_unique<korvel::OpeningBook>();
  }
}

// Every head and every pool entry in use: no new position fits.
std::unique_ptr<korvel::OpeningBook> CrowdedBook() {
  auto book = std::make_unique<korvel::OpeningBook>();
  for (int i = 0; i < korvel::kBookCapacity; ++i) {
    const std::uint64_t layer = static_cast<std::uint64_t>(i / korvel::kBookSlots) + 1;
    korvel::AddBookPosition(*book, (layer << 32) | static_cast<std::uint64_t>(i % korvel::kBookSlots), 1,
                            true);
  }
  Check(book->positionCount == korvel::kBookCapacity && book->poolUsed == korvel::kBookPoolSize);
  return book;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string input = TemporaryPath("in"), saved = TemporaryPath("saved");
  static const bool sinkSet = [] {
    korvel::SetMessageSink([](const std::string& text) { bookFullMessages += text == "Book Full!"; });
    return true;
  }();
  (void)sinkSet;
  std::FILE* file = std::fopen(input.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const std::size_t records = size / 10;
  bool isBook = records <= static_cast<std::size_t>(korvel::kBookCapacity);
  for (std::size_t i = 0; i < records; ++i) isBook = isBook && PositionKey(RecordKey(data + 10 * i));
  isBook = isBook && !LooksLikeText(data, size) && InSlotOrder(data, records);
  MakeRoom(loaded, records);
  MakeRoom(reloaded, records);
  if (!crowded) crowded = CrowdedBook();

  // Into a book with no room: either every record was already there, or nothing changes.
  bookFullMessages = 0;
  const korvel::BookLoadResult crowdedResult = korvel::LoadBook(*crowded, input);
  Check(bookFullMessages <= 1);
  Check(crowded->positionCount == korvel::kBookCapacity && crowded->poolUsed == korvel::kBookPoolSize);
  Check(crowdedResult == korvel::BookLoadResult::kLoaded ||
        crowdedResult == korvel::BookLoadResult::kDamaged);
  if (!isBook) Check(crowdedResult == korvel::BookLoadResult::kDamaged);
  crowded->refused.clear();

  const int poolBefore = loaded->poolUsed;
  const korvel::BookLoadResult result = korvel::LoadBook(*loaded, input);
  if (!isBook) {
    Check(result == korvel::BookLoadResult::kDamaged);
    Check(!loaded->refused.empty());
    Check(loaded->positionCount == 0 && loaded->poolUsed == poolBefore);
    loaded->refused.clear();
    return 0;
  }
  Check(result == korvel::BookLoadResult::kLoaded && loaded->refused.empty());
  Check(loaded->positionCount >= 0 && static_cast<std::size_t>(loaded->positionCount) <= records);
  // With room in the pool for every record, each record's position is there.
  for (std::size_t i = 0; i < records; ++i) {
    Check(korvel::BookValue(*loaded, RecordKey(data + 10 * i)) != korvel::kNoBookValue);
  }

  // The saved records are whole and in slot order; only values no book uses can make them look
  // like lines of text, which are then not taken for a book (nor written over).
  const int written = korvel::SaveBook(*loaded, saved);
  std::vector<std::uint8_t> savedBytes;
  if (std::FILE* back = std::fopen(saved.c_str(), "rb")) {
    for (int c; (c = std::fgetc(back)) != EOF;) savedBytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(back);
  }
  Check(written == loaded->positionCount);
  if (LooksLikeText(savedBytes.data(), savedBytes.size())) {
    Check(korvel::LoadBook(*reloaded, saved) == korvel::BookLoadResult::kDamaged);
    reloaded->refused.clear();
    std::remove(saved.c_str());  // so that the next save has no text to keep from being written over
    Empty(*loaded, data, records);
    return 0;
  }
  Check(korvel::LoadBook(*reloaded, saved) == korvel::BookLoadResult::kLoaded);
  Check(reloaded->positionCount == loaded->positionCount);
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint64_t key = RecordKey(data + 10 * i);
    Check(korvel::BookValue(*reloaded, key) == korvel::BookValue(*loaded, key));
  }
  Empty(*loaded, data, records);
  Empty(*reloaded, data, records);
  return 0;
}
