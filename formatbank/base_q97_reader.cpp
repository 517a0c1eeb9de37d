// The Q97 reader: the header block and the records. A record's letter line is read whole and its
// tokens placed by the layout of the record, so that a value of the wrong kind or a line that
// ends early is found the same way for every record.
#include "formatbank/base_q97_reader.h"

#include <algorithm>

#include "formatbank/common_fields.h"
#include "formatbank/date_time.h"
#include "formatbank/text_scan.h"
#include "formkit/progress_mngr_base.h"
#include "utils/cp1251.h"

namespace formatbank {

using namespace reader_error;

namespace q97 {

struct Slot {
  signed char integer = -1, real = -1, date = -1;
  bool truncate = false;  // a real is taken, cut to its integer part, by the integer slot
};

struct Values {
  Values() {
    std::fill(std::begin(ints), std::end(ints), kMissingInt);
    std::fill(std::begin(reals), std::end(reals), kMissingReal);
  }
  int ints[8];
  double reals[9];
  TDateTime dates[2];  // birth and death
};

}  // namespace q97

namespace {

using q97::Slot;

// The slots of a layout position: an integer, a real (a number: an integer is taken too when
// there is no integer slot), both, an integer or a date, a date.
constexpr Slot I(int i) { return Slot{static_cast<signed char>(i), -1, -1, false}; }
constexpr Slot R(int r) { return Slot{-1, static_cast<signed char>(r), -1, false}; }
constexpr Slot IR(int i, int r) { return Slot{static_cast<signed char>(i), static_cast<signed char>(r), -1, false}; }
constexpr Slot ID(int i, int d) { return Slot{static_cast<signed char>(i), -1, static_cast<signed char>(d), false}; }
constexpr Slot D(int d) { return Slot{-1, -1, static_cast<signed char>(d), false}; }

// The layouts of the letter lines, token 1 first. Integers and reals are numbered per record as
// its callback takes them.
// L: number, code, lineClass, value4, dbNumber; real1, real2.
constexpr Slot kLine[] = {I(0), I(1), IR(2, 0), IR(3, 1), IR(4, 0), R(1), ID(4, 0), D(1), I(4)};
// I: number, textType, value5, value6, value11, value12, value13, dbNumber; y, x, real7, real8,
// real9, angle.
constexpr Slot kText[] = {I(0), R(0), R(1), I(1), I(2), I(3),     R(2), R(3),
                          R(4), R(5), I(4), I(5), I(6), ID(7, 0), D(1), I(7)};
// S: number, code, dbNumber; y, x, angle.
constexpr Slot kSign[] = {I(0), I(1), R(0), R(1), R(2), ID(2, 0), D(1), I(2)};
// V: number, value2, dbNumber; y, x.
constexpr Slot kPoint[] = {I(0), I(1), R(0), R(1), ID(2, 0), D(1), I(2)};
// T: number, dbNumber; y, x, height.
constexpr Slot kTerrain[] = {I(0), R(0), R(1), R(2), ID(1, 0), D(1), I(1)};
// F: number, dbNumber; three triples y, x, z.
constexpr Slot kThreePoints[] = {I(0), R(0), R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(8), I(1)};
// G: number, value2, value3, value4, dbNumber; y, x, real7 to real10.
constexpr Slot kGeodetic[] = {I(0), I(1), I(2), I(3), R(0), R(1), R(2), R(3), R(4), R(5), ID(4, 0), D(1), I(4)};
// M: value1 to value4, contourType, dbNumber; y, x. The short form, told by a real fifth token,
// has no value1: its first four tokens are value2 to contourType.
constexpr Slot kMarker[] = {I(0), I(1), I(2), I(3), I(4), R(0), R(1), ID(5, 0), D(1), I(5)};
constexpr Slot kShortMarker[] = {I(1), I(2), I(3), I(4), R(0), R(1), Slot{5, -1, 0, true}, ID(5, 1), ID(5, 1), I(5)};

}  // namespace

TBaseQ97Reader::TBaseQ97Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseRecordReader(fileName, progress, errors) {
  recordSet_ = {symBEGIN_MAP, symQ97L, symQ97I, symQ97S, symQ97M, symQ97V, symQ97G, symQ97T, symQ97F, symEOF};
  for (int s = symQ97REFERENCE; s <= symEND; ++s) recordSet_.Add(static_cast<Symbol>(s));
}

void TBaseQ97Reader::InitHeaderWords() { SetWords(kQ97Words); }

void TBaseQ97Reader::ConvertDate(TDateTime& date) {
  if (date == kNullDate) return;  // most records give no dates
  static const TDateTime kNone[] = {*EncodeDate(1, 1, 1), *EncodeDate(6000, 1, 1), *EncodeDate(9999, 1, 1)};
  if (std::find(std::begin(kNone), std::end(kNone), date) != std::end(kNone)) date = kNullDate;
}

void TBaseQ97Reader::TestNextSym(const SymbolSet& set) {
  while (!set.Contains(symbol_) && symbol_ != symEmpty && symbol_ != symEOF) {
    ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kWarning);
    GetSymbol(true);
  }
}

