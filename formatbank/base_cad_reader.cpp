// The shared core of the CAD dialects: block order, layer and floor blocks, record lines, text
// lines and the control items on text identifiers.
//
// The values of a record's first line are read with GetSymbolOnLine, so a line that runs out is
// noticed before the next line is touched; the symbol after the line is then read and a line
// that ended early is reported at the line of that symbol, where the reading stands.
#include "formatbank/base_cad_reader.h"

#include "formatbank/reader_errors.h"
#include "formatbank/reader_exceptions.h"
#include "formatbank/text_scan.h"
#include "formkit/progress_mngr_base.h"
#include "utils/cp1251.h"

namespace formatbank {

using namespace reader_error;

namespace {

bool IsQuoted(std::string_view text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

// The header items of CAD2 and CAD3 in the order of their counts.
enum HeaderCounter {
  hiVERSION,
  hiEKATTE,
  hiNAME,
  hiPROGRAM,
  hiDATE,
  hiFIRM,
  hiREFERENCE,
  hiWINDOW,
  hiCOORDTYPE,
  hiEND_HEADER,
  hiCount
};

}  // namespace

TBaseCADReader::TBaseCADReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCADZEMReader(fileName, progress, errors) {
  headerSet_.Add(symEKATTE);
  textEndSet_ = layerSet_;
  for (Symbol s : {symT, symLAYER, symEND_LAYER}) textEndSet_.Remove(s);
}

TBaseCADReader::~TBaseCADReader() = default;

// ---- Words and tables ----

void TBaseCADReader::InitHeaderWords() {
  static const std::pair<const char*, Symbol> kWords[] = {{"HEADER", symHEADER},
                                                          {"VERSION", symVERSION},
                                                          {"EKATTE", symEKATTE},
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
                                                          {"TABLE", symTABLE}};
  SetWords(kWords);
}

void TBaseCADReader::InitLayerWords() {
  static const std::pair<const char*, Symbol> kWords[] = {{"LAYER", symLAYER},
                                                          {"P", symP},
                                                          {"L", symL},
                                                          {"S", symS},
                                                          {"C", symC},
                                                          {"T", symT},
                                                          {"ET", symET},
                                                          {"END_ET", symEND_ET},
                                                          {"END_LAYER", symEND_LAYER},
                                                          {"CONTROL", symCONTROL},
                                                          {"TABLE", symTABLE}};
  SetWords(kWords);
}

void TBaseCADReader::InitTableWords() {
  static const std::pair<const char*, Symbol> kWords[] = {
      {"TABLE", symTABLE}, {"F", symF}, {"D", symD}, {"END_TABLE", symEND_TABLE}, {"LAYER", symLAYER}};
  SetWords(kWords);
}

void TBaseCADReader::SetControlWords(bool withConflict) {
  static const std::pair<const char*, Symbol> kWords[] = {{"LAYER", symLAYER},
                                                          {"CONTROL", symCONTROL},
                                                          {"NUMBER_POINTS", symNUMBER_POINTS},
                                                          {"NUMBER_LINES", symNUMBER_LINES},
                                                          {"NUMBER_SYMBOLS", symNUMBER_SYMBOLS},
                                                          {"NUMBER_TEXTS", symNUMBER_TEXTS},
                                                          {"NUMBER_CONTURS", symNUMBER_CONTURS},
                                                          {"CONTUR_AREA", symCONTUR_AREA},
                                                          {"CONTUR_NESTED", symCONTUR_NESTED},
                                                          {"CONTUR_SURROUND", symCONTUR_SURROUND},
                                                          {"CONTUR_NEIGHBOURS", symCONTUR_NEIGHBOURS},
                                                          {"END_CONTROL", symEND_CONTROL},
                                                          {"TABLE", symTABLE}};
  SetWords(kWords);
  if (withConflict) AddWord("CONTUR_CONFLICT", symCONTUR_CONFLICT);
}

bool TBaseCADReader::SelectTable(std::span<const CadTableDef> tables, const std::string& name) {
  const int index = CadTableIndex(tables, name);
  if (index < 0) {
    ErrorFound(kBadTableName, lineIndex_, column_, kCritical);
    return false;
  }
  ClearTableElements();
  tableNumber_ = index;
  tableElements_ = CadTableStructure(tables[static_cast<std::size_t>(index)]);
  return true;
}

// ---- Blocks ----

void TBaseCADReader::ReadBlocks() {
  if (!ReadFileHeader()) return PostProcess();
  bool firstLayer = true;
  bool tablesSeen = false;
  for (;;) {
    if (symbol_ == symLAYER || firstLayer) {
      if (symbol_ == symLAYER) {
        numPoints_ = numLines_ = numSymbols_ = numTexts_ = numConturs_ = 0;
        InitLayerWords();
        ProcessLayer();
      } else {
        ErrorFound(kNoLayer, lineIndex_, column_, kCritical);
      }
      firstLayer = false;
      if (stopped_) return PostProcess();
      if (symbol_ == symCONTROL) {
        InitControlWords();
        ProcessControl();
      } else {
        ErrorFound(kNoControl, lineIndex_, column_, kCritical);
      }
    } else if (symbol_ == symTABLE) {
      tablesSeen = true;
      InitTableWords();
      ProcessTables();
    } else if (symbol_ == symEOF) {
      break;
    } else {
      // A block keyword out of place, or anything else: the rest of the file is still read.
      ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kCritical);
      while (symbol_ != symLAYER && symbol_ != symTABLE && symbol_ != symEOF) {
        GetCurrentLine();
        GetSymbol(true);
      }
    }
    if (stopped_) return PostProcess();
  }
  if (!tablesSeen) ErrorFound(kNoTables, lineIndex_, column_, kCritical);
  PostProcess();
}

void TBaseCADReader::ProcessHeader() {
  using R = TBaseCADReader;
  static const HeaderItem<R> kItems[] = {{symVERSION, &R::CheckVERSION, hiVERSION},
                                         {symEKATTE, &R::CheckEKATTE, hiEKATTE},
                                         {symNAME, &R::CheckNAME, hiNAME},
                                         {symPROGRAM, &R::CheckPROGRAM, hiPROGRAM},
                                         {symDATE, &R::CheckDATE, hiDATE},
                                         {symFIRM, &R::CheckFIRM, hiFIRM},
                                         {symREFERENCE, &R::CheckREFERENCE, hiREFERENCE},
                                         {symWINDOW, &R::CheckWINDOW, hiWINDOW},
                                         {symCOORDTYPE, &R::CheckCOORDTYPE, hiCOORDTYPE}};
  int counts[hiCount] = {};
  ReadHeaderItems(counts, hiEND_HEADER, kItems);
}

void TBaseCADReader::CheckHeaderElements(int* counts) {
  // The error of each missing item; NAME is optional.
  static constexpr int kCodes[hiCount] = {kNoVersion, kNoEKATTE,    0,         kNoPROGRAM,   kNoDATE,
                                          kNoFIRM,    kNoREFERENCE, kNoWINDOW, kNoCOORDTYPE, kNoEND_HEADER};
  CheckHeaderCounts(counts, kCodes, hiCount);
}

void TBaseCADReader::CheckEKATTE() {
  PutEKATTE(ReadCodeItem());
  EndItem(headerSet_);
}

void TBaseCADReader::CheckHeaderCounts(const int* counts, const int* missingCodes, int count) {
  int total = 0;
  for (int i = 0; i < count; ++i) total += counts[i];
  if (total > count) ErrorFound(kRepeatedHeaderItem, lineIndex_, column_, kWarning);
  for (int i = 0; i < count; ++i)
    if (counts[i] == 0 && missingCodes[i] != 0) ErrorFound(missingCodes[i], lineIndex_, column_, kWarning);
}

// ---- Layer block ----

void TBaseCADReader::ProcessLayer() {
  const std::string raw = GetCurrentLine();
  if (raw.empty()) ErrorFound(kLayerWithoutName, lineIndex_, column_, kWarning);
  layerName_ = cp1251::decode(raw);
  // Classified first: a dialect may rename the layer, and its callbacks see the new name.
  CheckLayerName(std::string(layerName_));
  if (progress_) progress_->SetMessage("Четене на слой " + layerName_);
  PreProcessLayer(layerName_);
  if (layerKind_ == kUnknownLayer) ErrorFound(kBadLayerName, lineIndex_, column_, kWarning);
  GetSymbol(true);
  resync_ = true;
  followSet_ = layerSet_;
  auto leave = [this] {
    resync_ = false;
    PostProcessLayer(layerName_);
  };
  // A block keyword where a record belongs ends the block.
  auto outOfPlace = [&] {
    resync_ = false;
    ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kCritical);
    leave();
  };
  while (layerSet_.Contains(symbol_)) {
    try {
      switch (symbol_) {
        case symP: CheckPOINT(); break;
        case symL: CheckLINE(); break;
        case symS: CheckSIGN(); break;
        case symC: CheckCONTUR(); break;
        case symT: CheckTEXT(); break;
        case symET:
          if (!floorBlocks_) return outOfPlace();
          CheckET();
          if (floorSkip_) {
            SkipFloorBlock();
            if (symbol_ == symEOF) return leave();
          }
          break;
        case symEND_ET:
          if (!floorBlocks_) return outOfPlace();
          PutENDET();
          GetSymbol(true);
          break;
        case symEND_LAYER:
          // What follows the layer's end belongs to no layer: it is skipped, never read into it.
          GetSymbol(true);
          resync_ = false;
          TestNextSym(blockSet_);
          return leave();
        default: return outOfPlace();
      }
    } catch (const EReaderException&) {
      // The record was abandoned; the symbol that stopped it starts the next one.
      ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, kCritical);
      TestNextSym(followSet_);
    }
    if (PollStop()) break;
  }
  leave();
}

