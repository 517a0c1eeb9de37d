// The block grammar of the CAD and ZEM family: error reporting, header items, layer blocks with
// their records, and control blocks. Table blocks are in base_cad_zem_reader_tables.cpp.
//
// Fields that must stand on a record's own line are read with GetSymbolOnLine: a line that runs
// out is noticed before the next line is touched, so the common end of every L, C and T record
// costs no exception.
//
// Most of a file is records of one common form: their fields, the points of a line and the
// identifiers of a contour are read in place by scanners that take exactly what the general
// path would and leave anything else to it, so that errors and their positions stay its own.
#include "formatbank/base_cad_zem_reader.h"

#include <cmath>
#include <utility>

#include "formatbank/common_fields.h"
#include "formatbank/date_time.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/reader_errors.h"
#include "formatbank/reader_exceptions.h"
#include "formatbank/text_scan.h"
#include "formkit/progress_mngr_base.h"
#include "utils/cp1251.h"

namespace formatbank {

using namespace reader_error;

namespace {

using scan::FitsInt;
using scan::IsBlank;

bool IsQuoted(std::string_view text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

}  // namespace

TBaseCADZEMReader::TBaseCADZEMReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseReader(fileName, progress), errors_(errors) {
  headerSet_ = {symHEADER, symVERSION,   symNAME,       symPROGRAM, symDATE,    symFIRM,  symREFERENCE,
                symWINDOW, symCOORDTYPE, symEND_HEADER, symLAYER,   symCONTROL, symTABLE, symEOF};
  layerSet_ = {symLAYER, symP, symL, symS, symC, symT, symET, symEND_ET, symEND_LAYER, symCONTROL, symTABLE, symEOF};
  controlSet_ = {symLAYER,
                 symCONTROL,
                 symNUMBER_POINTS,
                 symNUMBER_LINES,
                 symNUMBER_SYMBOLS,
                 symNUMBER_TEXTS,
                 symNUMBER_CONTURS,
                 symCONTUR_AREA,
                 symCONTUR_NESTED,
                 symCONTUR_SURROUND,
                 symCONTUR_NEIGHBOURS,
                 symCONTUR_CONFLICT,
                 symEND_CONTROL,
                 symTABLE,
                 symEOF};
  tableSet_ = {symTABLE, symD, symEND_TABLE, symEOF};
  blockSet_ = {symHEADER, symLAYER, symCONTROL, symTABLE, symEOF};
}

TBaseCADZEMReader::~TBaseCADZEMReader() = default;

void TBaseCADZEMReader::ErrorFound(int code, int line, int column, int severity) {
  ++errorCount_;
  if (lineIndex_ == lastErrorLine_) {
    ++lineErrorCount_;
  } else {
    lastErrorLine_ = lineIndex_;
    lineErrorCount_ = 0;
  }
  if (errors_ && lineErrorCount_ < lineErrorLimit_) errors_->AddSynError(line + 1, column, code, severity);
  PutError(code, line + 1, column, severity);
  if (resync_ && followSet_.Contains(symbol_)) throw EReaderUnexpectedSym();
}

void TBaseCADZEMReader::TestNextSym(const SymbolSet& set) {
  if (symbol_ == symEOF) return;
  const bool bound = lineBound_;
  lineBound_ = false;
  while (!set.Contains(symbol_) && symbol_ != symEmpty && symbol_ != symEOF) {
    ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kWarning);
    GetSymbol(true);
  }
  lineBound_ = bound;
}

void TBaseCADZEMReader::EndItem(const SymbolSet& set) {
  GetSymbol(true);
  TestNextSym(set);
}

void TBaseCADZEMReader::ErrorWithoutResync(int code, int line, int column, int severity) {
  const bool saved = resync_;
  resync_ = false;
  ErrorFound(code, line, column, severity);
  resync_ = saved;
}

int TBaseCADZEMReader::IntOrMissing(bool read, int line, int severity) {
  int value;
  if (read && TokenInt(value)) return value;
  ErrorFound(kBadFormat, line, column_, severity);
  return kMissingInt;
}

double TBaseCADZEMReader::NumberOrMissing(bool read, int line, int severity) {
  double value;
  if (read && TokenNumber(value)) return value;
  ErrorFound(kBadFormat, line, column_, severity);
  return kMissingReal;
}

bool TBaseCADZEMReader::ReadFileHeader() {
  PreProcess();
  InitHeaderWords();
  GetSymbol(true);
  if (symbol_ == symHEADER)
    ProcessHeader();
  else
    ErrorFound(kNoHeader, lineIndex_, column_, kCritical);
  return !stopped_;
}

void TBaseCADZEMReader::BeginHeader() {
  if (progress_) progress_->SetMessage("Четене на заглавен блок");
  PreProcessHeader();
  GetSymbol(true);
}

int TBaseCADZEMReader::ReadCodeItem() {
  recordLine_ = lineIndex_;
  const int code = IntOrMissing(NextValue(), recordLine_);
  if (code > 99999) ErrorFound(kTooLarge, recordLine_, column_, kWarning);
  return code;
}

void TBaseCADZEMReader::SetPlanHeaderWords() {
  static const std::pair<const char*, Symbol> kWords[] = {
      {"HEADER", symHEADER},     {"VERSION", symVERSION},     {"EKNM", symEKNM},
      {"NAME", symNAME},         {"PROGRAM", symPROGRAM},     {"DATE", symDATE},
      {"SCALE", symSCALE},       {"FIRM", symFIRM},           {"REFERENCE", symREFERENCE},
      {"WINDOW", symWINDOW},     {"PLANDATA", symPLANDATA},   {"PLANNUMBER", symPLANNUMBER},
      {"PLANSIGN", symPLANSIGN}, {"COORDTYPE", symCOORDTYPE}, {"END_HEADER", symEND_HEADER},
      {"LAYER", symLAYER},       {"CONTROL", symCONTROL},     {"TABLE", symTABLE}};
  SetWords(kWords);
}

int TBaseCADZEMReader::ReadScaleItem() {
  recordLine_ = lineIndex_;
  const std::string saved = std::exchange(separator_, std::string(1, ':'));
  int parts[2];
  for (int& p : parts) p = IntOrMissing(NextValue(), recordLine_, kWarning);
  separator_ = saved;
  if (parts[0] != 1) ErrorFound(kTooLarge, recordLine_, column_, kWarning);
  if (parts[1] > 9999) ErrorFound(kTooLarge, recordLine_, column_, kWarning);
  return parts[1];
}

TDateTime TBaseCADZEMReader::ReadPlanDateItem() {
  recordLine_ = lineIndex_;
  const bool isDate = NextValue() && symbol_ == symDate;
  if (!isDate) ErrorFound(kBadFormat, recordLine_, column_, kWarning);
  // Not the date the tokenizer read last, which may be another item's.
  return isDate ? value_.date : kNullDate;
}

bool TBaseCADZEMReader::TakeItemText(std::string& text, int severity) {
  recordLine_ = lineIndex_;
  const std::string raw = GetCurrentLine();
  if (raw.empty()) {
    ErrorFound(kNoData, recordLine_, column_, severity);
    return false;
  }
  text = cp1251::decode(raw);
  return true;
}

// ---- Header items ----

void TBaseCADZEMReader::CheckVERSION() {
  recordLine_ = lineIndex_;
  // A missing number is no version either: it becomes the default below.
  double v = NumberOrMissing(NextValue(), recordLine_);
  if (v != 1.0 && v != 2.0 && v != 3.0 && v != 4.0) {
    ErrorFound(kBadVersion, recordLine_, column_, kCritical);
    v = defaultVersion_;
  }
  version_ = v;
  PutVERSION(v);
  EndItem(headerSet_);
}

// A map may lack a name or a firm: the writers give the word alone, which is the empty value. Only
// the program that made a file has to be named.
void TBaseCADZEMReader::CheckNAME() {
  recordLine_ = lineIndex_;
  PutNAME(cp1251::decode(GetCurrentLine()));
  EndItem(headerSet_);
}

void TBaseCADZEMReader::CheckPROGRAM() {
  CheckTextItem(kCritical, [this](const std::string& text) { PutPROGRAM(text); });
}

void TBaseCADZEMReader::CheckFIRM() {
  recordLine_ = lineIndex_;
  PutFIRM(cp1251::decode(GetCurrentLine()));
  EndItem(headerSet_);
}

void TBaseCADZEMReader::CheckDATE() {
  recordLine_ = lineIndex_;
  TDateTime date = kNullDate;
  const bool onLine = NextValue();
  if (onLine && symbol_ == symDate) {
    date = value_.date;
  } else if (onLine && symbol_ == symInteger && value_.integer >= 1900 && value_.integer <= 2049) {
    date = *EncodeDate(static_cast<int>(value_.integer), 12, 30);
  } else {
    ErrorFound(kBadFormat, recordLine_, column_, kCritical);
  }
  PutDATE(date);
  EndItem(headerSet_);
}

void TBaseCADZEMReader::CheckREFERENCE() {
  recordLine_ = lineIndex_;
  double v[2];
  for (double& x : v) x = NumberOrMissing(NextValue(), recordLine_);
  PutREFERENCE(v[1], v[0]);
  EndItem(headerSet_);
}

void TBaseCADZEMReader::CheckWINDOW() {
  recordLine_ = lineIndex_;
  double v[4];
  for (double& x : v) x = NumberOrMissing(NextValue(), recordLine_);
  PutWINDOW(v[1], v[0], v[3], v[2]);
  EndItem(headerSet_);
}

void TBaseCADZEMReader::CheckCOORDTYPE() {
  recordLine_ = lineIndex_;
  const std::string saved = std::exchange(separator_, std::string(1, ','));
  const int code = IntOrMissing(NextValue(), recordLine_, kWarning);
  const std::string name = GetCurrentLine();
  if (name.empty()) ErrorFound(kNoData, recordLine_, column_, kWarning);
  separator_ = saved;
  PutCOORDTYPE(code, cp1251::decode(name));
  EndItem(headerSet_);
}

// ---- Layer block ----

void TBaseCADZEMReader::ProcessLayer() {
  const std::string raw = GetCurrentLine();
  if (raw.empty()) ErrorFound(kLayerWithoutName, lineIndex_, column_, kWarning);
  layerName_ = cp1251::decode(raw);
  CheckLayerName(layerName_);
  if (progress_) progress_->SetMessage("Четене на слой " + layerName_);
  PreProcessLayer(layerName_);
  if (layerKind_ == kUnknownLayer) ErrorFound(kBadLayerName, lineIndex_, column_, kWarning);
  GetSymbol(true);
  resync_ = true;
  followSet_ = layerSet_;
  while (layerSet_.Contains(symbol_)) {
    const bool bound = lineBound_;
    try {
      switch (symbol_) {
        case symP: CheckPOINT(); break;
        case symL: CheckLINE(); break;
        case symS: CheckSIGN(); break;
        case symC: CheckCONTUR(); break;
        case symT: CheckTEXT(); break;
        case symEND_LAYER:
          GetSymbol(true);
          resync_ = false;
          lineBound_ = false;
          TestNextSym(blockSet_);
          PostProcessLayer(layerName_);
          return;
        default:
          resync_ = false;
          lineBound_ = false;
          ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kCritical);
          PostProcessLayer(layerName_);
          return;
      }
    } catch (const EReaderException&) {
      // The record was abandoned; the symbol that stopped it starts the next one.
      lineBound_ = bound;
      ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, kCritical);
      resync_ = true;
      TestNextSym(followSet_);
    }
    if (PollStop()) break;
  }
  resync_ = false;
  lineBound_ = false;
  PostProcessLayer(layerName_);
}