void TBaseQ97Reader::Execute() {
  PreProcess();
  InitHeaderWords();
  GetSymbol(true);
  if (symbol_ == symBEGIN_MAP || symbol_ == symMAP) {
    // Header items may be given by their number.
    recordSet_.Add(symInteger);
    ProcessHeader();
    recordSet_.Remove(symInteger);
  }
  if (stopped_) return PostProcess();
  TestNextSym(recordSet_);
  if (symbol_ != symEOF) ProcessLayer();
  PostProcess();
}

void TBaseQ97Reader::EndHeaderItem() {
  GetSymbol(true);
  TestNextSym(recordSet_);
}

void TBaseQ97Reader::CheckNumbers(double* const* targets, int count) {
  recordLine_ = lineIndex_;
  for (int i = 0; i < count; ++i) {
    if (!NextValue()) {
      RecordCutShort();
      return TestNextSym(recordSet_);
    }
    if (double value; TokenNumber(value))
      *targets[i] = value;
    else
      BadValue();
  }
  EndHeaderItem();
}

void TBaseQ97Reader::ProcessHeader() {
  if (progress_) progress_->SetMessage("Четене на Заглавен блок");
  PreProcessHeader();
  GetSymbol(true);
  // The header items by their numbers 1 to 11.
  static const Symbol kNumbered[] = {symQ97REFERENCE, symDIMENSION, symNOMENCLATURE_LL, symNOMENCLATURE_UR,
                                     symTOLERANCES,   symQ97EKNM,   symEKNM_NAME,       symEKNM_O,
                                     symEKNM_O_NAME,  symEKNM_B,    symEKNM_B_NAME};
  while (recordSet_.Contains(symbol_) && !stopped_) {
    Symbol item = symbol_;
    if (item == symInteger)
      item = value_.integer >= 1 && value_.integer <= 11 ? kNumbered[value_.integer - 1] : symNOMENCLATURE_LL;
    switch (item) {
      case symQ97REFERENCE: {
        double* const targets[] = {&RefY, &RefX};
        CheckNumbers(targets, 2);
        break;
      }
      case symDIMENSION: {
        double* const targets[] = {&DimensionY, &DimensionX};
        CheckNumbers(targets, 2);
        break;
      }
      case symTOLERANCES: {
        double* const targets[] = {&Tolerance1, &Tolerance2, &Tolerance3};
        CheckNumbers(targets, 3);
        break;
      }
      case symQ97EKNM:
      case symEKNM_O:
      case symEKNM_B: {
        recordLine_ = lineIndex_;
        int& target = item == symQ97EKNM ? Eknm : item == symEKNM_O ? EknmO : EknmB;
        if (int value; NextValue() && TokenInt(value))
          target = value;
        else
          BadValue();
        EndHeaderItem();
        break;
      }
      case symEKNM_NAME:
      case symEKNM_O_NAME:
      case symEKNM_B_NAME:
      case symNOTE_1:
      case symNOTE_2: {
        recordLine_ = lineIndex_;
        std::string& target = item == symEKNM_NAME     ? EknmName
                              : item == symEKNM_O_NAME ? EknmOName
                              : item == symEKNM_B_NAME ? EknmBName
                              : item == symNOTE_1      ? Note1
                                                       : Note2;
        const std::string raw = GetCurrentLine();
        // The notes may be empty; the names may not.
        if (raw.empty() && item != symNOTE_1 && item != symNOTE_2) BadValue();
        target = cp1251::decode(raw);
        EndHeaderItem();
        break;
      }
      case symNOMENCLATURE_LL:  // and any other number
      case symNOMENCLATURE_UR:
      case symDATABASES:
      case symQUADRANTS:
      case symSYSTEM:
        GetCurrentLine();
        EndHeaderItem();
        break;
      case symEND_MAP:
      case symEND:
        GetCurrentLine();
        GetSymbol(true);
        return PostProcessHeader();
      default: ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kCritical); return PostProcessHeader();
    }
    PollStop();
  }
  PostProcessHeader();
}

