// The shared tokenizer of the exchange readers.
#include "formatbank/base_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>

#include "formatbank/block_feed.h"
#include "formatbank/date_time.h"
#include "formatbank/reader_error_texts.h"
#include "formatbank/reader_exceptions.h"
#include "formatbank/text_scan.h"
#include "formkit/progress_mngr_base.h"
#include "utils/cp1251.h"

namespace formatbank {

namespace {

using scan::FitsInt;
using scan::IsBlank;
using scan::IsDigit;
using scan::Trim;

// Words are short: a plain loop beats a library call here.
std::size_t FindChar(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == c) return i;
  return std::string_view::npos;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Digits from pos, accumulated with saturation so that an absurd month or year stays invalid.
long long TakeNumber(std::string_view s, std::size_t& pos) {
  long long v = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    if (v < 1000000000) v = v * 10 + (s[pos] - '0');
    ++pos;
  }
  return v;
}

// A date by the reader's fallback: a year from 10000 on is taken as 9999.
std::optional<TDateTime> DateWithFallback(long long year, long long month, long long day, int hour, int minute,
                                          bool withTime) {
  auto encode = [&](long long y) {
    if (y > 9999 || month > 12 || day > 31) return std::optional<TDateTime>();
    const int yi = static_cast<int>(y), mi = static_cast<int>(month), di = static_cast<int>(day);
    return withTime ? EncodeDateTime(yi, mi, di, hour, minute) : EncodeDate(yi, mi, di);
  };
  auto date = encode(year);
  if (!date && year >= 10000) date = encode(9999);
  return date;
}

// The UTF-8 form of each byte from 0x80 on, so that decoding a text is a copy per byte.
struct Utf8Char {
  char bytes[3];
  unsigned char size;
};
struct HighUtf8 {
  Utf8Char chars[128];
};
const HighUtf8 kHighUtf8 = [] {
  HighUtf8 table{};
  for (int b = 0x80; b < 0x100; ++b) {
    std::string utf8;
    cp1251::detail::appendUtf8(utf8, cp1251::toUnicode(static_cast<unsigned char>(b)));
    Utf8Char& u = table.chars[b - 0x80];
    utf8.copy(u.bytes, sizeof u.bytes);
    u.size = static_cast<unsigned char>(utf8.size());
  }
  return table;
}();

bool ClassifyPlainNumber(std::string_view text, TokenValue& v, Symbol& symbol) {
  const char* const end = text.data() + text.size();
  return scan::ScanNumber(text.data(), end, v, symbol) == end;
}

}  // namespace

TBaseReader::TBaseReader(const std::string& fileName, TProgressMngrBase* progress)
    : progress_(progress), fileName_(fileName) {
  std::error_code ec;
  const std::filesystem::path path(fileName);
  if (!std::filesystem::is_regular_file(path, ec)) throw Exception("Can't find CAD file");
  file_.reset(std::fopen(path.c_str(), "rb"));
  const auto size = std::filesystem::file_size(path, ec);
  if (!file_ || ec) throw Exception("Грешка при четене от файла " + fileName);
  feed_ = std::make_unique<BlockFeed>(file_.get(), std::clamp<std::uintmax_t>(size + 1, 4096, kBlockSize));

  if (progress_) {
    progress_->SetInterval(0, static_cast<int>(std::min<std::uintmax_t>(size, std::numeric_limits<int>::max())));
    progress_->SetMessage("Четене на файл " + fileName);
    progress_->Show();
  }

  // The first line ends at CR or LF and is taken as it stands; its end may need more blocks.
  std::size_t stop;
  while ((stop = buffer_.find_first_of("\r\n")) == std::string_view::npos || stop + 1 >= buffer_.size())
    if (!ReadBlock()) break;
  stop = std::min(stop, buffer_.size());
  line_ = rest_ = buffer_.substr(0, stop);
  readPos_ = stop;
  if (readPos_ < buffer_.size() && buffer_[readPos_] == '\r') ++readPos_;
  if (readPos_ < buffer_.size() && buffer_[readPos_] == '\n') ++readPos_;
  // Its end, found by that search, is not handed out again.
  while (nextLineEnd_ < lineEndCount_ && lineEnds_[nextLineEnd_] < readPos_) ++nextLineEnd_;
}

