// The output buffer of the block writers. It is kept small and reused: fresh memory for a whole
// map costs a page fault per page, more than writing the file. Reals take an integer path where
// it gives the same digits as printf; std::to_chars alone made the writer slower than the disk.
#include "formatbank/writer_output.h"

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

namespace {

// The buffer is moved on to the file when it holds this much.
constexpr std::size_t kSpillSize = 1 << 18;

constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// The digits of value rounded to decimals places as a whole number, when the product of the scaling
// rounds as the exact value would: rounding is monotonic and a tie is representable below 2^52, so
// the product lies on the same side of a tie as the exact value, unless it is the tie itself.
bool ScaledDigits(double magnitude, int decimals, std::uint64_t& digits) {
  if (decimals < 0 || decimals > 6) return false;
  const double scaled = magnitude * kPowers[decimals];
  if (!(scaled < 0x1p52)) return false;  // also NaN and infinity
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact below 2^52
  if (fraction == 0.5) return false;
  digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  return true;
}

}  // namespace

char* FormatFixed(char* out, double value, int decimals) {
  std::uint64_t digits = 0;
  if (!ScaledDigits(std::fabs(value), decimals, digits))
    return std::to_chars(out, out + 400, value, std::chars_format::fixed, decimals).ptr;
  if (std::signbit(value)) *out++ = '-';
  char text[24];
  const int count = static_cast<int>(std::to_chars(text, text + sizeof text, digits).ptr - text);
  const int whole = count - decimals;
  if (whole > 0) {
    std::memcpy(out, text, static_cast<std::size_t>(whole));
    out += whole;
  } else {
    *out++ = '0';
  }
  if (decimals == 0) return out;
  *out++ = '.';
  for (int i = whole; i < 0; ++i) *out++ = '0';
  const int fractionStart = whole > 0 ? whole : 0;
  std::memcpy(out, text + fractionStart, static_cast<std::size_t>(count - fractionStart));
  return out + (count - fractionStart);
}

TWriterOutput::TWriterOutput(std::string fileName) : fileName_(std::move(fileName)) {}

TWriterOutput::~TWriterOutput() {
  if (spill_) {
    std::fclose(spill_);
    std::remove(TempName().c_str());
  }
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

TWriterOutput& TWriterOutput::Int(std::int64_t value) {
  char* p = Room(24);
  size_ = static_cast<std::size_t>(std::to_chars(p, p + 24, value).ptr - data_);
  return *this;
}

TWriterOutput& TWriterOutput::Fixed(double value, int decimals) {
  char* p = Room(400);
  size_ = static_cast<std::size_t>(FormatFixed(p, value, decimals) - data_);
  return *this;
}

TWriterOutput& TWriterOutput::Date(TDateTime date) {
  if (date != lastDate_) {
    const std::string text = FormatDate(date);
    if (text.size() > sizeof lastDateText_) return Text(text);
    lastDate_ = date;
    lastDateSize_ = text.size();
    std::memcpy(lastDateText_, text.data(), text.size());
  }
  std::memcpy(Room(lastDateSize_), lastDateText_, lastDateSize_);
  size_ += lastDateSize_;
  return *this;
}

void TWriterOutput::EndLine() {
  if (nonAscii_) {
    nonAscii_ = false;
    try {
      // Never longer than the UTF-8 it comes from.
      const std::string bytes = cp1251::encode(std::string_view(data_ + entryStart_, size_ - entryStart_));
      std::memcpy(data_ + entryStart_, bytes.data(), bytes.size());
      size_ = entryStart_ + bytes.size();
    } catch (const cp1251::EncodeError& e) {
      if (error_.empty()) error_ = std::string(e.what()) + " (файл " + fileName_ + ")";
    }
  }
  char* p = Room(2);
  p[0] = '\r';
  p[1] = '\n';
  size_ += 2;
  entryStart_ = size_;
  ++entries_;
  if (size_ >= kSpillSize && !fileName_.empty()) Spill();
}

void TWriterOutput::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  if (spill_) std::fclose(std::exchange(spill_, nullptr));
  std::remove(TempName().c_str());
}

void TWriterOutput::Spill() {
  // What follows a failure is of no use: it is dropped, and the save reports the failure.
  const std::size_t size = std::exchange(size_, 0);
  entryStart_ = 0;
  if (!error_.empty()) return;
  const std::string cannotWrite = "Файлът " + fileName_ + " не може да се запише";
  if (!spill_) {
    const std::string temp = TempName();
    // After a save the text so far is in the target: the next one starts from a copy of it.
    std::error_code failure;
    if (saved_) std::filesystem::copy_file(fileName_, temp, std::filesystem::copy_options::overwrite_existing, failure);
    spill_ = failure ? nullptr : std::fopen(temp.c_str(), saved_ ? "ab" : "wb");
    if (!spill_) return Fail(cannotWrite);
  }
  if (std::fwrite(data_, 1, size, spill_) != size) Fail(cannotWrite);
}

void TWriterOutput::Save() {
  Spill();
  const std::string temp = TempName();
  if (std::FILE* file = std::exchange(spill_, nullptr); file && std::fclose(file) != 0)
    Fail("Файлът " + fileName_ + " не може да се запише");
  if (error_.empty() && std::rename(temp.c_str(), fileName_.c_str()) != 0)
    Fail("Файлът " + fileName_ + " не може да се запише");
  if (!error_.empty()) {
    std::remove(temp.c_str());
    throw Exception(error_);
  }
  saved_ = true;
}

std::vector<std::string> TWriterOutput::Lines() const {
  std::string bytes;
  const auto read = [&bytes](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  if (spill_) {
    std::fflush(spill_);
    read(TempName());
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