void TBaseCADZEMReader::SkipRestOfRecordLine() {
  while (GetSymbolOnLine()) ErrorFound(kUnexpectedSymbol, recordLine_, column_, kWarning);
}

bool TBaseCADZEMReader::FieldInt(int& value, int& read) {
  if (!NextValue()) return false;
  ++read;
  value = IntOrMissing(true, recordLine_);
  return true;
}

bool TBaseCADZEMReader::FieldNumber(double& value, int& read) {
  if (!NextValue()) return false;
  ++read;
  value = NumberOrMissing(true, recordLine_);
  return true;
}

[[gnu::always_inline]] inline const char* TBaseCADZEMReader::TakeCommonId(const char* p, const char* const end) {
  int id, digits;
  p = scan::ScanBlockInt(p, id, digits);
  if (p == nullptr || (p != end && *p != ' ')) return nullptr;
  ids_.push_back(id);
  p = p == end ? end : p + 1;
  while (p < end && IsBlank(*p)) ++p;
  return p;
}

[[gnu::always_inline]] inline const char* TBaseCADZEMReader::TakeCommonPoint(const char* p, const char* const end) {
  // The general path cuts the number at the separator and trims what follows; it then takes the
  // body up to ";" and splits it at blanks only.
  int number, code, digits;
  p = scan::ScanBlockInt(p, number, digits);
  if (p == nullptr || p == end || *p != ' ') return nullptr;
  while (p < end && IsBlank(*p)) ++p;
  TokenValue v;
  Symbol s;
  // The words of the body: after blanks, each a number that ends at a blank, ";" or the line's
  // end.
  auto ends = [&] { return p == end || *p == ' ' || *p == ';'; };
  auto skip = [&] {
    while (p < end && *p == ' ') ++p;
    return p != end;
  };
  if (!skip() || !(p = scan::ScanBlockReal(p, end, v, s, realShape_)) || !ends()) return nullptr;
  const double y = v.real;
  if (!skip() || !(p = scan::ScanBlockReal(p, end, v, s, realShape_)) || !ends()) return nullptr;
  const double x = v.real;
  if (!skip() || !(p = scan::ScanBlockInt(p, code, digits)) || !ends()) return nullptr;
  while (p < end && *p == ' ') ++p;
  if (p < end) {
    if (*p != ';') return nullptr;
    ++p;
    while (p < end && IsBlank(*p)) ++p;
  }
  AddPoint(number, x, y, code);
  return p;
}

