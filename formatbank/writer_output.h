// TWriterOutput: the text of an exchange file being written, and its save. The text goes into one
// buffer, already in Windows-1251 with its CR LF, with the numbers formatted straight into it. A
// full buffer is moved on into a file beside the target, so that a large map is never held in
// memory; the target itself is replaced only by `Save`, whole (utils/atomic_save.h). An entry is what one call appended
// as a line; it may hold CR LF pairs of its own.
//
// The record writers write through a `TWriterOutput::Entry`, whose write position stays in a
// register: written through the output's members, every byte stored could alias them, and each
// field would wait for the reload of the position the last one stored. Runs of numbers go in as
// a `Piece`, whose room is checked once and counted off at compile time.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formatbank/byte_words.h"
#include "formatbank/fbank_typedefs.h"
#include "utils/atomic_save.h"
#include "utils/write_failure.h"

namespace formatbank {

namespace number_text {

// The most a number takes: an integer, and a real of any magnitude and places.
inline constexpr std::size_t kIntRoom = 24;
inline constexpr std::size_t kRealRoom = 400;

extern const std::array<char, 200> kPairs;             // "00" to "99"
extern const std::array<std::uint32_t, 1000> kPoint3;  // ".000" to ".999" as the bytes of a word

char* LongDigits(char* out, std::uint64_t value);
char* FixedByToChars(char* out, double value, int decimals);
char* FixedOfOtherPlaces(char* out, double value, int decimals);

// The eight digits of value below 10^8 as the bytes of a little-endian word in writing order,
// each as its number, so that leading zeros are zero bytes: halves, quarters and digits split in
// all lanes at once.
[[gnu::always_inline]] inline std::uint64_t DigitLanes(std::uint32_t value) {
  std::uint64_t lanes = (value / 10000) | (static_cast<std::uint64_t>(value % 10000) << 32);
  const std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007FULL;  // x / 100 below 10^4
  lanes = hundreds | ((lanes - 100 * hundreds) << 16);
  const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000FULL;  // x / 10 below 100
  return tens | ((lanes - 10 * tens) << 8);
}

// The digits of value from 10^4 to 10^8; writes eight bytes.
[[gnu::always_inline]] inline char* FiveToEightDigits(char* out, std::uint32_t value) {
  const std::uint64_t lanes = DigitLanes(value);
  const int zeros = __builtin_ctzll(lanes) >> 3;  // the leading zeros, in the low bytes
  const std::uint64_t digits = (lanes + 0x3030303030303030ULL) >> (8 * zeros);
  std::memcpy(out, &digits, 8);
  return out + 8 - zeros;
}

// The digits of value; writes eight bytes at least, of which those past the end are of no meaning.
[[gnu::always_inline]] inline char* Digits(char* out, std::uint64_t value) {
  if (value < 10) {  // the most common
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) {
    std::memcpy(out, &kPairs[2 * value], 2);
    return out + 2;
  }
  if (value < 10000) {  // codes and years: two pairs, the leading zero dropped
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint32_t high = v / 100, low = v - 100 * high;
    std::uint16_t first, second;
    std::memcpy(&first, &kPairs[2 * high], 2);
    std::memcpy(&second, &kPairs[2 * low], 2);
    const int zero = high < 10 ? 1 : 0;
    const std::uint32_t digits = (first | static_cast<std::uint32_t>(second) << 16) >> (8 * zero);
    std::memcpy(out, &digits, 4);
    return out + 4 - zero;
  }
  if (value >= 100000000) return LongDigits(out, value);
  return FiveToEightDigits(out, static_cast<std::uint32_t>(value));
}

// "%.<Decimals>f": the value scaled to whole units of the last place, rounded as the exact value
// would round. Rounding is monotonic and a tie is representable below 2^52, so the product lies
// on the same side of a tie as the exact value, unless it is the tie itself, which is left to
// std::to_chars. The places are a constant, so that the divisions by powers of ten become
// multiplications.
template <int Decimals>
[[gnu::always_inline]] inline char* FixedOf(char* out, double value) {
  constexpr std::uint64_t kUnit = [] {
    std::uint64_t unit = 1;
    for (int i = 0; i < Decimals; ++i) unit *= 10;
    return unit;
  }();
  const double scaled = std::fabs(value) * static_cast<double>(kUnit);
  if (!(scaled < 0x1p52)) return FixedByToChars(out, value, Decimals);  // also NaN and infinity
  const auto truncated = static_cast<std::int64_t>(scaled);
  const double fraction = scaled - static_cast<double>(truncated);  // exact below 2^52
  if (fraction == 0.5) return FixedByToChars(out, value, Decimals);
  const std::uint64_t units = static_cast<std::uint64_t>(truncated) + (fraction > 0.5 ? 1 : 0);
  const std::uint64_t whole = units / kUnit;
  std::uint64_t part = units - kUnit * whole;
  *out = '-';
  out += std::signbit(value) ? 1 : 0;
  // Coordinates have six or seven places before the point: their test comes first.
  if (whole - 10000 < 100000000 - 10000)
    out = FiveToEightDigits(out, static_cast<std::uint32_t>(whole));
  else
    out = Digits(out, whole);
  if constexpr (Decimals == 3) {
    std::memcpy(out, &kPoint3[part], 4);
    return out + 4;
  } else if constexpr (Decimals > 0) {
    *out = '.';
    char* const end = out + 1 + Decimals;
    char* p = end;
    for (int left = Decimals; left > 1; left -= 2, part /= 100) {
      p -= 2;
      std::memcpy(p, &kPairs[2 * (part % 100)], 2);
    }
    if constexpr (Decimals % 2 == 1) *--p = static_cast<char>('0' + part);
    return end;
  }
  return out;
}

}  // namespace number_text

// Writes value at out (room for 24 characters, of which some past the end may be overwritten);
// returns its end.
[[gnu::always_inline]] inline char* FormatInt(char* out, std::int64_t value) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;
  }
  return number_text::Digits(out, magnitude);
}