TBaseReader::~TBaseReader() = default;

bool TBaseReader::ReadBlock() {
  if (fileEnd_) return false;
  // What is not yet taken goes in front of the next block, and so do the line ends in it not yet
  // handed out (only the first line's search leaves any).
  const std::string_view keep = buffer_.substr(readPos_);
  std::size_t count = 0;
  for (std::size_t i = nextLineEnd_; i < lineEndCount_; ++i) lineEnds_[count++] = lineEnds_[i] - readPos_;
  BlockFeed::Block block{};
  if (keep.size() <= feed_->Room()) {
    block = feed_->Next(keep);
    data_ = block.data;
  } else {
    // A line longer than a block: gathered in a buffer of its own, which grows.
    const std::size_t size = keep.size() + feed_->Room();
    if (size > longLineSize_) {
      std::unique_ptr<char[]> grown(new char[size * 2 + BlockFeed::kTail]);
      std::memcpy(grown.get(), keep.data(), keep.size());
      longLine_ = std::move(grown);
      longLineSize_ = size * 2;
    } else {
      std::memmove(longLine_.get(), keep.data(), keep.size());
    }
    block = feed_->Next({});
    std::memcpy(longLine_.get() + keep.size(), block.data, block.size + BlockFeed::kTail);
    block.size += keep.size();
    data_ = longLine_.get();
  }
  if (lineEnds_.size() < count + block.endCount) lineEnds_.resize(count + block.endCount);
  for (std::size_t i = 0; i < block.endCount; ++i) lineEnds_[count++] = keep.size() + block.ends[i];
  lineEndCount_ = count;
  nextLineEnd_ = 0;
  blockStart_ += readPos_;
  readPos_ = 0;
  fileEnd_ = block.last;
  buffer_ = std::string_view(data_, block.size);
  // A line, and so the rest of one, ends before a blank, a line end or this mark: no number
  // scanner runs past it.
  data_[buffer_.size()] = '\0';
  return block.size > keep.size();
}

bool TBaseReader::GetNextLine() {
  while (nextLineEnd_ == lineEndCount_)
    if (!ReadBlock()) break;
  if (readPos_ >= buffer_.size()) {
    // One line index past the last line, however often the end is asked for.
    if (!atEnd_) ++lineIndex_, atEnd_ = true;
    rest_ = {};
    return false;
  }
  ++lineIndex_;
  const char* begin = buffer_.data() + readPos_;
  const bool lf = nextLineEnd_ < lineEndCount_;
  const std::size_t length = lf ? lineEnds_[nextLineEnd_++] - readPos_ : buffer_.size() - readPos_;
  readPos_ += lf ? length + 1 : length;
  // Both views from one value: reading rest_ back after its two halves were stored would stall.
  const std::string_view line = Trim(std::string_view(begin, length));
  line_ = line;
  rest_ = line;
  if (progress_)
    progress_->SetProgress(
        static_cast<int>(std::min<std::size_t>(blockStart_ + readPos_, std::numeric_limits<int>::max())));
  return true;
}

std::string TBaseReader::GetCurrentLine() {
  column_ = rest_.empty() ? 0 : static_cast<int>(rest_.data() - line_.data()) + 1;
  std::string text(rest_);
  rest_ = {};
  return text;
}

