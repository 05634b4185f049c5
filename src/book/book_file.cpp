#include "book/book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "board/hash_keys.h"
#include "platform/replacing_file.h"
#include "platform/show_message.h"

namespace korvel {
namespace {

struct BookRecord {
  std::uint64_t key;
  int value;
};

BookRecord DecodeRecord(const std::uint8_t* bytes) {
  auto little = [&](int offset, int size) {
    std::uint64_t word = 0;
    for (int i = size - 1; i >= 0; --i) word = (word << 8) | bytes[offset + i];
    return word;
  };
  const std::uint64_t key = (little(0, 4) << 32) | (little(4, 2) << 16) | little(8, 2);
  return {key, static_cast<std::int16_t>(static_cast<std::uint16_t>(little(6, 2)))};
}

void EncodeRecord(const BookRecord& record, unsigned char (&bytes)[kBookRecordSize]) {
  auto put = [&](int offset, int size, std::uint64_t word) {
    for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<unsigned char>(word >> (8 * i));
  };
  put(0, 4, record.key >> 32);
  put(4, 2, (record.key >> 16) & 0xFFFF);
  put(6, 2, static_cast<std::uint16_t>(record.value));
  put(8, 2, record.key & 0xFFFF);  // the slot number cut to 16 bits
}

std::uint64_t PossibleKeyBits() {
  std::uint64_t bits = kSideKey;
  for (const auto& row : kPieceKey)
    for (const std::uint64_t key : row) bits |= key;
  return bits;
}

constexpr const char* kTextReason = "it is text (a PDN file or other text file), not a book's records";

BookLoadResult Refuse(OpeningBook& book, const std::string& name, const std::string& reason) {
  const char* verdict =
      reason == kTextReason ? " is not a book and was not used: " : " is damaged and was not used: ";
  const std::string text = name + verdict + reason;
  if (!book.refused.empty()) book.refused += "; ";
  book.refused += name + ": " + reason;
  ShowMessage(text.substr(0, 255));
  return BookLoadResult::kDamaged;
}

// Printable ASCII, tabs and line ends: what a text file holds. A book holds other bytes, since
// every value of the size books use (-2,000 to 2,000, say) has a byte below 9 or above 126 (0 or
// 0xFF for the small ones).
bool IsTextByte(std::uint8_t byte) {
  return (byte >= ' ' && byte < 127) || byte == '\t' || byte == '\n' || byte == '\r';
}

std::size_t SlotOf(std::uint64_t key) { return static_cast<std::size_t>(key & (kBookSlots - 1)); }

// The pool entries the records would take: one for each position not yet in the book whose slot
// head is already in use, either by the book or by an earlier new position of the records.
std::size_t PoolEntriesNeeded(const OpeningBook& book, const std::uint8_t* data, std::size_t records) {
  std::unordered_set<std::uint64_t> fresh;
  std::unordered_set<int> headsTaken;
  std::size_t needed = 0;
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint64_t key = DecodeRecord(data + kBookRecordSize * i).key;
    if (BookValue(book, key) != kNoBookValue || !fresh.insert(key).second) continue;
    const int slot = static_cast<int>(key & (kBookSlots - 1));
    if (BookSlotHeadUsed(book, key) || !headsTaken.insert(slot).second) ++needed;
  }
  return needed;
}

std::string Count(std::size_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%zu", n);
  return text;
}

std::string TooManyRecords(std::size_t records) {
  return Count(records) + " records, more than the " + Count(kBookCapacity) + " positions a book can hold";
}

}  // namespace

bool IsPossiblePositionKey(std::uint64_t key) {
  static const std::uint64_t possible = PossibleKeyBits();
  return (key & ~possible) == 0;
}

std::string NotABookReason(const std::uint8_t* data, std::size_t size) {
  const std::size_t records = size / kBookRecordSize;
  if (records > static_cast<std::size_t>(kBookCapacity)) return TooManyRecords(records);
  // Text is named as text whatever else it fails. Text bytes alone could still be records (of
  // values no book uses); text with a line end, or cut off in a record, cannot.
  const bool text = size > 0 && std::all_of(data, data + size, IsTextByte);
  const bool lines =
      text && (size % kBookRecordSize != 0 ||
               std::any_of(data, data + size, [](std::uint8_t c) { return c == '\n' || c == '\r'; }));
  if (lines) return kTextReason;
  std::size_t slot = 0;
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint64_t key = DecodeRecord(data + kBookRecordSize * i).key;
    std::string fault;
    if (!IsPossiblePositionKey(key)) fault = "record " + Count(i + 1) + " has a key that no position has";
    // A book is saved slot by slot, so its records come in the order of their slots.
    else if (SlotOf(key) < slot)
      fault = "record " + Count(i + 1) + " comes out of the slot order every book is saved in";
    if (!fault.empty()) return text ? kTextReason : fault;
    slot = SlotOf(key);
  }
  return "";
}