void TBaseCADReader::SkipFloorBlock() {
  // Whole lines, so that the text line of a T record is never taken for a record.
  while (symbol_ != symET && symbol_ != symEND_ET && symbol_ != symEND_LAYER && symbol_ != symLAYER &&
         symbol_ != symCONTROL && symbol_ != symTABLE && symbol_ != symEOF) {
    GetCurrentLine();
    GetSymbol(true);
  }
  floorSkip_ = false;
  // The END_ET of the skipped block closes it; the records after it are read again.
  if (symbol_ == symEND_ET) GetSymbol(true);
}

// ---- Record lines ----

void TBaseCADReader::BeginRecord() {
  recordLine_ = lineIndex_;
  fieldsRead_ = 0;
}

void TBaseCADReader::ReadInt(int& value) {
  GetSymbol(true);
  value = IntOrMissing(true, recordLine_);
}

void TBaseCADReader::ReadNumber(double& value) {
  GetSymbol(true);
  value = NumberOrMissing(true, recordLine_);
}

void TBaseCADReader::ReadDate(TDateTime& value, bool taken) {
  if (!taken) GetSymbol(true);
  if (symbol_ == symDate)
    value = value_.date;
  else if (symbol_ == symInteger && value_.integer == 0)
    value = kNullDate;
  else {
    value = kNullDate;
    ErrorFound(kBadFormat, recordLine_, column_, kCritical);
  }
}

