// The shared block writer. Reals are formatted by std::to_chars, which writes a point whatever
// locale the program has set (printf would follow LC_NUMERIC, a comma under Bulgarian settings).
#include "formatbank/base_cad_zem_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>

#include "formatbank/date_time.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/file_output.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace formatbank {

namespace {

// As "%.<decimals>f" in the C locale.
std::string Fixed(double value, int decimals) {
  char text[400];  // the largest double has 309 digits before the point
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

std::string Fixed3(double value) { return Fixed(value, 3); }

std::string Eknm(int value) {
  char text[32];
  std::snprintf(text, sizeof text, " %.5d", value);
  return text;
}

// The backslash escapes itself: the reader takes a backslash as an escape, so an unescaped one
// would not come back.
std::string Quote(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

}  // namespace

TBaseCadZemWriter::TBaseCadZemWriter(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : progress_(progress), errors_(errors), fileName_(fileName) {}

TBaseCadZemWriter::~TBaseCadZemWriter() noexcept(false) {
  if (!tableClosed_) {
    lines_.push_back("END_TABLE");
    tableClosed_ = true;
    saved_ = false;
  }
  if (!saved_) SaveFromDestructor([this] { WriteFile(); });
}

void TBaseCadZemWriter::StartHEADER() { lines_.push_back("HEADER"); }

void TBaseCadZemWriter::PutEKATTE(int code) {
  lines_.push_back(code == kMissingInt ? "EKATTE" : "EKATTE" + Eknm(code));
}

void TBaseCadZemWriter::PutEKNM(int code) { lines_.push_back("EKNM" + Eknm(code)); }

void TBaseCadZemWriter::PutVERSION(double version) {
  lines_.push_back(version == kMissingReal ? "VERSION" : "VERSION " + Fixed(version, 2));
}

void TBaseCadZemWriter::PutNAME(const std::string& name) { lines_.push_back("NAME " + name); }
void TBaseCadZemWriter::PutPROGRAM(const std::string& program) { lines_.push_back("PROGRAM " + program); }
void TBaseCadZemWriter::PutFIRM(const std::string& firm) { lines_.push_back("FIRM " + firm); }
void TBaseCadZemWriter::PutDATE(TDateTime date) { lines_.push_back("DATE " + FormatDate(date)); }

void TBaseCadZemWriter::PutREFERENCE(double x, double y) {
  lines_.push_back("REFERENCE " + Fixed3(y) + ' ' + Fixed3(x));
}

void TBaseCadZemWriter::PutWINDOW(double x1, double y1, double x2, double y2) {
  lines_.push_back("WINDOW " + Fixed3(y1) + ' ' + Fixed3(x1) + ' ' + Fixed3(y2) + ' ' + Fixed3(x2));
}

void TBaseCadZemWriter::PutCOORDTYPE(int code, const std::string& name) {
  lines_.push_back("COORDTYPE " + std::to_string(code) + ", " + name);
}

void TBaseCadZemWriter::EndHEADER() {
  lines_.push_back("END_HEADER");
  lines_.emplace_back();
}

void TBaseCadZemWriter::StartLAYER(const std::string& name) { lines_.push_back("LAYER " + name); }

void TBaseCadZemWriter::PutPOINT(int a, int b, double x, double y, double z, int c, int d) {
  lines_.push_back("P " + std::to_string(a) + ' ' + std::to_string(b) + ' ' + Fixed3(y) + ' ' + Fixed3(x) + ' ' +
                   Fixed3(z) + ' ' + std::to_string(c) + ' ' + std::to_string(d));
}

void TBaseCadZemWriter::PutLINE(int a, int b, int c, double value, const LinePoint* points, int count) {
  lines_.push_back("L " + std::to_string(a) + ' ' + std::to_string(b) + ' ' + std::to_string(c) + ' ' +
                   WriteDouble(value));
  std::string vertices;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && i % 3 == 0) vertices += "\r\n";
    const LinePoint& p = points[i];
    vertices += std::to_string(p.number) + ' ' + Fixed3(p.y) + ' ' + Fixed3(p.x) + WriteInt(p.code) + "; ";
  }
  lines_.push_back(std::move(vertices));
}

void TBaseCadZemWriter::PutSIGN(int a, int b, double x, double y, double z, int c) {
  lines_.push_back("S " + std::to_string(a) + ' ' + std::to_string(b) + ' ' + Fixed3(y) + ' ' + Fixed3(x) + ' ' +
                   Fixed3(z) + ' ' + std::to_string(c));
}

void TBaseCadZemWriter::PutCONTUR(int a, int b, double x, double y, const int* ids, int count) {
  // A missing value is written as its number: written as nothing, the reader would take the next
  // value in its place.
  auto integer = [](int v) { return v == kMissingInt ? ' ' + std::to_string(v) : WriteInt(v); };
  auto real = [](double v) { return v == kMissingReal ? ' ' + Fixed3(v) : WriteDouble(v); };
  lines_.push_back("C " + integer(a) + "  " + integer(b) + "  " + real(y) + "  " + real(x) + ' ');
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && i % 5 == 0) list += "\r\n";
    list += std::to_string(ids[i]) + ' ';
  }
  lines_.push_back(std::move(list));
}

