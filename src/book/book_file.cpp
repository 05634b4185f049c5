#include "book/book_file.h"

#include <cstdint>
#include <cstdio>

#include "platform/show_message.h"

namespace korvel {
namespace {

constexpr int kRecordSize = 10;

struct BookRecord {
  std::uint64_t key;
  int value;
};

BookRecord DecodeRecord(const unsigned char (&bytes)[kRecordSize]) {
  auto little = [&](int offset, int size) {
    std::uint64_t word = 0;
    for (int i = size - 1; i >= 0; --i) word = (word << 8) | bytes[offset + i];
    return word;
  };
  const std::uint64_t key = (little(0, 4) << 32) | (little(4, 2) << 16) | little(8, 2);
  return {key, static_cast<std::int16_t>(static_cast<std::uint16_t>(little(6, 2)))};
}

void EncodeRecord(const BookRecord& record, unsigned char (&bytes)[kRecordSize]) {
  auto put = [&](int offset, int size, std::uint64_t word) {
    for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<unsigned char>(word >> (8 * i));
  };
  put(0, 4, record.key >> 32);
  put(4, 2, (record.key >> 16) & 0xFFFF);
  put(6, 2, static_cast<std::uint16_t>(record.value));
  put(8, 2, record.key & 0xFFFF);  // the slot number cut to 16 bits
}

}  // namespace

bool LoadBook(OpeningBook& book, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  int count = 0;
  unsigned char bytes[kRecordSize];
  while (std::fread(bytes, 1, kRecordSize, file) == kRecordSize) {
    const BookRecord record = DecodeRecord(bytes);
    AddBookPosition(book, record.key, record.value, true);
    ++count;
  }
  std::fclose(file);
  char text[256];
  std::snprintf(text, sizeof text, "%d Positions Loaded", count);
  ShowMessage(text);
  return true;
}

int SaveBook(const OpeningBook& book, const std::string& path) {
  // The records go to a temporary file that replaces the book file only once all of them are on
  // disk, so a failed save (a full disk, say) leaves the previous book file as it was.
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return 0;
  int count = 0;
  bool complete = true;
  // Every entry is written whatever its value, so that saving and loading keeps the whole book.
  ForEachBookPosition(book, [&](std::uint64_t key, int value) {
    unsigned char bytes[kRecordSize];
    EncodeRecord({key, value}, bytes);
    if (complete && std::fwrite(bytes, 1, kRecordSize, file) == kRecordSize) {
      ++count;
    } else {
      complete = false;
    }
  });
  if (std::fclose(file) != 0) complete = false;  // the last buffer is written here
  if (!complete || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return 0;
  }
  return count;
}

}  // namespace korvel