template <const char* (TBaseCADZEMReader::*take)(const char*, const char*)>
bool TBaseCADZEMReader::TakeCommonItems() {
  const char* p = rest_.data();
  const char* const end = p + rest_.size();
  while (p != end) {
    const char* const next = (this->*take)(p, end);
    if (!next) break;
    p = next;
  }
  rest_ = std::string_view(p, static_cast<std::size_t>(end - p));
  return p == end;
}

template <const char* (TBaseCADZEMReader::*take)(const char*, const char*)>
void TBaseCADZEMReader::TakeCommonRun() {
  // Fetching the lines here instead of in GetSymbol differs only in the new-line mark.
  if (!fastRecords_ || lineBound_ || separator_ != " ") return;
  do {
    while (rest_.empty())
      if (!GetNextLine()) return;
  } while (TakeCommonItems<take>());
}

bool TBaseCADZEMReader::TakeCommonTextLine() {
  // The usual text line: one quoted text without escapes that fills the line. The general path
  // takes it as one token and ends the text line with it.
  if (!fastRecords_ || lineBound_ || !rest_.empty()) return false;
  while (rest_.empty())
    if (!GetNextLine()) return false;
  const std::string_view line = rest_;
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return false;
  const std::string_view inner = line.substr(1, line.size() - 2);
  for (const char c : inner)
    if (c == '"' || c == '\\') return false;
  token_ = line;
  symbol_ = symString;
  value_ = TokenValue{};
  value_.digitCount = static_cast<int>(inner.size());
  column_ = static_cast<int>(line.data() - line_.data()) + 1;
  newLine_ = true;
  rest_ = {};
  return true;
}