void TBaseCadZemWriter::PutTEXT(int a, int b, double x, double y, double z, const std::string& text,
                                const std::string& keyword, const std::string& word, const std::string& tail,
                                int number) {
  lines_.push_back("T " + std::to_string(a) + ' ' + std::to_string(b) + ' ' + Fixed3(y) + ' ' + Fixed3(x) +
                   WriteDouble(z));
  std::string line;
  if (!text.empty()) {
    line = WriteString(text);
  } else {
    if (!keyword.empty()) line += ' ' + keyword;
    // A missing number before a word or tail is written as its number: left out, the reader
    // would take the word for the number.
    if (number != kMissingInt || (!keyword.empty() && (!word.empty() || !tail.empty())))
      line += ' ' + std::to_string(number);
    if (!word.empty()) line += ' ' + word;
    if (!tail.empty()) line += ' ' + WriteString(tail);
  }
  // An empty line would be skipped by the reader, which would then take the next record for the
  // text line: an empty text is written as two quotes.
  if (line.empty()) line = "\"\"";
  lines_.push_back(std::move(line));
}

void TBaseCadZemWriter::EndLAYER() {
  lines_.push_back("END_LAYER");
  lines_.emplace_back();
}

void TBaseCadZemWriter::StartControl(const std::string& name) { lines_.push_back("CONTROL " + name); }
void TBaseCadZemWriter::PutNUMPOINTS(int n) { lines_.push_back("NUMBER_POINTS " + std::to_string(n)); }
void TBaseCadZemWriter::PutNUMLINES(int n) { lines_.push_back("NUMBER_LINES " + std::to_string(n)); }
void TBaseCadZemWriter::PutNUMSYMBOLS(int n) { lines_.push_back("NUMBER_SYMBOLS " + std::to_string(n)); }
void TBaseCadZemWriter::PutNUMCONTURS(int n) { lines_.push_back("NUMBER_CONTURS " + std::to_string(n)); }
void TBaseCadZemWriter::PutNUMTEXTS(int n) { lines_.push_back("NUMBER_TEXTS " + std::to_string(n)); }

void TBaseCadZemWriter::PutCONTURAREA(int id, double area) {
  lines_.push_back("CONTUR_AREA " + std::to_string(id) + ' ' + WriteDouble(area));
}

namespace {

std::string IdList(const char* keyword, int id, const int* ids, int count) {
  std::string line = std::string(keyword) + ' ' + std::to_string(id) + ' ';
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += ' ';
    line += std::to_string(ids[i]);
  }
  return line;
}

}  // namespace

void TBaseCadZemWriter::PutCONTURNESTED(int id, const int* ids, int count) {
  lines_.push_back(IdList("CONTUR_NESTED", id, ids, count));
}

void TBaseCadZemWriter::PutCONTURNEIGHBOURS(int id, const int* ids, int count) {
  lines_.push_back(IdList("CONTUR_NEIGHBOURS", id, ids, count));
}

void TBaseCadZemWriter::PutCONTURSURROUND(int id, int surroundingId) {
  lines_.push_back("CONTUR_SURROUND " + std::to_string(id) + ' ' + std::to_string(surroundingId));
}

void TBaseCadZemWriter::EndControl() {
  lines_.push_back("END_CONTROL");
  lines_.emplace_back();
}

void TBaseCadZemWriter::WriteLn(const std::string& line) { lines_.push_back(line); }