Symbol TBaseReader::GetSymbol(bool lookUp) {
  token_ = {};
  newLine_ = rest_.empty();
  if (newLine_) {
    column_ = 1;
    do {
      if (!GetNextLine()) {
        symbol_ = symEOF;
        return symEOF;
      }
    } while (rest_.empty());
  }
  // The column is where the token stands in the line, counted in the file's characters.
  column_ = static_cast<int>(rest_.data() - line_.data()) + 1;

  // Without a look-up a word is only cut: symbol_ keeps the last class.
  Symbol result = symWord;
  if (rest_.front() == '"') {
    ReadQuoted();
    result = symbol_ = symString;
  } else if (lookUp && (IsDigit(rest_.front()) || rest_.front() == '-') && TakePlainNumber()) {
    result = symbol_;
  } else {
    // A word of one character, the letter of most records, is cut without a search.
    if (separator_.size() == 1 && rest_.size() >= 2 && rest_[1] == separator_[0] && rest_[0] != separator_[0] &&
        !IsBlank(rest_[0])) {
      token_ = rest_.substr(0, 1);
      rest_ = Trim(rest_.substr(2));
    } else {
      token_ = Trim(GetWord(rest_, separator_, false));
    }
    if (lookUp) {
      const Symbol keyword = Lookup(token_);
      result = symbol_ = keyword != symEmpty ? keyword : ConvertSymbol(token_);
    }
  }
  if (lineBound_ && newLine_) throw EReaderNewLine();
  return result;
}

bool TBaseReader::TakePlainNumber() {
  if (separator_.size() != 1) return false;
  const char* const end = rest_.data() + rest_.size();
  TokenValue value;
  Symbol symbol;
  const char* const stop = scan::ScanNumber<true>(rest_.data(), end, value, symbol);
  if (stop == nullptr || (stop != end && *stop != separator_[0])) return false;
  // A plain number, cut and read in one pass: numbers are no keywords.
  token_ = std::string_view(rest_.data(), static_cast<std::size_t>(stop - rest_.data()));
  rest_ = stop == end ? std::string_view() : Trim(std::string_view(stop + 1, static_cast<std::size_t>(end - stop - 1)));
  value_ = value;
  symbol_ = symbol;
  return true;
}

void TBaseReader::ReadQuoted() {
  quoted_.assign(1, '"');
  std::size_t i = 1;
  bool closed = false;
  // Copied a run at a time, up to the closing quote or the next escape.
  while (i < rest_.size()) {
    std::size_t j = i;
    while (j < rest_.size() && rest_[j] != '"' && rest_[j] != '\\') ++j;
    quoted_.append(rest_.data() + i, j - i);
    i = j + 1;
    if (j == rest_.size()) break;
    if (rest_[j] == '"') {
      quoted_ += '"';
      closed = true;
      break;
    }
    // An escape takes the next character as it stands.
    if (i < rest_.size()) quoted_ += rest_[i++];
  }
  i = std::min(i, rest_.size());
  token_ = quoted_;
  value_ = TokenValue{};
  value_.digitCount = static_cast<int>(quoted_.size()) - (closed ? 2 : 1);
  rest_.remove_prefix(i);
  rest_ = Trim(rest_);
  if (!separator_.empty() && rest_.substr(0, separator_.size()) == separator_) {
    rest_.remove_prefix(separator_.size());
    rest_ = Trim(rest_);
  }
}

std::string_view TBaseReader::GetWord(std::string_view& text, std::string_view separator, bool failWhenEmpty) {
  if (text.empty()) {
    if (failWhenEmpty) throw EReaderException();
    return {};
  }
  const std::size_t pos = separator.size() == 1 ? FindChar(text, separator[0])
                          : separator.empty()   ? std::string_view::npos
                                                : text.find(separator);
  if (pos == std::string_view::npos) {
    const std::string_view word = text;
    text = {};
    return word;
  }
  const std::string_view word = text.substr(0, pos);
  text = Trim(text.substr(pos + separator.size()));
  return word;
}

Symbol TBaseReader::ConvertSymbol(std::string_view text) {
  const Symbol s = Classify(text, value_);
  return s;
}