bool TBaseCADReader::LineToken(std::string& value) {
  // Only its text is taken: the token is cut, not classified. The next token read, or the end
  // of the record line, sets the class again before any error is reported.
  if (!GetSymbolOnLine(false)) return false;
  ++fieldsRead_;
  DecodeText(value, token_);
  return true;
}

bool TBaseCADReader::LineText(std::string& value) {
  if (!NextValue()) return false;
  ++fieldsRead_;
  if (symbol_ == symString) {
    DecodeText(value, scan::WithoutQuotes(token_));
  } else {
    value = TokenUtf8();
    ErrorFound(kUnquotedText, recordLine_, column_, kCritical);
  }
  return true;
}

void TBaseCADReader::DropRestOfLine() {
  while (GetSymbolOnLine()) ErrorFound(kUnexpectedSymbol, recordLine_, column_, kWarning);
}

bool TBaseCADReader::EndRecordLine(int complete, int total, bool warnShort, bool dropExtra) {
  const int read = fieldsRead_;
  if (dropExtra) DropRestOfLine();
  GetSymbol(true);
  if (read < complete)
    ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, kCritical);
  else if (read < total && warnShort)
    ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, kWarning);
  return read >= complete;
}

void TBaseCADReader::ReadLineNumbers() {
  lineNumbers_.clear();
  while (!layerSet_.Contains(symbol_)) {
    if (symbol_ != symEmpty) lineNumbers_.push_back(IntOrMissing(true, lineIndex_));
    GetSymbol(true);
  }
}

