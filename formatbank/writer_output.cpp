// The output buffer of the block writers. It is kept small and reused: fresh memory for a whole
// map costs a page fault per page, more than writing the file. Reals take an integer path where
// it gives the same digits as printf; std::to_chars alone made the writer slower than the disk.
#include "formatbank/writer_output.h"

#include <array>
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

constexpr char kPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

constexpr std::uint32_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The eight digits of value below 10^8, leading zeros included, as the bytes of a little-endian
// word in writing order: halves, quarters and digits split in all lanes at once.
std::uint64_t EightDigits(std::uint32_t value) {
  std::uint64_t lanes = (value / 10000) | (static_cast<std::uint64_t>(value % 10000) << 32);
  const std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007FULL;  // x / 100 below 10^4
  lanes = hundreds | ((lanes - 100 * hundreds) << 16);
  const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000FULL;  // x / 10 below 100
  lanes = tens | ((lanes - 10 * tens) << 8);
  return lanes + 0x3030303030303030ULL;
}

// The digits of value; writes eight bytes at least, of which those past the end are of no meaning.
char* Digits(char* out, std::uint64_t value) {
  if (value < 10) {  // the most common
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value >= 100000000) return std::to_chars(out, out + 24, value).ptr;
  const auto v = static_cast<std::uint32_t>(value);
  // 1233 / 4096 is just above log10(2): the count from the bit length, at most one too small.
  const int tens = ((32 - __builtin_clz(v)) * 1233) >> 12;
  const int count = tens + (v >= kTens[tens] ? 1 : 0);
  const std::uint64_t digits = EightDigits(v) >> (8 * (8 - count));  // the leading zeros dropped
  std::memcpy(out, &digits, 8);
  return out + count;
}

// "000" to "999", for the three places of most reals.
constexpr auto kThousand = [] {
  std::array<char, 3000> digits{};
  for (int i = 0; i < 1000; ++i) {
    digits[3 * i] = static_cast<char>('0' + i / 100);
    digits[3 * i + 1] = static_cast<char>('0' + i / 10 % 10);
    digits[3 * i + 2] = static_cast<char>('0' + i % 10);
  }
  return digits;
}();

char* ToChars(char* out, double value, int decimals) {
  return std::to_chars(out, out + 400, value, std::chars_format::fixed, decimals).ptr;
}

// The places are a constant, so that the divisions by powers of ten become multiplications.
template <int Decimals>
char* FixedOf(char* out, double value) {
  constexpr std::uint64_t kUnit = [] {
    std::uint64_t unit = 1;
    for (int i = 0; i < Decimals; ++i) unit *= 10;
    return unit;
  }();
  // The value scaled to whole units of the last place, rounded as the exact value would round:
  // rounding is monotonic and a tie is representable below 2^52, so the product lies on the same
  // side of a tie as the exact value, unless it is the tie itself.
  const double scaled = std::fabs(value) * static_cast<double>(kUnit);
  if (!(scaled < 0x1p52)) return ToChars(out, value, Decimals);  // also NaN and infinity
  std::uint64_t units = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(units);  // exact below 2^52
  if (fraction == 0.5) return ToChars(out, value, Decimals);
  units += fraction > 0.5 ? 1 : 0;
  if (std::signbit(value)) *out++ = '-';
  out = Digits(out, units / kUnit);
  if constexpr (Decimals > 0) {
    std::uint64_t part = units % kUnit;
    *out = '.';
    char* const end = out + 1 + Decimals;
    if constexpr (Decimals == 3) {
      std::memcpy(out + 1, kThousand.data() + 3 * part, 3);
    } else {
      char* p = end;
      for (int left = Decimals; left > 1; left -= 2, part /= 100) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (part % 100), 2);
      }
      if constexpr (Decimals % 2 == 1) *--p = static_cast<char>('0' + part);
    }
    return end;
  }
  return out;
}

}  // namespace

char* FormatInt(char* out, std::int64_t value) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;
  }
  return Digits(out, magnitude);
}

char* FormatFixed(char* out, double value, int decimals) {
  switch (decimals) {
    case 0: return FixedOf<0>(out, value);
    case 1: return FixedOf<1>(out, value);
    case 2: return FixedOf<2>(out, value);
    case 3: return FixedOf<3>(out, value);
    case 4: return FixedOf<4>(out, value);
    case 5: return FixedOf<5>(out, value);
    case 6: return FixedOf<6>(out, value);
    default: return ToChars(out, value, decimals);
  }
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

TWriterOutput& TWriterOutput::Text(std::string_view utf8) {
  const std::size_t n = utf8.size();
  if (n == 0) return *this;  // the buffer may not exist yet
  char* const to = Room(n);
  const char* const from = utf8.data();
  std::uint64_t bits = 0;
  if (n >= 8 && n <= 16) {
    // Most texts are short identifiers: two words that overlap, copied and checked at once.
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
    bits = head | tail;
  } else {
    std::memcpy(to, from, n);
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= n; i += 8) {
      std::memcpy(&word, from + i, 8);
      bits |= word;
    }
    for (; i < n; ++i) bits |= static_cast<unsigned char>(from[i]);
  }
  nonAscii_ |= (bits & 0x8080808080808080ULL) != 0;
  size_ += n;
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
  entryStart_ = 0;
  if (!error_.empty()) {
    size_ = 0;
    return;
  }
  if (!spill_) {
    const std::string temp = TempName();
    // After a save the text so far is in the target: the next one starts from a copy of it.
    std::error_code failure;
    if (saved_) std::filesystem::copy_file(fileName_, temp, std::filesystem::copy_options::overwrite_existing, failure);
    spill_ = failure ? nullptr : std::fopen(temp.c_str(), saved_ ? "ab" : "wb");
    if (!spill_) {
      size_ = 0;
      return Fail(CannotWrite());
    }
  }
  const std::size_t size = std::exchange(size_, 0);
  if (std::fwrite(data_, 1, size, spill_) != size) Fail(CannotWrite());
}

void TWriterOutput::Save() {
  Spill();
  const std::string temp = TempName();
  if (std::FILE* file = std::exchange(spill_, nullptr); file && std::fclose(file) != 0) Fail(CannotWrite());
  if (error_.empty() && std::rename(temp.c_str(), fileName_.c_str()) != 0) Fail(CannotWrite());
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