// Writes "%.<decimals>f" of value in the C locale at out (room for 400 characters); returns its end.
[[gnu::always_inline]] inline char* FormatFixed(char* out, double value, int decimals) {
  return decimals == 3 ? number_text::FixedOf<3>(out, value) : number_text::FixedOfOtherPlaces(out, value, decimals);
}

class TWriterOutput {
public:
  class Entry;
  template <std::size_t Room>
  class Piece;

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
  template <std::size_t N>
  TWriterOutput& Text(const char (&literal)[N]);
  TWriterOutput& Char(char c);
  TWriterOutput& Int(std::int64_t value);
  // As "%.<decimals>f" in the C locale.
  TWriterOutput& Fixed(double value, int decimals);
  // dd.mm.yyyy
  TWriterOutput& Date(TDateTime date);
  // Ends the entry with CR LF. An entry with a character the code page lacks makes the save fail.
  inline void EndLine();

  // The entries so far.
  std::size_t size() const { return entries_; }
  // The lines of the text so far (an entry with CR LF gives several), in UTF-8.
  std::vector<std::string> Lines() const;
  // What is appended and not moved on yet, as it stands.
  std::string_view Pending() const { return {data_, size_}; }

  // Replaces the target with the whole text; throws Exception when it cannot. After a failure
  // the text is incomplete, and every later save fails too.
  void Save();
  // Drops what is not saved: the target stays as the last save left it, and nothing stays beside it.
  void Discard();

private:
  // The buffer is moved on to the file when it holds this much.
  static constexpr std::size_t kSpillSize = 1 << 18;

  // Room for n more bytes.
  void Grow(std::size_t n);
  // The entry being written, in Windows-1251.
  void Encode();
  void CacheDate(TDateTime date);
  // Moves the buffer on into the file beside the target.
  void Spill();
  void Fail(std::string message);
  // The sentence of the errno of the failed call.
  std::string CannotWrite(int error) const { return write_failure::TextOfErrno(error, fileName_); }

  std::string fileName_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t entryStart_ = 0;
  std::size_t entries_ = 0;
  std::size_t spillSize_;  // never reached without a file
  bool nonAscii_ = false;  // the entry being written has bytes to encode
  std::FILE* spill_ = nullptr;
  std::unique_ptr<atomic_save::File> temp_;  // the save under way, which spill_ writes
  bool saved_ = false;                       // the text before the buffer is in the target, not in the spill file
  std::string error_;                        // the first failure, which every save reports
  TDateTime lastDate_{-1e300};               // dates repeat: the text of the last one is kept
  char lastDateText_[32] = {};               // never longer than FormatDate gives
  std::size_t lastDateSize_ = 0;
  std::string encoded_;  // the last entry encoded, kept for its storage
};

// Numbers and ASCII marks written at a place with room for Room bytes, each taking its most off
// the room at compile time, so that no check is needed and a piece that could overflow does not
// compile.
template <std::size_t Room>
class TWriterOutput::Piece {
public:
  explicit Piece(char* at) : at_(at) {}
  char* End() const { return at_; }