void TBaseQ97Reader::ProcessLayer() {
  if (progress_) progress_->SetMessage("Четене на Графика");
  PreProcessLayer();
  while (recordSet_.Contains(symbol_) && symbol_ != symEOF) {
    switch (symbol_) {
      case symQ97L: CheckLINE(); break;
      case symQ97I: CheckTEXT(); break;
      case symQ97S: CheckSIGN(); break;
      case symQ97M: CheckMARKER(); break;
      case symQ97V: CheckV(); break;
      case symQ97G: CheckGEO(); break;
      case symQ97T: CheckTERENT(); break;
      case symQ97F: CheckF(); break;
      default:
        // A header keyword among the records: reported and its line passed over, so that the
        // records after it are still read.
        ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kCritical);
        NextLine();
    }
    TestNextSym(recordSet_);
    if (PollStop()) break;
  }
  PostProcessLayer();
}

void TBaseQ97Reader::ReadRecordLine(const q97::Slot* layout, std::size_t size) {
  recordLine_ = lineIndex_;
  if (TakeCommonTokens(layout, size)) return;
  tokens_.clear();
  while (NextValue()) tokens_.push_back(Token{symbol_, value_.integer, value_.real, value_.date, column_});
}

bool TBaseQ97Reader::TakeCommonTokens(const q97::Slot* layout, std::size_t size) {
  // The usual letter line holds plain numbers only, each cut as GetSymbol cuts one: it ends at
  // the separator, and the blanks after that are passed over. Anything else, and a line longer
  // than any layout, is left to it.
  if (!fastRecords_ || separator_ != " " || rest_.empty()) return false;
  constexpr std::size_t kMostTokens = 16;
  Token taken[kMostTokens];
  std::size_t count = 0;
  const char* p = rest_.data();
  const char* const end = p + rest_.size();
  const char* last = p;
  const char* stop = p;
  TokenValue v;
  Symbol s = symEmpty;
  while (p < end) {
    if (count == kMostTokens) return false;
    // The scanner of the kind the layout expects first: a real read as an integer would be read
    // again.
    int integer, digits;
    if (count < size && layout[count].integer < 0) {
      stop = scan::ScanBlockReal(p, end, v, s, realShape_);
    } else if ((stop = scan::ScanBlockInt(p, integer, digits)) != nullptr) {
      v = scan::IntegerValue(integer, digits);
      s = symInteger;
    } else {
      stop = scan::ScanBlockReal(p, end, v, s, realShape_);
    }
    if (stop == nullptr) return false;
    if (stop != end && *stop != ' ') return false;
    taken[count++] = Token{s, v.integer, v.real, v.date, static_cast<int>(p - line_.data()) + 1};
    last = p;
    p = stop == end ? end : stop + 1;
    while (p < end && scan::IsBlank(*p)) ++p;
  }
  tokens_.assign(taken, taken + count);
  SetScannedToken(last, stop, s);
  value_ = v;
  rest_ = {};
  return true;
}

bool TBaseQ97Reader::PlaceTokens(const q97::Slot* layout, std::size_t size, std::size_t required, q97::Values& values) {
  for (std::size_t k = 0; k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (k >= size) {
      ErrorFound(kUnexpectedSymbol, recordLine_, t.column, kWarning);
      continue;
    }
    const Slot& slot = layout[k];
    bool placed = true;
    if (t.symbol == symInteger && slot.integer >= 0 && scan::FitsInt(t.integer))
      values.ints[slot.integer] = static_cast<int>(t.integer);
    else if (t.symbol == symInteger && slot.integer < 0 && slot.real >= 0)
      values.reals[slot.real] = t.real;
    else if (t.symbol == symReal && slot.real >= 0)
      values.reals[slot.real] = t.real;
    else if (t.symbol == symReal && slot.truncate)
      values.ints[slot.integer] = scan::TruncateToInt(t.real);
    else if (t.symbol == symDate && slot.date >= 0)
      values.dates[slot.date] = t.date;
    else
      placed = false;
    // The first token, the number, is taken only when it is one; nothing is said otherwise.
    if (!placed && k > 0) ErrorFound(kBadFormat, recordLine_, t.column, kCritical);
  }
  ConvertDate(values.dates[0]);
  ConvertDate(values.dates[1]);
  if (tokens_.size() >= required) return true;
  RecordCutShort();
  return false;
}