BookLoadResult LoadBookBytes(OpeningBook& book, const std::uint8_t* data, std::size_t size,
                             const std::string& name, bool announce) {
  const std::size_t records = size / kBookRecordSize;
  // Checked before anything is added, so that a refused file leaves the book as it was.
  const std::string reason = NotABookReason(data, size);
  if (!reason.empty()) return Refuse(book, name, reason);
  const std::size_t needed = PoolEntriesNeeded(book, data, records);
  if (needed > static_cast<std::size_t>(kBookPoolSize - book.poolUsed)) {
    ShowMessage("Book Full!");
    return Refuse(
        book, name,
        "its positions do not fit in the book beside the " + Count(book.positionCount) + " already there");
  }
  bool full = false;
  for (std::size_t i = 0; i < records && !full; ++i) {
    const BookRecord record = DecodeRecord(data + kBookRecordSize * i);
    // Only when the machine cannot give the pool another block.
    full = AddBookPositionQuietly(book, record.key, record.value) == BookAddResult::kFull;
  }
  if (full) ShowMessage("Book Full!");
  if (announce) {
    char text[256];
    std::snprintf(text, sizeof text, "%zu Positions Loaded", records);
    ShowMessage(text);
  }
  return BookLoadResult::kLoaded;
}

namespace {

// The bytes of the file at `path`, read no further than a book can hold: kMissing when it cannot be
// opened, kDamaged with `reason` when it is no regular file, cannot be read or is too large.
BookLoadResult ReadBookFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
  // Not blocking on open: a named pipe without a writer would otherwise hang here.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return BookLoadResult::kMissing;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    reason = "not a regular file";
    return BookLoadResult::kDamaged;
  }
  // Read at most one record more than a book can hold: enough to tell that a file is too large,
  // however large it is or grows while being read.
  constexpr std::size_t kLimit = static_cast<std::size_t>(kBookCapacity + 1) * kBookRecordSize;
  const std::size_t expected = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
  if (expected >= kLimit) {
    close(fd);
    reason = TooManyRecords(expected / kBookRecordSize);  // known by its size alone
    return BookLoadResult::kDamaged;
  }
  bytes.assign(std::min(expected, kLimit), 0);
  std::size_t filled = 0;
  bool readFailed = false;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() >= kLimit) break;
      bytes.resize(std::min(kLimit, bytes.size() + 4096));  // the file grew since fstat
    }
    const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) readFailed = true;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  close(fd);
  bytes.resize(filled);
  if (readFailed) {
    reason = "it cannot be read";
    return BookLoadResult::kDamaged;
  }
  return BookLoadResult::kLoaded;
}

}  // namespace

BookLoadResult LoadBook(OpeningBook& book, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  const BookLoadResult read = ReadBookFile(path, bytes, reason);
  if (read == BookLoadResult::kMissing) return read;
  if (read == BookLoadResult::kDamaged) return Refuse(book, path, reason);
  return LoadBookBytes(book, bytes.data(), bytes.size(), path, true);
}

std::string NotABookFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (ReadBookFile(path, bytes, reason) != BookLoadResult::kLoaded) return reason;
  return NotABookReason(bytes.data(), bytes.size());
}

int SaveBook(const OpeningBook& book, const std::string& path, std::string* problem) {
  // Only a book is written over: a game file or any other text given by mistake stays as it is.
  // (What is no file at all, a folder say, cannot be replaced anyway.)
  std::error_code code;
  if (std::filesystem::is_regular_file(path, code)) {
    if (const std::string reason = NotABookFile(path); !reason.empty()) {
      if (problem) *problem = path + " is not a book (" + reason + "), so it was not written over";
      return kBookSaveFailed;
    }
  }
  ReplacingFile file;
  if (!file.Open(path)) return kBookSaveFailed;
  int count = 0;
  bool complete = true;
  // Every entry is written whatever its value, so that saving and loading keeps the whole book.
  ForEachBookPosition(book, [&](std::uint64_t key, int value) {
    unsigned char bytes[kBookRecordSize];
    EncodeRecord({key, value}, bytes);
    if (complete && std::fwrite(bytes, 1, kBookRecordSize, file.stream()) == kBookRecordSize)
      ++count;
    else
      complete = false;
  });
  if (!complete) {
    file.Discard();
    return kBookSaveFailed;
  }
  return file.Commit() ? count : kBookSaveFailed;
}

}  // namespace korvel