  [[gnu::always_inline]] Piece<Room - 1> Char(char c) const requires(Room >= 1) {
    *at_ = c;
    return Piece<Room - 1>(at_ + 1);
  }
  // ASCII only: nothing here is encoded.
  template <std::size_t N>
  [[gnu::always_inline]] Piece<Room - (N - 1)> Text(const char (&ascii)[N]) const requires(N - 1 <= Room) {
    std::memcpy(at_, ascii, N - 1);
    return Piece<Room - (N - 1)>(at_ + N - 1);
  }
  // Eight ASCII bytes, the first in the low byte of the word.
  [[gnu::always_inline]] Piece<Room - 8> Word(std::uint64_t bytes) const requires(Room >= 8) {
    std::memcpy(at_, &bytes, 8);
    return Piece<Room - 8>(at_ + 8);
  }
  [[gnu::always_inline]] Piece<Room - number_text::kIntRoom> Int(std::int64_t value) const
      requires(Room >= number_text::kIntRoom) {
    return Piece<Room - number_text::kIntRoom>(FormatInt(at_, value));
  }
  [[gnu::always_inline]] Piece<Room - number_text::kRealRoom> Fixed(double value, int decimals) const
      requires(Room >= number_text::kRealRoom) {
    return Piece<Room - number_text::kRealRoom>(FormatFixed(at_, value, decimals));
  }

private:
  char* at_;
};

// Pieces of the output's entry being written, through a position of its own. While an entry is
// open nothing else may write to the output; the output has the position back when it closes.
class TWriterOutput::Entry {
public:
  explicit Entry(TWriterOutput& out) : out_(out) { Load(); }
  ~Entry() { Store(); }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  [[gnu::always_inline]] Entry& Char(char c) {
    Need(1);
    *at_++ = c;
    return *this;
  }
  // A literal: its length is known, and so is whether it needs encoding.
  template <std::size_t N>
  [[gnu::always_inline]] Entry& Text(const char (&literal)[N]) {
    constexpr std::size_t kSize = N - 1;
    unsigned char bits = 0;
    for (std::size_t i = 0; i < kSize; ++i) bits |= static_cast<unsigned char>(literal[i]);
    bits_ |= bits;
    Need(kSize);
    std::memcpy(at_, literal, kSize);
    at_ += kSize;
    return *this;
  }
  // A text in UTF-8.
  [[gnu::always_inline]] Entry& Text(std::string_view utf8) {
    Need(utf8.size());
    bits_ |= Copy(at_, utf8.data(), utf8.size());
    at_ += utf8.size();
    return *this;
  }
  // In quotes, a quote or a backslash escaped by a backslash: the reader takes a backslash as an
  // escape, so an unescaped one would not come back.
  [[gnu::always_inline]] Entry& Quoted(std::string_view utf8) {
    const std::size_t n = utf8.size();
    Need(2 * n + 2);
    bits_ |= Copy(at_ + 1, utf8.data(), n);
    if (HasEscape(utf8.data(), n)) [[unlikely]] {
      at_ = QuoteEscaped(at_, utf8);
    } else {
      at_[0] = '"';
      at_[n + 1] = '"';
      at_ += n + 2;
    }
    return *this;
  }
  [[gnu::always_inline]] Entry& Int(std::int64_t value) {
    Need(number_text::kIntRoom);
    at_ = FormatInt(at_, value);
    return *this;
  }
  [[gnu::always_inline]] Entry& Fixed(double value, int decimals) {
    Need(number_text::kRealRoom);
    at_ = FormatFixed(at_, value, decimals);
    return *this;
  }
  // As Fixed when the text takes at most `room` characters; else nothing is written and false
  // is returned.
  [[gnu::always_inline]] bool FixedWithin(double value, int decimals, std::size_t room) {
    Need(number_text::kRealRoom);
    char* const end = FormatFixed(at_, value, decimals);
    if (static_cast<std::size_t>(end - at_) > room) return false;
    at_ = end;
    return true;
  }
  [[gnu::always_inline]] Entry& Date(TDateTime date) {
    if (date != out_.lastDate_) out_.CacheDate(date);
    Need(sizeof out_.lastDateText_);
    std::memcpy(at_, out_.lastDateText_, sizeof out_.lastDateText_);
    at_ += out_.lastDateSize_;
    return *this;
  }
  // A piece of at most Room bytes, written by write from a Piece<Room>, which returns where the
  // piece ends: the room is checked once for all of it.
  template <std::size_t Room, class Write>
  [[gnu::always_inline]] Entry& Put(Write write) {
    Need(Room);
    at_ = write(Piece<Room>(at_));
    return *this;
  }
  // As TWriterOutput::EndLine; the entry goes on with the next line.
  [[gnu::always_inline]] void EndLine() {
    if ((bits_ & kHighBits) != 0 || out_.nonAscii_) [[unlikely]] {
      Store();
      out_.Encode();
      Load();
    }
    Need(2);
    at_[0] = '\r';
    at_[1] = '\n';
    at_ += 2;
    const auto size = static_cast<std::size_t>(at_ - begin_);
    out_.entryStart_ = size;
    ++out_.entries_;
    if (size >= out_.spillSize_) [[unlikely]] {
      Store();
      out_.Spill();
      Load();
    }
  }

private:
  static constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