void TBaseQ97Reader::CheckLINE() {
  ReadRecordLine(kLine);
  q97::Values v;
  // A real fourth token makes the fifth and sixth optional.
  const bool realFourth = tokens_.size() >= 4 && tokens_[3].symbol == symReal;
  // A line cut short still takes its vertices.
  if (PlaceTokens(kLine, realFourth ? 4 : 6, v)) NextLine();
  points_.clear();
  // One vertex a line, y then x; what follows them is passed over.
  while (!recordSet_.Contains(symbol_)) {
    recordLine_ = lineIndex_;
    Q97Point p{kMissingReal, kMissingReal};
    TakeNumber(p.y);
    if (!NextValue()) {
      RecordCutShort();
      continue;
    }
    TakeNumber(p.x);
    points_.push_back(p);
    NextLine();
  }
  if (points_.empty()) return;
  const int* n = v.ints;
  PutLINE(n[0], n[1], n[2], n[3], v.reals[0], v.reals[1], v.dates[0], v.dates[1], n[4],
          static_cast<int>(points_.size()), points_.data());
}

void TBaseQ97Reader::CheckTEXT() {
  ReadRecordLine(kText);
  q97::Values v;
  if (!PlaceTokens(kText, 13, v)) return;
  // The text line, whatever it begins with: its first token as the tokenizer reads it, then the
  // rest of the line as it stands, without the quotes around the whole.
  NextLine();
  text_.assign(token_);
  if (!rest_.empty()) text_.append(1, ' ').append(rest_);
  std::string_view text = text_;
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  text = scan::Trim(text);
  if (!text.empty()) {
    std::string utf8;
    DecodeText(utf8, text);
    const int* n = v.ints;
    const double* r = v.reals;
    PutTEXT(n[0], r[1], r[0], n[1], n[2], n[3], r[2], r[3], r[4], r[5], n[4], n[5], n[6], v.dates[0], v.dates[1], n[7],
            utf8);
  }
  NextLine();
}

void TBaseQ97Reader::CheckSIGN() {
  ReadRecordLine(kSign);
  q97::Values v;
  if (!PlaceTokens(kSign, 5, v)) return;
  PutSIGN(v.ints[0], v.ints[1], v.reals[1], v.reals[0], v.reals[2], v.dates[0], v.dates[1], v.ints[2]);
  NextLine();
}

void TBaseQ97Reader::CheckMARKER() {
  ReadRecordLine(kMarker);
  q97::Values v;
  const bool shortForm = tokens_.size() >= 5 && tokens_[4].symbol == symReal;
  if (!(shortForm ? PlaceTokens(kShortMarker, 7, v) : PlaceTokens(kMarker, 7, v))) return;
  const int* n = v.ints;
  PutMARKER(n[0], n[1], n[2], n[3], n[4], v.reals[1], v.reals[0], v.dates[0], v.dates[1], n[5]);
  NextLine();
}

void TBaseQ97Reader::CheckV() {
  ReadRecordLine(kPoint);
  q97::Values v;
  if (!PlaceTokens(kPoint, 4, v)) return;
  PutV(v.ints[0], v.ints[1], v.reals[1], v.reals[0], v.dates[0], v.dates[1], v.ints[2]);
  NextLine();
}

void TBaseQ97Reader::CheckGEO() {
  ReadRecordLine(kGeodetic);
  q97::Values v;
  if (!PlaceTokens(kGeodetic, 10, v)) return;
  NextLine();
  visible_.clear();
  // The visible points: from an E line on, the integers after the first token of each line.
  if (symbol_ == symQ97E) {
    while (!recordSet_.Contains(symbol_)) {
      recordLine_ = lineIndex_;
      while (NextValue())
        if (int number; TokenInt(number))
          visible_.push_back(number);
        else
          BadValue();
      NextLine();
    }
  }
  const int* n = v.ints;
  const double* r = v.reals;
  PutGEO(n[0], n[1], n[2], n[3], r[1], r[0], r[2], r[3], r[4], r[5], v.dates[0], v.dates[1], n[4], visible_);
}

void TBaseQ97Reader::CheckTERENT() {
  ReadRecordLine(kTerrain);
  q97::Values v;
  if (!PlaceTokens(kTerrain, 4, v)) return;
  PutTERENT(v.ints[0], v.reals[1], v.reals[0], v.reals[2], v.dates[0], v.dates[1], v.ints[1]);
  NextLine();
}

void TBaseQ97Reader::CheckF() {
  ReadRecordLine(kThreePoints);
  q97::Values v;
  if (!PlaceTokens(kThreePoints, 10, v)) return;
  const double* r = v.reals;
  PutF(v.ints[0], r[1], r[0], r[2], r[4], r[3], r[5], r[7], r[6], r[8], v.ints[1]);
  NextLine();
}

}  // namespace formatbank
