// Fuzz target: LoadBook on arbitrary file contents must never read or write out of bounds; every
// whole record must end up in the book, and saving and loading again must give the same book.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "book/book_file.h"

namespace {

// In memory when the machine offers it: replacing a file on disk waits for the disk, and the save
// replaces one for every input.
std::string TemporaryPath(const char* what) {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(folder) + "/korvel-fuzz-book-" + what + "-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) std::abort();
  close(fd);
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

// The two books live across inputs (a fresh pair per input costs more than the input itself):
// removing every record's position empties them again, and they are only made anew when their
// pools run low.
std::unique_ptr<korvel::OpeningBook> loaded, reloaded;

void Empty(korvel::OpeningBook& book, const std::uint8_t* data, std::size_t records) {
  for (std::size_t i = 0; i < records; ++i) korvel::RemoveBookPosition(book, RecordKey(data + 10 * i), true);
  Check(book.positionCount == 0);
}

void MakeRoom(std::unique_ptr<korvel::OpeningBook>& book, std::size_t records) {
  if (!book || static_cast<std::size_t>(book->poolUsed) + records > korvel::kBookPoolSize) {
    book = std::make_unique<korvel::OpeningBook>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string input = TemporaryPath("in"), saved = TemporaryPath("saved");
  std::FILE* file = std::fopen(input.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const std::size_t records = size / 10;
  MakeRoom(loaded, records);
  MakeRoom(reloaded, records);

  Check(korvel::LoadBook(*loaded, input));
  Check(loaded->positionCount >= 0 && static_cast<std::size_t>(loaded->positionCount) <= records);
  // With room in the pool for every record, each record's position is there.
  for (std::size_t i = 0; i < records; ++i) {
    Check(korvel::BookValue(*loaded, RecordKey(data + 10 * i)) != korvel::kNoBookValue);
  }

  Check(korvel::SaveBook(*loaded, saved) == loaded->positionCount);
  Check(korvel::LoadBook(*reloaded, saved));
  Check(reloaded->positionCount == loaded->positionCount);
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint64_t key = RecordKey(data + 10 * i);
    Check(korvel::BookValue(*reloaded, key) == korvel::BookValue(*loaded, key));
  }
  Empty(*loaded, data, records);
  Empty(*reloaded, data, records);
  return 0;
}