  [[gnu::always_inline]] void Load() {
    begin_ = out_.data_;
    at_ = begin_ + out_.size_;
    end_ = begin_ + out_.capacity_;
    bits_ = 0;
  }
  [[gnu::always_inline]] void Store() {
    out_.size_ = static_cast<std::size_t>(at_ - begin_);
    out_.nonAscii_ |= (bits_ & kHighBits) != 0;
    bits_ = 0;
  }
  [[gnu::always_inline]] void Need(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) < n) [[unlikely]] {
      Store();
      out_.Grow(n);
      Load();
    }
  }
  // Copies n bytes; returns them ored together, word by word.
  [[gnu::always_inline]] static std::uint64_t Copy(char* to, const char* from, std::size_t n) {
    std::uint64_t head, tail;
    if (n >= 8 && n <= 16) {
      // Most texts are short identifiers: two words that overlap, copied and checked at once.
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
      return head | tail;
    }
    if (n > 16) return CopyLong(to, from, n);
    if (n >= 4) {  // two halves that overlap
      std::uint32_t first, last;
      std::memcpy(&first, from, 4);
      std::memcpy(&last, from + n - 4, 4);
      std::memcpy(to, &first, 4);
      std::memcpy(to + n - 4, &last, 4);
      return first | last;
    }
    if (n == 0) return 0;
    // The first, middle and last bytes cover one to three.
    const char a = from[0], b = from[n / 2], c = from[n - 1];
    to[0] = a;
    to[n / 2] = b;
    to[n - 1] = c;
    return static_cast<unsigned char>(a | b | c);
  }
  static std::uint64_t CopyLong(char* to, const char* from, std::size_t n);
  // True when a quote or a backslash is among the n bytes.
  [[gnu::always_inline]] static bool HasEscape(const char* text, std::size_t n) {
    using byte_words::QuotesOrEscapes;
    if (n < 8) {
      if (n >= 4) {  // two halves that overlap, as one word
        std::uint32_t first, last;
        std::memcpy(&first, text, 4);
        std::memcpy(&last, text + n - 4, 4);
        return QuotesOrEscapes(first | std::uint64_t{last} << 32) != 0;
      }
      if (n == 0) return false;
      const auto is = [](char c) { return c == '"' || c == '\\'; };
      return is(text[0]) || is(text[n / 2]) || is(text[n - 1]);
    }
    // The last word overlaps the one before.
    std::uint64_t word, found = 0;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, text + i, 8);
      found |= QuotesOrEscapes(word);
    }
    std::memcpy(&word, text + n - 8, 8);
    return (found | QuotesOrEscapes(word)) != 0;
  }
  // The quoted form, from its opening quote; returns its end.
  static char* QuoteEscaped(char* to, std::string_view utf8);

  TWriterOutput& out_;
  char* begin_;  // the output's buffer
  char* at_;
  char* end_;
  std::uint64_t bits_;  // the bytes of the texts ored together: the high bits tell one to encode
};

template <std::size_t N>
TWriterOutput& TWriterOutput::Text(const char (&literal)[N]) {
  Entry(*this).Text(literal);
  return *this;
}

inline TWriterOutput& TWriterOutput::Text(std::string_view utf8) {
  Entry(*this).Text(utf8);
  return *this;
}

inline TWriterOutput& TWriterOutput::Char(char c) {
  Entry(*this).Char(c);
  return *this;
}

inline TWriterOutput& TWriterOutput::Int(std::int64_t value) {
  Entry(*this).Int(value);
  return *this;
}

inline TWriterOutput& TWriterOutput::Fixed(double value, int decimals) {
  Entry(*this).Fixed(value, decimals);
  return *this;
}

inline TWriterOutput& TWriterOutput::Date(TDateTime date) {
  Entry(*this).Date(date);
  return *this;
}

inline void TWriterOutput::EndLine() { Entry(*this).EndLine(); }

}  // namespace formatbank