Symbol TBaseReader::Classify(std::string_view text, TokenValue& v) {
  v = TokenValue{};
  if (Symbol plain = symEmpty; ClassifyPlainNumber(text, v, plain)) return plain;
  v = TokenValue{};
  text = Trim(text);
  if (text.empty()) return symEmpty;
  std::size_t pos = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') {
    if (text.size() == 1) return symWord;
    pos = 1;
  }
  // A 64-bit integer part; one that does not fit makes the text no integer rather than a cut one.
  // Nineteen digits always fit the unsigned accumulator, so only longer runs need a check.
  const std::size_t intStart = pos;
  unsigned long long magnitude = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    if (pos - intStart < 19) magnitude = magnitude * 10 + static_cast<unsigned>(text[pos] - '0');
    ++pos;
  }
  const bool overflow = pos - intStart > 19 || magnitude > (negative ? 9223372036854775808ULL : 9223372036854775807ULL);
  const std::size_t intDigits = pos - intStart;
  v.digitCount = static_cast<int>(pos);
  const std::int64_t integer = overflow   ? 0
                               : negative ? static_cast<std::int64_t>(0 - magnitude)
                                          : static_cast<std::int64_t>(magnitude);
  if (pos == text.size()) {
    if (intDigits == 0 || overflow) return symWord;
    v.integer = integer;
    v.real = static_cast<double>(integer);
    return symInteger;
  }
  if (text[pos] != '.') return symWord;
  ++pos;
  const std::size_t fracStart = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  const std::size_t fracDigits = pos - fracStart;
  if (fracDigits == 0) return symWord;
  v.decimalCount = static_cast<int>(fracDigits);
  if (pos == text.size()) {
    // Only the first nine decimals count.
    const std::size_t kept = std::min<std::size_t>(fracDigits, 9);
    double real = 0.0;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    std::from_chars(first, text.data() + fracStart + kept, real);
    if (!overflow) v.integer = integer;
    v.real = real;
    return symReal;
  }
  if (text[pos] != '.') return symWord;
  // A date: day.month.year, maybe followed by a blank and hours:minutes.
  std::size_t p = intStart;
  const long long day = negative ? -1 : TakeNumber(text, p);
  p = fracStart;
  const long long month = TakeNumber(text, p);
  ++pos;
  const std::size_t yearStart = pos;
  const long long year = TakeNumber(text, pos);
  if (pos == yearStart) return symWord;
  if (pos == text.size()) {
    if (text == "0.0.0") return symDate;
    const auto date = DateWithFallback(year, month, day, 0, 0, false);
    if (!date) return symWord;
    v.date = *date;
    return symDate;
  }
  if (text[pos] != ' ') return symWord;
  ++pos;
  const std::size_t hourStart = pos;
  const long long hour = TakeNumber(text, pos);
  if (pos == hourStart || pos == text.size() || text[pos] != ':') return symWord;
  ++pos;
  const std::size_t minuteStart = pos;
  const long long minute = TakeNumber(text, pos);
  if (pos == minuteStart || pos != text.size() || hour > 23 || minute > 59) return symWord;
  const auto date = DateWithFallback(year, month, day, static_cast<int>(hour), static_cast<int>(minute), true);
  if (!date) return symWord;
  v.date = *date;
  return symDateTime;
}

void TBaseReader::GetNextChar(char& c) {
  if (rest_.empty()) {
    c = '\0';
    return;
  }
  c = rest_.front();
  rest_.remove_prefix(1);
}

void TBaseReader::RemoveTabs(std::string& text) { std::replace(text.begin(), text.end(), '\t', ' '); }

int TBaseReader::QStrToInt(std::string_view text) {
  if (text.empty()) return kMissingInt;
  TokenValue v;
  if (Classify(text, v) != symInteger) return kMissingInt;
  if (!FitsInt(v.integer)) return kMissingInt;
  return static_cast<int>(v.integer);
}

std::string TBaseReader::GetError(int code) {
  const auto& table = ReaderErrorTable();
  const auto it = table.find(code + 1000);
  return it == table.end() ? std::string() : it->second;
}