void TBaseCADZEMReader::CheckPOINT() {
  recordLine_ = lineIndex_;
  int read = 0;
  int a = kMissingInt, b = kMissingInt, c = kMissingInt, d = kMissingInt;
  double y = kMissingReal, x = kMissingReal, z = kMissingReal;
  const bool complete = TakeCommonFields(read, a, b, y, x, z, c, d)
                            ? read == 7
                            : FieldInt(a, read) && FieldInt(b, read) && FieldNumber(y, read) && FieldNumber(x, read) &&
                                  FieldNumber(z, read) && FieldInt(c, read) && FieldInt(d, read);
  ++numPoints_;
  // A line that ended early is reported where the reading stands, at the symbol after it.
  GetSymbol(true);
  if (!complete) ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, read >= 5 ? kWarning : kCritical);
  if (read >= 5) PutPOINT(a, b, x, y, z, c, d, layerName_);
  TestNextSym(layerSet_);
}

void TBaseCADZEMReader::CheckSIGN() {
  recordLine_ = lineIndex_;
  int read = 0;
  int a = kMissingInt, b = kMissingInt;
  double y = kMissingReal, x = kMissingReal, z = kMissingReal, d = kMissingIntAsReal;
  const bool complete = TakeCommonFields(read, a, b, y, x, z, d)
                            ? read == 6
                            : FieldInt(a, read) && FieldInt(b, read) && FieldNumber(y, read) && FieldNumber(x, read) &&
                                  FieldNumber(z, read) && FieldNumber(d, read);
  ++numSymbols_;
  GetSymbol(true);
  if (!complete) ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, read >= 5 ? kWarning : kCritical);
  if (read < 6 || d == kMissingReal) d = kMissingIntAsReal;
  if (read >= 5) PutSIGN(a, b, x, y, z, scan::TruncateToInt(d), layerName_);
  TestNextSym(layerSet_);
}

