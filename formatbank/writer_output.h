// TWriterOutput: the text of an exchange file being written, and its save. The text goes into one
// buffer, already in Windows-1251 with its CR LF, with the numbers formatted straight into it. A
// full buffer is moved on into a file beside the target, so that a large map is never held in
// memory; the target itself is replaced only by `Save`, whole. An entry is what one call appended as a line; it may
// hold CR LF pairs of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formatbank/fbank_typedefs.h"

namespace formatbank {

// Writes value at out (room for 24 characters, of which some past the end may be overwritten);
// returns its end.
char* FormatInt(char* out, std::int64_t value);
// Writes "%.<decimals>f" of value in the C locale at out (room for 400 characters); returns its end.
char* FormatFixed(char* out, double value, int decimals);

class TWriterOutput {
public:
  // Without a file name the text stays in memory and cannot be saved.
  explicit TWriterOutput(std::string fileName = {});
  // A text never saved leaves nothing behind.
  ~TWriterOutput();
  TWriterOutput(const TWriterOutput&) = delete;
  TWriterOutput& operator=(const TWriterOutput&) = delete;

  // A whole entry, and an empty one.
  void push_back(std::string_view line) {
    Text(line);
    EndLine();
  }
  void emplace_back() { EndLine(); }

  // Pieces of the entry being written (texts in UTF-8), then its end.
  TWriterOutput& Text(std::string_view utf8);
  // A literal: its length is known, and so is whether it needs encoding.
  template <std::size_t N>
  TWriterOutput& Text(const char (&literal)[N]) {
    constexpr std::size_t kSize = N - 1;
    unsigned char bits = 0;
    for (std::size_t i = 0; i < kSize; ++i) bits |= static_cast<unsigned char>(literal[i]);
    nonAscii_ |= bits >= 0x80;
    std::memcpy(Room(kSize), literal, kSize);
    size_ += kSize;
    return *this;
  }
  TWriterOutput& Char(char c) {
    *Room(1) = c;
    ++size_;
    return *this;
  }
  TWriterOutput& Int(std::int64_t value) {
    size_ = static_cast<std::size_t>(FormatInt(Room(24), value) - data_);
    return *this;
  }
  // As "%.<decimals>f" in the C locale.
  TWriterOutput& Fixed(double value, int decimals) {
    size_ = static_cast<std::size_t>(FormatFixed(Room(400), value, decimals) - data_);
    return *this;
  }
  // dd.mm.yyyy
  TWriterOutput& Date(TDateTime date);
  // Ends the entry with CR LF. An entry with a character the code page lacks makes the save fail.
  void EndLine();

  // The entries so far.
  std::size_t size() const { return entries_; }
  // The lines of the text so far (an entry with CR LF gives several), in UTF-8.
  std::vector<std::string> Lines() const;
  // What is appended and not moved on yet, as it stands.
  std::string_view Pending() const { return {data_, size_}; }

  // Replaces the target with the whole text; throws Exception when it cannot. After a failure
  // the text is incomplete, and every later save fails too.
  void Save();

private:
  // Room for n more bytes at the end.
  char* Room(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_ + size_;
  }
  void Grow(std::size_t n);
  // Moves the buffer on into the file beside the target.
  void Spill();
  void Fail(std::string message);
  std::string TempName() const { return fileName_ + ".tmp"; }
  std::string CannotWrite() const { return "Файлът " + fileName_ + " не може да се запише"; }

  std::string fileName_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t entryStart_ = 0;
  std::size_t entries_ = 0;
  bool nonAscii_ = false;  // the entry being written has bytes to encode
  std::FILE* spill_ = nullptr;
  bool saved_ = false;          // the text before the buffer is in the target, not in the spill file
  std::string error_;           // the first failure, which every save reports
  TDateTime lastDate_{-1e300};  // dates repeat: the text of the last one is kept
  char lastDateText_[16] = {};
  std::size_t lastDateSize_ = 0;
};

}  // namespace formatbank
