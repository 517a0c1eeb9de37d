// The shared block writer. Numbers are formatted by the output buffer, which writes a point whatever
// locale the program has set (printf would follow LC_NUMERIC, a comma under Bulgarian settings).
#include "formatbank/base_cad_zem_writer.h"

#include <charconv>
#include <cstdio>
#include <exception>

#include "formatbank/date_time.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/file_output.h"
#include "formatbank/table_field_text.h"
#include "utils/exception.h"

namespace formatbank {

namespace {

// Folds the ASCII letters a to z alone, by subtracting 32 ('a' 97 becomes 'A' 65). Other bytes,
// such as those of Cyrillic names, must match exactly, case included.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// What a formatter appends, as a text.
template <class Format>
std::string AsText(Format format) {
  // The buffer here is a local one, so its contents are copied into a string of their own before
  // it goes away.
  TWriterOutput out;
  format(out);
  return std::string(out.Pending());
}

}  // namespace

TBaseCadZemWriter::TBaseCadZemWriter(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : progress_(progress), errors_(errors), lines_(fileName), fileName_(fileName) {}

// A destructor is noexcept by default, and an exception leaving it would end the program;
// noexcept(false) lets a failed save reach the owner. A discarded writer leaves before the file is
// touched.
TBaseCadZemWriter::~TBaseCadZemWriter() noexcept(false) {
  if (discarded_) return;
  if (!tableClosed_) {
    lines_.push_back("END_TABLE");
    tableClosed_ = true;
    // A table opened after an earlier save finds saved_ still true. Without this reset the
    // END_TABLE just added, and the rows before it, would not reach the file.
    saved_ = false;
  }
  if (!saved_) SaveFromDestructor([this] { WriteFile(); });
}

void TBaseCadZemWriter::StartHEADER() { lines_.push_back("HEADER"); }

// WriteEKNM formats nothing for a missing code, so the line then holds the keyword alone. PutEKNM
// makes no such test and hands the code to the formatter as it is.
void TBaseCadZemWriter::PutEKATTE(int code) {
  lines_.Text("EKATTE");
  WriteEKNM(lines_, code);
  lines_.EndLine();
}

void TBaseCadZemWriter::PutEKNM(int code) {
  TWriterOutput::Entry entry(lines_);
  entry.Text("EKNM");
  table_field::Eknm(entry, code);
  entry.EndLine();
}

void TBaseCadZemWriter::PutVERSION(double version) {
  lines_.Text("VERSION");
  // A missing version leaves the bare keyword; 2.0 gives "VERSION 2.00".
  if (version != kMissingReal) lines_.Char(' ').Fixed(version, 2);
  lines_.EndLine();
}

void TBaseCadZemWriter::PutNAME(const std::string& name) { lines_.Text("NAME ").Text(name).EndLine(); }
void TBaseCadZemWriter::PutPROGRAM(const std::string& program) { lines_.Text("PROGRAM ").Text(program).EndLine(); }
void TBaseCadZemWriter::PutFIRM(const std::string& firm) { lines_.Text("FIRM ").Text(firm).EndLine(); }
void TBaseCadZemWriter::PutDATE(TDateTime date) { lines_.Text("DATE ").Date(date).EndLine(); }

void TBaseCadZemWriter::PutSCALE(int denominator) { lines_.Text("SCALE 1:").Int(denominator).EndLine(); }
void TBaseCadZemWriter::PutPLANDATE(TDateTime date) { lines_.Text("PLANDATA ").Date(date).EndLine(); }
void TBaseCadZemWriter::PutPLANNOMER(const std::string& text) { lines_.Text("PLANNUMBER ").Text(text).EndLine(); }
void TBaseCadZemWriter::PutPLANSIGN(const std::string& text) { lines_.Text("PLANSIGN ").Text(text).EndLine(); }

void TBaseCadZemWriter::PutREFERENCE(double x, double y) {
  // The file has y before x, the reverse of the parameters: x = 1, y = 2 gives "REFERENCE 2.000
  // 1.000". Points, lines, signs, contours and texts keep the same order.
  lines_.Text("REFERENCE ").Fixed(y, 3).Char(' ').Fixed(x, 3).EndLine();
}

void TBaseCadZemWriter::PutWINDOW(double x1, double y1, double x2, double y2) {
  // The corners stay in order but each is turned round: y1 x1 y2 x2.
  lines_.Text("WINDOW ").Fixed(y1, 3).Char(' ').Fixed(x1, 3).Char(' ').Fixed(y2, 3).Char(' ').Fixed(x2, 3).EndLine();
}

void TBaseCadZemWriter::PutCOORDTYPE(int code, const std::string& name) {
  lines_.Text("COORDTYPE ").Int(code).Text(", ").Text(name).EndLine();
}

void TBaseCadZemWriter::EndHEADER() {
  lines_.push_back("END_HEADER");
  // Adds an empty line that sets the block off from what follows; EndLAYER and EndControl do the
  // same.
  lines_.emplace_back();
}

void TBaseCadZemWriter::StartLAYER(const std::string& name) { lines_.Text("LAYER ").Text(name).EndLine(); }

void TBaseCadZemWriter::PutPOINT(int a, int b, double x, double y, double z, int c, int d) {
  lines_.Text("P ").Int(a).Char(' ').Int(b).Char(' ').Fixed(y, 3).Char(' ').Fixed(x, 3).Char(' ').Fixed(z, 3);
  lines_.Char(' ').Int(c).Char(' ').Int(d).EndLine();
}

// One head line, then the points, each ended by "; ". With no points the closing EndLine still
// runs and leaves an empty line after the head.
void TBaseCadZemWriter::PutLINE(int a, int b, int c, double value, const LinePoint* points, int count) {
  lines_.Text("L ").Int(a).Char(' ').Int(b).Char(' ').Int(c).Char(' ');
  WriteDouble(lines_, value);
  lines_.EndLine();
  for (int i = 0; i < count; ++i) {
    // Starts a new line before each fourth point: seven points are laid out as 3, 3 and 1. The
    // test i > 0 keeps an empty line from coming between the head and the first point.
    if (i > 0 && i % 3 == 0) lines_.Text("\r\n");
    const LinePoint& p = points[i];
    lines_.Int(p.number).Char(' ').Fixed(p.y, 3).Char(' ').Fixed(p.x, 3);
    // WriteInt brings its own blank and writes nothing for a missing code, so such a point runs
    // straight from its x to the semicolon.
    WriteInt(lines_, p.code);
    lines_.Text("; ");
  }
  lines_.EndLine();
}

void TBaseCadZemWriter::PutSIGN(int a, int b, double x, double y, double z, int c) {
  lines_.Text("S ").Int(a).Char(' ').Int(b).Char(' ').Fixed(y, 3).Char(' ').Fixed(x, 3).Char(' ').Fixed(z, 3);
  lines_.Char(' ').Int(c).EndLine();
}

void TBaseCadZemWriter::PutCONTUR(int a, int b, double x, double y, const int* ids, int count) {
  AddContour(a, b, x, y, ids, count);
}

void TBaseCadZemWriter::AddContour(int type, std::int64_t number, double x, double y, const int* ids, int count) {
  // A missing value is written as its number: written as nothing, the reader would take the next
  // value in its place.
  auto integer = [this](std::int64_t v) { lines_.Char(' ').Int(v); };
  auto real = [this](double v) { lines_.Char(' ').Fixed(v, 3); };
  // The lambdas put a blank before each value, on top of the blanks written here: type 1 and
  // number 5 begin the line as "C  1   5".
  lines_.Text("C ");
  integer(type);
  lines_.Text("  ");
  integer(number);
  lines_.Text("  ");
  real(y);
  lines_.Text("  ");
  real(x);
  lines_.Char(' ').EndLine();
  for (int i = 0; i < count; ++i) {
    // Five numbers to a line: twelve ids are laid out as 5, 5 and 2.
    if (i > 0 && i % 5 == 0) lines_.Text("\r\n");
    lines_.Int(ids[i]).Char(' ');
  }
  lines_.EndLine();
}

void TBaseCadZemWriter::PutTEXT(int a, int b, double x, double y, double z, const std::string& text,
                                const std::string& keyword, const std::string& word, const std::string& tail,
                                int number) {
  AddText(a, b, x, y, z, text, keyword, word, tail, number);
}

// Writes two lines, the placement and then the content. A text that is not empty takes the whole
// second line, and keyword, number, word and tail are then ignored.
void TBaseCadZemWriter::AddText(int a, int b, double x, double y, double z, const std::string& text,
                                const std::string& keyword, const std::string& word, const std::string& tail,
                                std::int64_t number) {
  lines_.Text("T ").Int(a).Char(' ').Int(b).Char(' ').Fixed(y, 3).Char(' ').Fixed(x, 3);
  WriteDouble(lines_, z);
  lines_.EndLine();
  // An empty line would be skipped by the reader, which would then take the next record for the
  // text line: an empty text is written as two quotes.
  const bool numbered = number != kMissingInt || (!keyword.empty() && (!word.empty() || !tail.empty()));
  // When there is no text the parts follow in a fixed order: keyword, number, word, tail. With a
  // keyword, a word or tail forces the number out even if it is missing; without a keyword, a
  // missing number is left out and the word stands first.
  if (!text.empty()) {
    WriteString(lines_, text);
  } else if (keyword.empty() && !numbered && word.empty() && tail.empty()) {
    lines_.Text("\"\"");
  } else {
    // Each part brings its own leading blank, so an absent part leaves no gap and the line itself
    // begins with a blank.
    if (!keyword.empty()) lines_.Char(' ').Text(keyword);
    // A missing number before a word or tail is written as its number: left out, the reader
    // would take the word for the number.
    if (numbered) lines_.Char(' ').Int(number);
    if (!word.empty()) lines_.Char(' ').Text(word);
    if (!tail.empty()) {
      lines_.Char(' ');
      WriteString(lines_, tail);
    }
  }
  lines_.EndLine();
}

void TBaseCadZemWriter::EndLAYER() {
  lines_.push_back("END_LAYER");
  lines_.emplace_back();
}

void TBaseCadZemWriter::StartControl(const std::string& name) { lines_.Text("CONTROL ").Text(name).EndLine(); }
void TBaseCadZemWriter::PutNUMPOINTS(int n) { lines_.Text("NUMBER_POINTS ").Int(n).EndLine(); }
void TBaseCadZemWriter::PutNUMLINES(int n) { lines_.Text("NUMBER_LINES ").Int(n).EndLine(); }
void TBaseCadZemWriter::PutNUMSYMBOLS(int n) { lines_.Text("NUMBER_SYMBOLS ").Int(n).EndLine(); }
void TBaseCadZemWriter::PutNUMCONTURS(int n) { lines_.Text("NUMBER_CONTURS ").Int(n).EndLine(); }
void TBaseCadZemWriter::PutNUMTEXTS(int n) { lines_.Text("NUMBER_TEXTS ").Int(n).EndLine(); }

void TBaseCadZemWriter::PutCONTURAREA(int id, double area) { AddConturArea(id, area); }

void TBaseCadZemWriter::AddConturArea(std::int64_t number, double area) {
  // A missing area is written as its marker: left out, the reader would report the next line's
  // keyword in its place.
  lines_.Text("CONTUR_AREA ").Int(number).Text("  ").Fixed(area, 3).EndLine();
}

void TBaseCadZemWriter::PutCONTURNESTED(int id, const int* ids, int count) {
  NumberList(lines_, "CONTUR_NESTED", id, ids, count);
}

void TBaseCadZemWriter::PutCONTURNEIGHBOURS(int id, const int* ids, int count) {
  NumberList(lines_, "CONTUR_NEIGHBOURS", id, ids, count);
}

void TBaseCadZemWriter::PutCONTURSURROUND(int id, int surroundingId) {
  lines_.Text("CONTUR_SURROUND ").Int(id).Char(' ').Int(surroundingId).EndLine();
}

void TBaseCadZemWriter::EndControl() {
  lines_.push_back("END_CONTROL");
  lines_.emplace_back();
}

// The line goes in as given; no table is opened or closed for it.
void TBaseCadZemWriter::WriteLn(const std::string& line) { lines_.push_back(line); }

// templates_ is one flat list: a head "name=count" followed by that many structure lines. Neither
// the END_TABLE of an earlier table nor tableClosed_ is handled here; OpenTable does both before
// it calls this.
void TBaseCadZemWriter::StartTable(const std::string& name) {
  for (std::size_t i = 0; i < templates_.size(); ++i) {
    const std::string& t = templates_[i];
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos || !EqualsIgnoringCase(std::string_view(t).substr(0, eq), name)) continue;
    const std::size_t count = std::stoul(t.substr(eq + 1));
    // The last structure line is at i + count, which must lie inside the list. With three entries
    // and i = 0, a count of 2 fits and a count of 3 goes to the exception below. The test comes
    // before the TABLE line is written, so a description cut short adds nothing here.
    if (i + count >= templates_.size()) break;
    lines_.Text("TABLE ").Text(name).EndLine();
    for (std::size_t k = i + 1; k <= i + count; ++k) lines_.push_back(templates_[k]);
    return;
  }
  // Reached when no head matches the name, and also when the matching description runs past the
  // end of the list.
  throw Exception("Няма описание на таблица \"" + name + "\" за файла " + fileName_);
}

void TBaseCadZemWriter::WriteFile() {
  if (discarded_) return;
  // The file is saved once, whole: the open table ends before, not in a second save afterwards.
  if (!tableClosed_) {
    lines_.push_back("END_TABLE");
    tableClosed_ = true;
    tableName_ = {};  // rows written after the save start a block of their own
  }
  // If Save throws, saved_ keeps its value, so a first save that failed can be tried again by the
  // destructor. The table is already marked closed by then, and END_TABLE is not written twice.
  lines_.Save();
  saved_ = true;
  // Remembering the size lets SaveWhenDestroyed notice lines added after this save: 40 saved and
  // 42 held means another save.
  savedLines_ = lines_.size();
}

// Empty text is a missing value; anything else must be a whole 32-bit integer from its first
// character to its last. "12a" stops early, " 12" and "+12" do not parse, and 99999999999 is out
// of range: each throws. The table argument serves the message alone and must be a valid index
// into the tables given to UseCadTables.
int TBaseCadZemWriter::ColumnInt(int table, std::string_view column, std::string_view text) const {
  if (text.empty()) return kMissingInt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The missing value's own number would be written as a blank: it is no value the column holds.
  if (error == std::errc() && end == text.data() + text.size() && value != kMissingInt) return value;
  throw Exception("Таблица " + std::string(tables_[static_cast<std::size_t>(table)].name) + ", поле " +
                  std::string(column) + ": стойността \"" + std::string(text) +
                  "\" не е цяло число и не може да бъде записана във файла " + fileName_);
}

// The span does not own the definitions, so the array behind it must outlive the writer's use of
// it. Call this before OpenTable, which finds the structure lines in the templates built here, and
// before ColumnInt, whose message takes the table's name from tables_.
void TBaseCadZemWriter::UseCadTables(std::span<const CadTableDef> tables) {
  tables_ = tables;
  templates_ = CadTemplateLines(tables);
}

// Can be called before each row: while the name stays the same it returns at once. A new name ends
// the open table, if there is one, and writes the head and structure of the next. WriteFile
// empties tableName_ when it closes a table, so the same name then opens a fresh block.
void TBaseCadZemWriter::OpenTable(std::string_view name) {
  if (tableName_ == name) return;
  tableName_ = name;
  if (!tableClosed_) {
    lines_.push_back("END_TABLE");
    lines_.emplace_back();
  }
  // From here on WriteFile and both closing paths know that an END_TABLE is still owed.
  tableClosed_ = false;
  StartTable(tableName_);
  lines_.emplace_back();
}

// After this WriteFile, SaveWhenDestroyed and the destructor return at their first test, so none
// of them saves the file.
void TBaseCadZemWriter::Discard() {
  lines_.Discard();
  discarded_ = true;
  tableClosed_ = true;
}

// The saving path that does not throw: a failed save is reported to errors_, if one was given,
// instead of leaving as an exception.
void TBaseCadZemWriter::SaveWhenDestroyed() noexcept {
  if (discarded_) return;
  if (!tableClosed_) {
    lines_.push_back("END_TABLE");
    tableClosed_ = true;
  }
  // saved_ need not be reset as in the destructor: an END_TABLE added above changes the size, and
  // the second test sees it.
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

void TBaseCadZemWriter::TableWriteInt(TWriterOutput& out, std::int64_t value, bool quoted) {
  TWriterOutput::Entry entry(out);
  table_field::Int(entry, value, quoted);
}

void TBaseCadZemWriter::TableWriteString(TWriterOutput& out, std::string_view text) {
  // The temporary entry lives until the end of the statement, so it is still there while Quoted
  // writes.
  TWriterOutput::Entry(out).Quoted(text);
}

void TBaseCadZemWriter::TableWriteDate(TWriterOutput& out, TDateTime date) {
  TWriterOutput::Entry entry(out);
  table_field::Date(entry, date);
}

void TBaseCadZemWriter::TableWriteDateTime(TWriterOutput& out, TDateTime date) {
  TWriterOutput::Entry entry(out);
  table_field::DateTime(entry, date);
}

void TBaseCadZemWriter::TableWriteBool(TWriterOutput& out, bool value) {
  TWriterOutput::Entry entry(out);
  table_field::Bool(entry, value);
}

void TBaseCadZemWriter::TableWriteDouble(TWriterOutput& out, double value) {
  TWriterOutput::Entry entry(out);
  table_field::Real(entry, value);
}

void TBaseCadZemWriter::WriteInt(TWriterOutput& out, std::int64_t value) {
  // The blank belongs to the value: 7 gives " 7", and a missing value adds nothing at all, not
  // even the blank.
  if (value != kMissingInt) out.Char(' ').Int(value);
}

void TBaseCadZemWriter::WriteDouble(TWriterOutput& out, double value) {
  TWriterOutput::Entry entry(out);
  // Goes to the overload that takes an Entry, not back to this one; WriteString below works the
  // same way.
  WriteDouble(entry, value);
}

void TBaseCadZemWriter::WriteString(TWriterOutput& out, std::string_view text) {
  TWriterOutput::Entry entry(out);
  WriteString(entry, text);
}

void TBaseCadZemWriter::WriteEKNM(TWriterOutput& out, int value) {
  TWriterOutput::Entry entry(out);
  if (value != kMissingInt) table_field::Eknm(entry, value);
}

// The versions that return a string run the buffer versions through AsText, so a change to the
// formatting is made in one place.
std::string TBaseCadZemWriter::TableWriteInt(std::int64_t value, bool quoted) {
  return AsText([&](TWriterOutput& out) { TableWriteInt(out, value, quoted); });
}

std::string TBaseCadZemWriter::TableWriteString(const std::string& text) {
  return AsText([&](TWriterOutput& out) { TableWriteString(out, text); });
}

std::string TBaseCadZemWriter::TableWriteDate(TDateTime date) {
  return AsText([&](TWriterOutput& out) { TableWriteDate(out, date); });
}

std::string TBaseCadZemWriter::TableWriteDateTime(TDateTime date) {
  return AsText([&](TWriterOutput& out) { TableWriteDateTime(out, date); });
}

// Two fixed letters, the same that ConvertStrToBool accepts, so no buffer is needed.
std::string TBaseCadZemWriter::TableWriteBool(bool value) { return value ? "T" : "F"; }

std::string TBaseCadZemWriter::TableWriteDouble(double value) {
  return AsText([&](TWriterOutput& out) { TableWriteDouble(out, value); });
}

// The leading blank is part of the result: 7 returns " 7" and a missing value returns an empty
// string.
std::string TBaseCadZemWriter::WriteInt(std::int64_t value) {
  return AsText([&](TWriterOutput& out) { WriteInt(out, value); });
}

std::string TBaseCadZemWriter::WriteDouble(double value) {
  return AsText([&](TWriterOutput& out) { WriteDouble(out, value); });
}

std::string TBaseCadZemWriter::WriteString(const std::string& text) {
  return AsText([&](TWriterOutput& out) { WriteString(out, text); });
}

// Three decimals, as for coordinates; a missing value is not singled out and is formatted like any
// other number.
std::string TBaseCadZemWriter::FixedReal(double value) {
  return AsText([&](TWriterOutput& out) { out.Fixed(value, 3); });
}

std::string TBaseCadZemWriter::WriteEKNM(int value) {
  return AsText([&](TWriterOutput& out) { WriteEKNM(out, value); });
}

}  // namespace formatbank