void TBaseCADZEMReader::CheckLINE() {
  recordLine_ = lineIndex_;
  int read = 0;
  int a = kMissingInt, b = kMissingInt, c = kMissingInt;
  double v = kMissingReal;
  const bool complete = TakeCommonFields(read, a, b, c, v)
                            ? read == 4
                            : FieldInt(a, read) && FieldInt(b, read) && FieldInt(c, read) && FieldNumber(v, read);
  ++numLines_;
  SkipRestOfRecordLine();
  pointCount_ = 0;
  if (!complete && read < 3) {
    GetSymbol(true);
    ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, kCritical);
  } else {
    TakeCommonRun<&TBaseCADZEMReader::TakeCommonPoint>();
    GetSymbol(true);
  }
  while (!layerSet_.Contains(symbol_)) {
    if (symbol_ != symEmpty) {
      LinePoint p{kMissingInt, kMissingReal, kMissingReal, kMissingInt};
      int valid = 0;
      if (TokenInt(p.number))
        ++valid;
      else
        ErrorFound(kBadFormat, lineIndex_, column_, kCritical);
      valid += ReadVertexBody(p.y, p.x, &p.code, 1);
      if (valid >= 3)
        AddPoint(p.number, p.x, p.y, p.code);
      else
        ErrorFound(kUnexpectedEnd, lineIndex_, column_, kCritical);
    }
    TakeCommonRun<&TBaseCADZEMReader::TakeCommonPoint>();
    GetSymbol(true);
  }
  PutLINE(a, b, c, v, points_.data(), static_cast<int>(pointCount_), layerName_);
}

int TBaseCADZEMReader::ReadVertexBody(double& y, double& x, int* ints, int intCount) {
  const int bodyColumn = column_ + static_cast<int>(token_.size());
  // The body runs to the next ";" of the line.
  const std::size_t semicolon = rest_.find(';');
  std::string_view body = rest_.substr(0, semicolon);
  if (semicolon == std::string_view::npos)
    rest_ = {};
  else {
    rest_.remove_prefix(semicolon + 1);
    while (!rest_.empty() && static_cast<unsigned char>(rest_.front()) <= ' ') rest_.remove_prefix(1);
  }
  double* const reals[2] = {&y, &x};
  int valid = 0;
  for (int k = 0; k < 2 + intCount; ++k) {
    while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
    if (body.empty()) break;
    const std::size_t blank = body.find(' ');
    const std::string_view word = body.substr(0, blank);
    body.remove_prefix(blank == std::string_view::npos ? body.size() : blank);
    TokenValue tv;
    const Symbol s = Classify(word, tv);
    bool ok;
    if (k < 2) {
      ok = s == symInteger || s == symReal;
      if (ok) *reals[k] = tv.real;
    } else {
      ok = s == symInteger && FitsInt(tv.integer);
      if (ok) ints[k - 2] = static_cast<int>(tv.integer);
    }
    if (ok)
      ++valid;
    else
      ErrorFound(kBadFormat, lineIndex_, bodyColumn, kCritical);
  }
  return valid;
}