void TBaseCadZemWriter::StartTable(const std::string& name) {
  for (std::size_t i = 0; i < templates_.size(); ++i) {
    const std::string& t = templates_[i];
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos || !EqualsIgnoringCase(std::string_view(t).substr(0, eq), name)) continue;
    const std::size_t count = std::stoul(t.substr(eq + 1));
    if (i + count >= templates_.size()) break;
    lines_.push_back("TABLE " + name);
    lines_.insert(lines_.end(), templates_.begin() + static_cast<std::ptrdiff_t>(i + 1),
                  templates_.begin() + static_cast<std::ptrdiff_t>(i + 1 + count));
    return;
  }
  throw Exception("Няма описание на таблица \"" + name + "\" за файла " + fileName_);
}

void TBaseCadZemWriter::WriteFile() {
  // Written a block at a time into a file beside the target, which then replaces it: a text the
  // code page lacks or a full disk leaves the old file as it was, never a half-written one.
  const std::string temp = fileName_ + ".tmp";
  const auto fail = [&] {
    std::remove(temp.c_str());
    throw Exception("Файлът " + fileName_ + " не може да се запише");
  };
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) fail();
  constexpr std::size_t kBlock = 1 << 20;
  std::string block;
  block.reserve(kBlock + 4096);
  const auto flush = [&] {
    const bool written = std::fwrite(block.data(), 1, block.size(), file) == block.size();
    block.clear();
    return written;
  };
  bool written = true;
  try {
    for (const std::string& line : lines_) {
      if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        block += line;
      else
        block += cp1251::encode(line);
      block += "\r\n";
      if (block.size() >= kBlock && !(written = flush())) break;
    }
  } catch (const cp1251::EncodeError& e) {
    std::fclose(file);
    std::remove(temp.c_str());
    throw Exception(std::string(e.what()) + " (файл " + fileName_ + ")");
  }
  written = written && flush();
  if (std::fclose(file) != 0 || !written) fail();
  if (std::rename(temp.c_str(), fileName_.c_str()) != 0) fail();
  saved_ = true;
  savedLines_ = lines_.size();
}

void TBaseCadZemWriter::OpenTable(const std::string& name) {
  if (tableName_ == name) return;
  tableName_ = name;
  if (!tableClosed_) {
    lines_.push_back("END_TABLE");
    lines_.emplace_back();
  }
  tableClosed_ = false;
  StartTable(tableName_);
  lines_.emplace_back();
}

void TBaseCadZemWriter::SaveWhenDestroyed() noexcept {
  if (!tableClosed_) {
    lines_.push_back("END_TABLE");
    tableClosed_ = true;
  }
  if (!saved_ || savedLines_ != lines_.size()) {
    try {
      WriteFile();
    } catch (const std::exception& e) {
      if (errors_) errors_->AddFileError(e.what());
    }
  }
  // Nothing is left for the base destructor, whatever the outcome.
  saved_ = true;
  savedLines_ = lines_.size();
}

std::string TBaseCadZemWriter::TableWriteInt(std::int64_t value, bool quoted) {
  if (value == kMissingInt) return " ";
  return quoted ? '"' + std::to_string(value) + '"' : std::to_string(value);
}

std::string TBaseCadZemWriter::TableWriteString(const std::string& text) { return Quote(text); }

std::string TBaseCadZemWriter::TableWriteDate(TDateTime date) { return date == kNullDate ? " " : FormatDate(date); }

std::string TBaseCadZemWriter::TableWriteDateTime(TDateTime date) {
  return date == kNullDate ? " " : FormatDateTime(date);
}

std::string TBaseCadZemWriter::TableWriteBool(bool value) { return value ? "T" : "F"; }

std::string TBaseCadZemWriter::TableWriteDouble(double value) { return value == kMissingReal ? " " : Fixed3(value); }

std::string TBaseCadZemWriter::WriteInt(std::int64_t value) {
  return value == kMissingInt ? std::string() : ' ' + std::to_string(value);
}

std::string TBaseCadZemWriter::WriteDouble(double value) {
  return value == kMissingReal ? std::string() : ' ' + Fixed3(value);
}

std::string TBaseCadZemWriter::WriteString(const std::string& text) {
  return text.empty() ? std::string() : Quote(text);
}

std::string TBaseCadZemWriter::FixedReal(double value) { return Fixed3(value); }

std::string TBaseCadZemWriter::WriteEKNM(int value) { return value == kMissingInt ? std::string() : Eknm(value); }

}  // namespace formatbank