bool TBaseCADReader::ReadTextLine(TextLine& line, BoundTail tail) {
  for (std::string* text : {&line.free, &line.keyword, &line.second, &line.third, &line.fourth}) text->clear();
  if (symbol_ == symT || symbol_ == symLAYER || symbol_ == symEND_LAYER || symbol_ == symEOF) {
    ErrorWithoutResync(kUnexpectedEnd, lineIndex_, column_, kCritical);
    return false;
  }
  const bool saved = resync_;
  resync_ = false;
  recordLine_ = lineIndex_;
  std::string& free = freeText_;
  free.clear();
  // The text ends at the line's end or at a keyword of the records, which begins a bound text.
  bool bound = false;
  for (;;) {
    if (textEndSet_.Contains(symbol_)) {
      bound = true;
      break;
    }
    free += token_;
    if (rest_.empty()) break;
    GetSymbol(true);
  }
  if (bound) {
    if (!free.empty() && !IsQuoted(free)) ErrorFound(kUnquotedText, recordLine_, column_, kWarning);
    DecodeText(line.keyword, token_);
    std::string* const parts[] = {&line.second, &line.third, &line.fourth};
    // The parts read as tokens; a rest-of-line tail is the line's rest after them.
    const std::string* const lastToken = tail == BoundTail::Token ? &line.fourth : &line.third;
    for (std::string* part : parts) {
      if (part == &line.fourth && tail == BoundTail::RestOfLine) {
        const std::string rest = GetCurrentLine();
        if (!rest.empty() && !IsQuoted(rest)) ErrorFound(kUnquotedText, recordLine_, column_, kWarning);
        DecodeText(*part, scan::WithoutQuotes(rest));
        break;
      }
      // A part that another token follows is only cut, not classified: the class of the last
      // token read is the one that stays, for the errors the caller reports after.
      const std::string_view before = rest_;
      if (!GetSymbolOnLine(part == lastToken)) break;
      if (part != lastToken && rest_.empty()) {
        rest_ = before;
        GetSymbolOnLine();
      }
      if (part == &line.fourth) {
        if (symbol_ != symString) ErrorFound(kUnquotedText, recordLine_, column_, kWarning);
        DecodeText(*part, scan::WithoutQuotes(token_));
      } else {
        DecodeText(*part, token_);
      }
    }
  }
  DecodeText(line.free, scan::WithoutQuotes(free));
  resync_ = saved;
  return true;
}

bool TBaseCADReader::ReadFloorLine(std::string& name, int& number) {
  BeginRecord();
  number = kMissingInt;
  bool faulty = false;
  if (LineToken(name)) {
    if (name.empty()) {
      faulty = true;
      ErrorFound(kBadFormat, recordLine_, column_, kCritical);
    }
    if (NextValue()) {
      ++fieldsRead_;
      if (!TokenInt(number)) {
        faulty = true;
        ErrorFound(kBadFormat, recordLine_, column_, kCritical);
      }
    }
  }
  return EndRecordLine(2, 2, false, true) && !faulty;
}

// ---- Control items ----

std::string TBaseCADReader::ReadIdentifier() {
  GetSymbol(true);
  return TokenUtf8();
}

void TBaseCADReader::ReadIdentifierList() {
  identifiers_.clear();
  GetSymbol(true);
  while (!controlSet_.Contains(symbol_)) {
    if (symbol_ != symEmpty) identifiers_.push_back(TokenUtf8());
    GetSymbol(true);
  }
}

void TBaseCADReader::EndControlItem() {
  // A last value that began a new line is left to the test, which skips it.
  if (!newLine_) GetSymbol(true);
  TestNextSym(controlSet_);
}

void TBaseCADReader::CheckCONTURAREA() {
  recordLine_ = lineIndex_;
  const std::string id = ReadIdentifier();
  GetSymbol(true);
  double area;
  if (!TokenNumber(area)) {
    area = kMissingReal;
    ErrorFound(kBadFormat, recordLine_, column_, kCritical);
  }
  PutCONTURAREA(id, area, layerName_);
  EndControlItem();
}

void TBaseCADReader::CheckCONTURSURROUND() {
  recordLine_ = lineIndex_;
  const std::string id = ReadIdentifier();
  const std::string surrounding = ReadIdentifier();
  PutCONTURSURROUND(id, surrounding, layerName_);
  EndControlItem();
}

void TBaseCADReader::CheckCONTURNESTED() {
  recordLine_ = lineIndex_;
  const std::string id = ReadIdentifier();
  ReadIdentifierList();
  PutCONTURNESTED(id, identifiers_.data(), static_cast<int>(identifiers_.size()), layerName_);
  TestNextSym(controlSet_);
}

void TBaseCADReader::CheckCONTURNEIGHBOURS() {
  recordLine_ = lineIndex_;
  const std::string id = ReadIdentifier();
  ReadIdentifierList();
  PutCONTURNEIGHBOURS(id, identifiers_.data(), static_cast<int>(identifiers_.size()), layerName_);
  TestNextSym(controlSet_);
}

}  // namespace formatbank
