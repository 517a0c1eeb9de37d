// The header sniffer. A line ends at LF, as in the readers; the CR of a CR LF end is a blank.
#include "formatbank/cad_zem_header.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "formatbank/date_time.h"
#include "formatbank/text_scan.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace formatbank {

namespace {

constexpr std::size_t kChunk = 250;

using scan::IsBlank;
using scan::IsDigit;

void Trim(std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  s = s.substr(b, e - b);
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
           return up(x) == up(y);
         });
}

// The sniffer's own classes: 32-bit integers, reals with all their decimals, plain dates.
Symbol Classify(std::string_view w, int& integer, double& real, TDateTime& date) {
  std::size_t p = (!w.empty() && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
  const std::size_t intStart = p;
  while (p < w.size() && IsDigit(w[p])) ++p;
  const bool intDigits = p > intStart;
  if (p == w.size()) {
    long long v = 0;
    const char* first = w.data() + (w[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(first, w.data() + w.size(), v);
    if (!intDigits || r.ec != std::errc() || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return symWord;
    integer = static_cast<int>(v);
    real = static_cast<double>(v);
    return symInteger;
  }
  if (w[p] != '.') return symWord;
  const std::size_t fracStart = ++p;
  while (p < w.size() && IsDigit(w[p])) ++p;
  if (p == fracStart) return symWord;
  if (p == w.size()) {
    const char* first = w.data() + (w[0] == '+' ? 1 : 0);
    std::from_chars(first, w.data() + w.size(), real);
    return symReal;
  }
  if (w[p] != '.' || intStart != 0 || !intDigits) return symWord;
  const std::size_t yearStart = ++p;
  while (p < w.size() && IsDigit(w[p])) ++p;
  if (p == yearStart || p != w.size()) return symWord;
  if (w == "0.0.0") {
    date = kNullDate;
    return symDate;
  }
  auto number = [&](std::size_t from, std::size_t to) {
    int v = 0;
    for (std::size_t i = from; i < to && v < 100000; ++i) v = v * 10 + (w[i] - '0');
    return v;
  };
  const auto d = EncodeDate(number(yearStart, w.size()), number(fracStart, yearStart - 1), number(0, fracStart - 1));
  if (!d) return symWord;
  date = *d;
  return symDate;
}

}  // namespace

TCadZemHeader::TCadZemHeader(const std::string& fileName) {
  file_.open(fileName, std::ios::binary);
  if (!file_) throw Exception("Файлът " + fileName + " не може да се отвори");
  if (!ReadChunk()) throw Exception("Грешка при четене от файла " + fileName);
  static const std::pair<const char*, Symbol> kWords[] = {{"HEADER", symHEADER},
                                                          {"VERSION", symVERSION},
                                                          {"EKATTE", symEKATTE},
                                                          {"EKNM", symEKNM},
                                                          {"NAME", symNAME},
                                                          {"PROGRAM", symPROGRAM},
                                                          {"DATE", symDATE},
                                                          {"FIRM", symFIRM},
                                                          {"REFERENCE", symREFERENCE},
                                                          {"WINDOW", symWINDOW},
                                                          {"COORDTYPE", symCOORDTYPE},
                                                          {"END_HEADER", symEND_HEADER},
                                                          {"LAYER", symLAYER},
                                                          {"CONTROL", symCONTROL},
                                                          {"TABLE", symTABLE},
                                                          {"END_LAYER", symEND_LAYER},
                                                          {"END_CONTROL", symEND_CONTROL},
                                                          {"END_TABLE", symEND_TABLE}};
  for (const auto& [word, symbol] : kWords) words_.emplace_back(word, symbol);
  // The Q97 words after them: its REFERENCE and EKNM are found as the ones above.
  for (const auto& [word, symbol] : kQ97Words) words_.emplace_back(word, symbol);
  ReadHeader();
}

TCadZemHeader::~TCadZemHeader() = default;

bool TCadZemHeader::ReadChunk() {
  char chunk[kChunk];
  file_.read(chunk, kChunk);
  const auto got = static_cast<std::size_t>(file_.gcount());
  if (got == 0) return false;
  // Drop what is consumed so that only the unread text is kept.
  unread_.erase(0, unreadPos_);
  unreadPos_ = 0;
  unread_.append(chunk, std::find(chunk, chunk + got, '\0'));
  return true;
}

bool TCadZemHeader::ReadLine(std::string& line) {
  for (;;) {
    while (unreadPos_ < unread_.size() && IsBlank(unread_[unreadPos_])) ++unreadPos_;
    if (unreadPos_ < unread_.size()) break;
    if (!ReadChunk()) return false;
  }
  for (;;) {
    const std::size_t end = unread_.find('\n', unreadPos_);
    if (end != std::string::npos) {
      line = unread_.substr(unreadPos_, end - unreadPos_);
      unreadPos_ = end + 1;
      break;
    }
    if (!ReadChunk()) {
      line = unread_.substr(unreadPos_);
      unreadPos_ = unread_.size();
      break;
    }
  }
  std::replace(line.begin(), line.end(), '\t', ' ');
  Trim(line);
  return true;
}

void TCadZemHeader::Next() {
  if (rest_.empty()) {
    newLine_ = true;
    do {
      if (!ReadLine(rest_)) {
        symbol_ = symEOF;
        token_.clear();
        return;
      }
    } while (rest_.empty());
  } else {
    newLine_ = false;
  }
  const std::size_t blank = rest_.find(' ');
  token_ = rest_.substr(0, blank);
  rest_ = blank == std::string::npos ? std::string() : rest_.substr(blank + 1);
  Trim(rest_);
  const auto it =
      std::find_if(words_.begin(), words_.end(), [&](const auto& w) { return SameLetters(w.first, token_); });
  if (it != words_.end()) {
    symbol_ = it->second;
    return;
  }
  symbol_ = Classify(token_, integer_, real_, date_);
  if (symbol_ == symWord && token_.size() >= 2 && token_.front() == '"' && token_.back() == '"') symbol_ = symString;
}

bool TCadZemHeader::NextValue() {
  Next();
  return !newLine_ && symbol_ != symEOF;
}

std::string TCadZemHeader::RestOfLine() {
  std::string text = cp1251::decode(rest_);
  rest_.clear();
  return text;
}

void TCadZemHeader::ReadHeader() {
  // Numbered header lines of the Q97 format stand for these items.
  auto numbered = [](int n) {
    switch (n) {
      case 1: return symREFERENCE;
      case 2: return symDIMENSION;
      case 5: return symTOLERANCES;
      case 6: return symEKNM;
      case 7: return symEKNM_NAME;
      case 8: return symEKNM_O;
      case 9: return symEKNM_O_NAME;
      case 10: return symEKNM_B;
      case 11: return symEKNM_B_NAME;
      default: return symEmpty;
    }
  };
  // Reads count numbers of one line into the fields; the token after them is read when they all
  // stood on the line.
  auto numbers = [&](std::initializer_list<double*> fields) {
    for (double* f : fields) {
      if (!NextValue()) return;
      if (IsNumber()) *f = real_;
    }
    Next();
  };
  auto integer = [&](int& field) {
    if (!NextValue()) return;
    if (symbol_ == symInteger) field = integer_;
    Next();
  };
  Next();
  while (symbol_ != symEOF) {
    // Only a line's first number numbers it: "PLANSIGN ПС 7" is no name line.
    Symbol item = symbol_ == symInteger && newLine_ ? numbered(integer_) : symbol_;
    switch (item) {
      case symVERSION: numbers({&Version}); break;
      case symEKNM:
      case symEKATTE: integer(Eknm); break;
      case symNAME:
      case symEKNM_NAME: Name = RestOfLine(), Next(); break;
      case symPROGRAM: Program = RestOfLine(), Next(); break;
      case symFIRM: Firm = RestOfLine(), Next(); break;
      case symCOORDTYPE: {
        const std::string line = RestOfLine();
        std::string code = line.substr(0, line.find(','));
        Trim(code);
        // The zone is the second character of the field after the name, "K3".
        if (const std::size_t name = line.find(','); name != std::string::npos) {
          if (const std::size_t after = line.find(',', name + 1); after != std::string::npos) {
            std::string zone = line.substr(after + 1);
            Trim(zone);
            if (zone.size() > 1 && zone[1] >= '1' && zone[1] <= '9') Zone = zone[1] - '0';
          }
        }
        int value = 0;
        const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
        if (!code.empty() && error == std::errc() && end == code.data() + code.size())
          CoordType = std::to_string(value);
        Next();
        break;
      }
      case symDATE:
        if (!NextValue()) break;
        if (symbol_ == symDate) Date = date_;
        Next();
        break;
      case symREFERENCE: numbers({&ReferenceY, &ReferenceX}); break;
      case symWINDOW: numbers({&WindowY1, &WindowX1, &WindowY2, &WindowX2}); break;
      case symDIMENSION: numbers({&DimensionY, &DimensionX}); break;
      case symTOLERANCES: numbers({&Tolerance1, &Tolerance2, &Tolerance3}); break;
      case symEKNM_O: integer(EknmO); break;
      case symEKNM_B: integer(EknmB); break;
      case symEKNM_O_NAME: EknmOName = RestOfLine(), Next(); break;
      case symEKNM_B_NAME: EknmBName = RestOfLine(), Next(); break;
      case symEND_HEADER:
      case symLAYER:
      case symEND_LAYER:
      case symCONTROL:
      case symEND_CONTROL:
      case symTABLE:
      case symEND_TABLE:
      case symEND_MAP:
      case symEND:
      case symQ97L:
      case symQ97I:
      case symQ97S:
      case symQ97M:
      case symQ97V:
      case symQ97G:
      case symQ97T:
      case symQ97F: return;
      default: Next(); break;
    }
  }
}

}  // namespace formatbank