void TBaseReader::AddWord(std::string_view word, Symbol symbol) {
  std::string key(word);
  std::transform(key.begin(), key.end(), key.begin(), Upper);
  const auto it = std::lower_bound(words_.begin(), words_.end(), key,
                                   [](const Entry& e, const std::string& k) { return e.key < k; });
  if (it != words_.end() && it->key == key) return;
  longestWord_ = std::max(longestWord_, key.size());
  words_.insert(it, Entry{std::move(key), SymbolClass{symbol}});
  IndexWords();
}

void TBaseReader::ClearWords() {
  words_.clear();
  longestWord_ = 0;
  IndexWords();
}

void TBaseReader::IndexWords() {
  // The entries are sorted: those of one first letter stand together.
  wordRange_.fill({0, 0});
  oneLetterWords_.fill(symEmpty);
  for (std::size_t i = words_.size(); i-- > 0;) {
    auto& range = wordRange_[static_cast<unsigned char>(words_[i].key[0])];
    if (range.second == 0) range.second = static_cast<std::uint16_t>(i + 1);
    range.first = static_cast<std::uint16_t>(i);
    if (const std::string& key = words_[i].key; key.size() == 1) {
      const auto letter = static_cast<unsigned char>(key[0]);
      oneLetterWords_[letter] = words_[i].value.symbol;
      if (letter >= 'A' && letter <= 'Z') oneLetterWords_[letter - 'A' + 'a'] = words_[i].value.symbol;
    }
  }
}

Symbol TBaseReader::Lookup(std::string_view word) const {
  // The record keywords are single letters.
  if (word.size() == 1) return oneLetterWords_[static_cast<unsigned char>(word[0])];
  // Keywords begin with a letter; numbers never need the search.
  if (word.empty() || word.size() > longestWord_ || word.size() > 64 || IsDigit(word[0]) || word[0] == '-' ||
      word[0] == '+' || word[0] == '.')
    return symEmpty;
  char upper[64];
  for (std::size_t i = 0; i < word.size(); ++i) upper[i] = Upper(word[i]);
  // Only the few words of the same first letter are compared.
  const auto [first, last] = wordRange_[static_cast<unsigned char>(upper[0])];
  for (std::size_t i = first; i < last; ++i) {
    const Entry& e = words_[i];
    if (e.key.size() == word.size() && std::equal(e.key.begin() + 1, e.key.end(), upper + 1)) return e.value.symbol;
  }
  return symEmpty;
}

std::string TBaseReader::TokenUtf8() const {
  // A plain ASCII token, the usual one, stays as it is, in a string short enough for no allocation.
  std::string text;
  DecodeText(text, token_);
  return text;
}

bool TBaseReader::TokenInt(int& value) const {
  if (symbol_ != symInteger || !FitsInt(value_.integer)) return false;
  value = static_cast<int>(value_.integer);
  return true;
}

bool TBaseReader::TokenNumber(double& value) const {
  if (symbol_ != symInteger && symbol_ != symReal) return false;
  value = value_.real;
  return true;
}

bool TBaseReader::PollStop() {
  if (progress_) stopped_ = progress_->IsStopped();
  return stopped_;
}

void TBaseReader::DecodeText(std::string& out, std::string_view bytes) {
  // Most texts of a record are absent or short plain ASCII, which stays as it is: the high bits of
  // all bytes gathered without a test for each.
  unsigned char high = 0;
  for (const char c : bytes) high |= static_cast<unsigned char>(c);
  if (high < 0x80) {
    out.assign(bytes);
    return;
  }
  // Room for three bytes each, the longest a Windows-1251 character becomes; the string keeps its
  // buffer from text to text, so this costs no allocation once it is large enough.
  out.resize(bytes.size() * 3);
  char* o = out.data();
  for (const unsigned char b : bytes) {
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
    } else {
      const Utf8Char& u = kHighUtf8.chars[b - 0x80];
      o[0] = u.bytes[0], o[1] = u.bytes[1], o[2] = u.bytes[2];
      o += u.size;
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
}

}  // namespace formatbank