void TBaseCADZEMReader::CheckCONTUR() {
  recordLine_ = lineIndex_;
  int read = 0;
  int a = kMissingInt, b = kMissingInt;
  double y = kMissingReal, x = kMissingReal;
  const bool complete = TakeCommonFields(read, a, b, y, x)
                            ? read == 4
                            : FieldInt(a, read) && FieldInt(b, read) && FieldNumber(y, read) && FieldNumber(x, read);
  ++numConturs_;
  SkipRestOfRecordLine();
  ids_.clear();
  if (!complete) {
    GetSymbol(true);
    ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, kCritical);
  } else {
    TakeCommonRun<&TBaseCADZEMReader::TakeCommonId>();
    GetSymbol(true);
  }
  while (!layerSet_.Contains(symbol_)) {
    if (symbol_ != symEmpty) {
      ids_.push_back(IntOrMissing(true, lineIndex_));
    }
    TakeCommonRun<&TBaseCADZEMReader::TakeCommonId>();
    GetSymbol(true);
  }
  if (complete) PutCONTUR(a, b, x, y, ids_.data(), static_cast<int>(ids_.size()), layerName_);
}

void TBaseCADZEMReader::CheckTEXT() {
  recordLine_ = lineIndex_;
  int read = 0;
  int a = kMissingInt, b = kMissingInt;
  double y = kMissingReal, x = kMissingReal, z = kMissingReal;
  // The height is optional.
  const bool common = TakeCommonFields(read, a, b, y, x, z);
  const bool required =
      common ? read >= 4 : FieldInt(a, read) && FieldInt(b, read) && FieldNumber(y, read) && FieldNumber(x, read);
  const bool saved = resync_;
  if (required && !common) FieldNumber(z, read);
  ++numTexts_;
  SkipRestOfRecordLine();
  if (!required) {
    GetSymbol(true);
    ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, kCritical);
  }
  // The usual text line is taken as its one token; any other line's first token is read here.
  if (!required || !TakeCommonTextLine()) {
    if (required) GetSymbol(true);
    // No text line: the next record, the layer's end or the file's end follows at once.
    if (symbol_ == symT || symbol_ == symLAYER || symbol_ == symEND_LAYER || symbol_ == symEOF) {
      ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, kCritical);
      return;
    }
  }
  resync_ = false;
  recordLine_ = lineIndex_;
  int number = kMissingInt;
  std::string& text = scratch_;
  text.clear();
  std::string keyword, word, tail;
  bool lineDone = false;
  while (symbol_ != symP && symbol_ != symL && symbol_ != symS && symbol_ != symC && symbol_ != symET &&
         symbol_ != symEND_ET && symbol_ != symCONTROL && symbol_ != symTABLE && symbol_ != symEOF) {
    text += token_;
    if (rest_.empty()) {
      lineDone = true;
      break;
    }
    GetSymbol(true);
  }
  if (!lineDone) {
    keyword = token_;
    if (!text.empty() && !IsQuoted(text)) ErrorFound(kUnquotedText, recordLine_, column_, kWarning);
    if (GetSymbolOnLine()) {
      number = IntOrMissing(true, recordLine_);
      if (GetSymbolOnLine()) {
        word = token_;
        tail = GetCurrentLine();
        if (!tail.empty() && !IsQuoted(tail)) ErrorFound(kUnquotedText, recordLine_, column_, kWarning);
      }
    }
  }
  resync_ = saved;
  if (required) {
    DecodeText(texts_[0], TrimQuotes(text));
    DecodeText(texts_[1], keyword);
    DecodeText(texts_[2], word);
    DecodeText(texts_[3], TrimQuotes(tail));
    PutTEXT(a, b, x, y, z, texts_[0], texts_[1], texts_[2], texts_[3], number, layerName_);
  }
  GetSymbol(true);
  TestNextSym(layerSet_);
}

// ---- Control block ----

