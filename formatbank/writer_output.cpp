// The output buffer of the block writers. It is kept small and reused: fresh memory for a whole
// map costs a page fault per page, more than writing the file. Reals take an integer path where
// it gives the same digits as printf; std::to_chars alone made the writer slower than the disk.
#include "formatbank/writer_output.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <utility>

#include "formatbank/date_time.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace formatbank {

namespace number_text {

constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

constexpr std::array<std::uint32_t, 1000> kPoint3 = [] {
  std::array<std::uint32_t, 1000> words{};
  for (std::uint32_t i = 0; i < 1000; ++i)
    words[i] = '.' | ('0' + i / 100) << 8 | ('0' + i / 10 % 10) << 16 | ('0' + i % 10) << 24;
  return words;
}();

char* LongDigits(char* out, std::uint64_t value) { return std::to_chars(out, out + kIntRoom, value).ptr; }

char* FixedByToChars(char* out, double value, int decimals) {
  return std::to_chars(out, out + kRealRoom, value, std::chars_format::fixed, decimals).ptr;
}

char* FixedOfOtherPlaces(char* out, double value, int decimals) {
  switch (decimals) {
    case 0: return FixedOf<0>(out, value);
    case 1: return FixedOf<1>(out, value);
    case 2: return FixedOf<2>(out, value);
    case 3: return FixedOf<3>(out, value);
    case 4: return FixedOf<4>(out, value);
    case 5: return FixedOf<5>(out, value);
    case 6: return FixedOf<6>(out, value);
    default: return FixedByToChars(out, value, decimals);
  }
}

}  // namespace number_text

TWriterOutput::TWriterOutput(std::string fileName)
    : fileName_(std::move(fileName)), spillSize_(fileName_.empty() ? SIZE_MAX : kSpillSize) {}

TWriterOutput::~TWriterOutput() {
  if (spill_) std::fclose(spill_);
  temp_.reset();  // a save not made leaves nothing beside the target
  std::free(data_);
}

void TWriterOutput::Grow(std::size_t n) {
  // realloc moves a large buffer by remapping its pages rather than copying them.
  std::size_t capacity = capacity_ ? capacity_ * 2 : 256;
  while (capacity - size_ < n) capacity *= 2;
  char* data = static_cast<char*>(std::realloc(data_, capacity));
  if (!data) throw std::bad_alloc();
  data_ = data;
  capacity_ = capacity;
}

void TWriterOutput::CacheDate(TDateTime date) {
  const std::string text = FormatDate(date);
  lastDate_ = date;
  lastDateSize_ = std::min(text.size(), sizeof lastDateText_);
  std::memcpy(lastDateText_, text.data(), lastDateSize_);
}

std::uint64_t TWriterOutput::Entry::CopyLong(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, n);
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (std::uint64_t word; i + 8 <= n; i += 8) {
    std::memcpy(&word, from + i, 8);
    bits |= word;
  }
  for (; i < n; ++i) bits |= static_cast<unsigned char>(from[i]);
  return bits;
}

char* TWriterOutput::Entry::QuoteEscaped(char* to, std::string_view utf8) {
  *to++ = '"';
  for (const char c : utf8) {
    if (c == '"' || c == '\\') *to++ = '\\';
    *to++ = c;
  }
  *to++ = '"';
  return to;
}

void TWriterOutput::Encode() {
  nonAscii_ = false;
  try {
    // Never longer than the UTF-8 it comes from.
    cp1251::encode(std::string_view(data_ + entryStart_, size_ - entryStart_), encoded_);
    std::memcpy(data_ + entryStart_, encoded_.data(), encoded_.size());
    size_ = entryStart_ + encoded_.size();
  } catch (const cp1251::EncodeError& e) {
    if (error_.empty()) error_ = std::string(e.what()) + " (файл " + fileName_ + ")";
  }
}

void TWriterOutput::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  if (spill_) std::fclose(std::exchange(spill_, nullptr));
  temp_.reset();
}

void TWriterOutput::Spill() {
  // What follows a failure is of no use: it is dropped, and the save reports the failure.
  entryStart_ = 0;
  if (!error_.empty()) {
    size_ = 0;
    return;
  }
  if (!spill_) {
    try {
      temp_ = std::make_unique<atomic_save::File>(fileName_);
    } catch (const Exception& e) {
      size_ = 0;
      return Fail(e.what());
    }
    const std::string temp = temp_->TempPath().string();
    // After a save the text so far is in the target: the next one starts from a copy of it.
    std::error_code failure;
    if (saved_) std::filesystem::copy_file(fileName_, temp, std::filesystem::copy_options::overwrite_existing, failure);
    spill_ = failure ? nullptr : std::fopen(temp.c_str(), saved_ ? "ab" : "wb");
    if (!spill_) {
      size_ = 0;
      return Fail(CannotWrite(failure ? failure.value() : errno));
    }
  }
  // Nothing held yet (a save of an empty file) means no buffer either.
  const std::size_t size = std::exchange(size_, 0);
  if (size != 0 && std::fwrite(data_, 1, size, spill_) != size) Fail(CannotWrite(errno));
}

void TWriterOutput::Save() {
  Spill();
  if (std::FILE* file = std::exchange(spill_, nullptr); file && std::fclose(file) != 0) Fail(CannotWrite(errno));
  if (error_.empty() && temp_) {
    try {
      temp_->Commit();
    } catch (const Exception& e) {
      Fail(e.what());
    }
  }
  temp_.reset();
  if (!error_.empty()) throw Exception(error_);
  saved_ = true;
}

void TWriterOutput::Discard() {
  if (std::FILE* file = std::exchange(spill_, nullptr)) std::fclose(file);
  temp_.reset();
  size_ = entryStart_ = 0;
}

std::vector<std::string> TWriterOutput::Lines() const {
  std::string bytes;
  const auto read = [&bytes](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  if (spill_) {
    std::fflush(spill_);
    read(temp_->TempPath().string());
  } else if (saved_) {
    read(fileName_);
  }
  bytes.append(data_, size_);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(cp1251::decode(std::string_view(bytes).substr(start, end - start)));
  if (start < bytes.size()) lines.push_back(cp1251::decode(std::string_view(bytes).substr(start)));
  return lines;
}

}  // namespace formatbank