void TBaseCADZEMReader::ProcessControl() {
  const std::string raw = GetCurrentLine();
  const std::string name = cp1251::decode(raw);
  if (raw.empty()) ErrorFound(kControlWithoutName, lineIndex_, column_, kWarning);
  if (name != layerName_ && (layerAlias_.empty() || name != layerAlias_))
    ErrorFound(kControlNameDiffers, lineIndex_, column_, kWarning);
  if (progress_) progress_->SetMessage("Четене на контролен блок " + name);
  PreProcessControl(name);
  GetSymbol(true);
  while (controlSet_.Contains(symbol_)) {
    switch (symbol_) {
      case symNUMBER_POINTS: CheckNUMPOINTS(); break;
      case symNUMBER_LINES: CheckNUMLINES(); break;
      case symNUMBER_SYMBOLS: CheckNUMSYMBOLS(); break;
      case symNUMBER_TEXTS: CheckNUMTEXTS(); break;
      case symNUMBER_CONTURS: CheckNUMCONTURS(); break;
      case symCONTUR_AREA: CheckCONTURAREA(); break;
      case symCONTUR_NESTED: CheckCONTURNESTED(); break;
      case symCONTUR_SURROUND: CheckCONTURSURROUND(); break;
      case symCONTUR_NEIGHBOURS: CheckCONTURNEIGHBOURS(); break;
      case symCONTUR_CONFLICT: CheckCONTURCONFLICT(); break;
      case symEND_CONTROL:
        GetSymbol(true);
        TestNextSym(blockSet_);
        PostProcessControl(name);
        return;
      default: ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kCritical); return;
    }
    if (PollStop()) break;
  }
  PostProcessControl(name);
}

template <class Put>
void TBaseCADZEMReader::CheckNumber(Put put) {
  recordLine_ = lineIndex_;
  (this->*put)(IntOrMissing(NextValue(), recordLine_), layerName_);
  EndItem(controlSet_);
}

void TBaseCADZEMReader::CheckNUMPOINTS() { CheckNumber(&TBaseCADZEMReader::PutNUMPOINTS); }
void TBaseCADZEMReader::CheckNUMLINES() { CheckNumber(&TBaseCADZEMReader::PutNUMLINES); }
void TBaseCADZEMReader::CheckNUMSYMBOLS() { CheckNumber(&TBaseCADZEMReader::PutNUMSYMBOLS); }
void TBaseCADZEMReader::CheckNUMCONTURS() { CheckNumber(&TBaseCADZEMReader::PutNUMCONTURS); }
void TBaseCADZEMReader::CheckNUMTEXTS() { CheckNumber(&TBaseCADZEMReader::PutNUMTEXTS); }

void TBaseCADZEMReader::CheckCONTURAREA() {
  recordLine_ = lineIndex_;
  const int id = IntOrMissing(NextValue(), recordLine_);
  const double area = NumberOrMissing(NextValue(), recordLine_);
  PutCONTURAREA(id, area, layerName_);
  EndItem(controlSet_);
}

void TBaseCADZEMReader::CheckCONTURSURROUND() {
  recordLine_ = lineIndex_;
  int v[2];
  for (int& x : v) x = IntOrMissing(NextValue(), recordLine_);
  PutCONTURSURROUND(v[0], v[1], layerName_);
  EndItem(controlSet_);
}

void TBaseCADZEMReader::CheckIdList(bool nested) {
  recordLine_ = lineIndex_;
  const bool onLine = NextValue();
  const int id = IntOrMissing(onLine, recordLine_);
  ids_.clear();
  // A keyword taken for the identifier ends the list at once.
  if (!onLine || !controlSet_.Contains(symbol_)) GetSymbol(true);
  while (!controlSet_.Contains(symbol_)) {
    if (symbol_ != symEmpty) {
      ids_.push_back(IntOrMissing(true, lineIndex_));
    }
    GetSymbol(true);
  }
  const int count = static_cast<int>(ids_.size());
  if (nested)
    PutCONTURNESTED(id, ids_.data(), count, layerName_);
  else
    PutCONTURNEIGHBOURS(id, ids_.data(), count, layerName_);
  TestNextSym(controlSet_);
}

void TBaseCADZEMReader::CheckCONTURCONFLICT() {
  ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kWarning);
  EndItem(controlSet_);
}

void TBaseCADZEMReader::CheckCONTURNESTED() { CheckIdList(true); }
void TBaseCADZEMReader::CheckCONTURNEIGHBOURS() { CheckIdList(false); }

}  // namespace formatbank
