// The CAD4 reader: word lists, block order, header items, records, floor lines and
// CONTUR_CONFLICT. The tables are in base_cad4_reader_tables.cpp.
#include "formatbank/base_cad4_reader.h"

#include <iterator>
#include <utility>

#include "formatbank/base_cad_reader_values.h"
#include "formatbank/reader_errors.h"
#include "formatbank/text_scan.h"
#include "utils/cp1251.h"

namespace formatbank {

using namespace reader_error;

namespace {

// Header items in the order of their counts.
struct Cad4Header {
  // The values index both the counts array and kCodes in CheckHeaderElements, so they must stay
  // consecutive from zero with hiCount last. hiVERSION is 0 and hiEND_HEADER 11, which makes
  // hiCount 12.
  enum : int {
    hiVERSION,
    hiEKATTE,
    hiNAME,
    hiPROGRAM,
    hiDATE,
    hiFIRM,
    hiREFERENCE,
    hiWINDOW,
    hiCOORDTYPE,
    hiCONTENTS,
    hiCOMMENT,
    hiEND_HEADER,
    hiCount
  };
};

}  // namespace

TBaseCAD4Reader::TBaseCAD4Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCADReader(fileName, progress, errors) {
  // These two items are added to the header symbols of the base reader; the header handlers pass
  // this set to EndItem to check what follows them.
  for (Symbol s : {symCONTENTS, symCOMMENT}) headerSet_.Add(s);
  defaultVersion_ = 4.0f;
}

TBaseCAD4Reader::~TBaseCAD4Reader() = default;

// LAYER, CONTROL and TABLE are no header items and have no row in kItems; they are in the list so
// that the start of another block is recognised while header words are in force.
void TBaseCAD4Reader::InitHeaderWords() {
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
                                                          {"CONTENTS", symCONTENTS},
                                                          {"COMMENT", symCOMMENT},
                                                          {"END_HEADER", symEND_HEADER},
                                                          {"LAYER", symLAYER},
                                                          {"CONTROL", symCONTROL},
                                                          {"TABLE", symTABLE}};
  SetWords(kWords);
}

// The same shared list as in CAD3, but asked for with true instead of false.
void TBaseCAD4Reader::InitControlWords() { SetControlWords(true); }

void TBaseCAD4Reader::Execute() { ReadBlocks(); }

// ---- Header ----

void TBaseCAD4Reader::ProcessHeader() {
  using R = TBaseCAD4Reader;
  // Ties each item's symbol to its handler and its count. END_HEADER has no handler, so its count
  // is passed to ReadHeaderItems separately.
  static const HeaderItem<R> kItems[] = {{symVERSION, &R::CheckVERSION, Cad4Header::hiVERSION},
                                         {symEKATTE, &R::CheckEKATTE, Cad4Header::hiEKATTE},
                                         {symNAME, &R::CheckNAME, Cad4Header::hiNAME},
                                         {symPROGRAM, &R::CheckPROGRAM, Cad4Header::hiPROGRAM},
                                         {symDATE, &R::CheckDATE, Cad4Header::hiDATE},
                                         {symFIRM, &R::CheckFIRM, Cad4Header::hiFIRM},
                                         {symREFERENCE, &R::CheckREFERENCE, Cad4Header::hiREFERENCE},
                                         {symWINDOW, &R::CheckWINDOW, Cad4Header::hiWINDOW},
                                         {symCOORDTYPE, &R::CheckCOORDTYPE, Cad4Header::hiCOORDTYPE},
                                         {symCONTENTS, &R::CheckCONTENTS, Cad4Header::hiCONTENTS},
                                         {symCOMMENT, &R::CheckCOMMENT, Cad4Header::hiCOMMENT}};
  // Zeroed on each call, so an item that does not occur keeps the count 0 by which it is found
  // missing.
  int counts[Cad4Header::hiCount] = {};
  ReadHeaderItems(counts, Cad4Header::hiEND_HEADER, kItems);
}

// kCodes runs parallel to the Cad4Header values: position 2 is NAME, whose 0 stands for no error.
// A list that is too short would still compile and fill its end with zeros, so a new item needs
// its code at the same position.
void TBaseCAD4Reader::CheckHeaderElements(int* counts) {
  // The error of each missing item; NAME is optional.
  static constexpr int kCodes[Cad4Header::hiCount] = {kNoVersion, kNoEKATTE,    0,         kNoPROGRAM,   kNoDATE,
                                                      kNoFIRM,    kNoREFERENCE, kNoWINDOW, kNoCOORDTYPE, kNoCONTENTS,
                                                      kNoCOMMENT, kNoEND_HEADER};
  CheckHeaderCounts(counts, kCodes, Cad4Header::hiCount);
}

// Splits the line at commas rather than blanks, so a name of several words stays one token: in
// "7,two words,more" the code is 7 and the name "two words".
void TBaseCAD4Reader::CheckCOORDTYPE() {
  recordLine_ = lineIndex_;
  const std::string saved = std::exchange(separator_, std::string(1, ','));
  // A missing or wrong code is reported as a warning and the item is still delivered.
  const int code = IntOrMissing(NextValue(), recordLine_, kWarning);
  std::string name;
  // The writer quotes the name; its quotes are no part of it.
  if (NextValue()) name = symbol_ == symString ? cp1251::decode(TrimQuotes(std::string(token_))) : TokenUtf8();
  // An empty name is also just a warning; PutCOORDTYPE is called with it.
  if (name.empty()) ErrorFound(kNoData, recordLine_, column_, kWarning);
  const std::string rest = cp1251::decode(GetCurrentLine());
  // Must come after the last read of this line and before EndItem goes on to the next item. A
  // comma left in place would also keep TakeCommonVertices from working, as it requires a blank
  // separator.
  separator_ = saved;
  PutCOORDTYPE(code, name, rest);
  EndItem(headerSet_);
}

// Takes the text of the line as a whole, without splitting it into tokens, and converts it from
// code page 1251 to UTF-8. An empty text is delivered without an error.
void TBaseCAD4Reader::CheckCONTENTS() {
  recordLine_ = lineIndex_;
  PutCONTENTS(cp1251::decode(GetCurrentLine()));
  EndItem(headerSet_);
}

// Handled like CONTENTS: one line of free text per item, delivered as it stands after conversion.
void TBaseCAD4Reader::CheckCOMMENT() {
  recordLine_ = lineIndex_;
  PutCOMMENT(cp1251::decode(GetCurrentLine()));
  EndItem(headerSet_);
}

// ---- Layers and records ----

void TBaseCAD4Reader::CheckLayerName(const std::string& name) {
  // In the order of the kinds: a name's position is its kind.
  static const char* const kNames[] = {"CADASTER", "LESO", "SHEMI", "REGPLAN", "POCHKATEG"};
  // Stops the build when a name is added without a matching kind, or the reverse. It checks the
  // number of names, not their order: "SHEMI" at position 2 must be the kind with value 2.
  static_assert(std::size(kNames) == kUnknownLayer);
  // Set first, so that a name without a match does not keep the kind of the layer before it.
  layerKind_ = kUnknownLayer;
  for (int i = 0; i < kUnknownLayer; ++i)
    if (name == kNames[i]) layerKind_ = i;
}

// Reads up to 17 fields, of which index, number, y and x are required. Values are read from left
// to right and the chain stops at the first failure, so whatever was not reached keeps its missing
// mark.
void TBaseCAD4Reader::CheckPOINT() {
  BeginRecord();
  int index = kMissingInt, number = kMissingInt, int1 = kMissingInt, int2 = kMissingInt;
  int ints[4] = {kMissingInt, kMissingInt, kMissingInt, kMissingInt};
  double y = kMissingReal, x = kMissingReal, z = kMissingReal, real1 = kMissingReal, real2 = kMissingReal,
         real3 = kMissingReal;
  std::string text;
  TDateTime birth = kNullDate, death = kNullDate;
  (void)(LineValues(index, number, y, x, z, int1, real1, real2, int2, real3, ints[0], ints[1], ints[2], ints[3]) &&
         LineText(text) && LineValues(birth, death));
  ++numPoints_;
  // 4 and 17 are the least and the full number of fields; a field added to the chain above must
  // raise the second. A refused line is counted but gives no callback.
  if (EndRecordLine(4, 17, true, false))
    PutPOINT(index, number, x, y, z, int1, real1, real2, int2, real3, ints[0], ints[1], ints[2], ints[3], text, birth,
             death, layerName_);
  TestNextSym(layerSet_);
}

// Here the angle is required too: five fields must be present, while scale, birth and death may be
// absent.
void TBaseCAD4Reader::CheckSIGN() {
  BeginRecord();
  int index = kMissingInt, number = kMissingInt;
  double y = kMissingReal, x = kMissingReal, angle = kMissingReal, scale = kMissingReal;
  TDateTime birth = kNullDate, death = kNullDate;
  (void)LineValues(index, number, y, x, angle, scale, birth, death);
  ++numSymbols_;
  if (EndRecordLine(5, 8, true, false))
    PutSIGN(index, number, x, y, angle, static_cast<float>(scale), birth, death, layerName_);
  TestNextSym(layerSet_);
}

// The line has five required fields and an optional length, then the vertices follow. Unlike the
// other records, an L record reaches its callback even when its line was faulty, with missing
// marks for the fields not read.
void TBaseCAD4Reader::CheckLINE() {
  BeginRecord();
  int index = kMissingInt, number = kMissingInt, kind = kMissingInt;
  TDateTime birth = kNullDate, death = kNullDate;
  double length = kMissingReal;
  (void)LineValues(index, number, kind, birth, death, length);
  ++numLines_;
  // The length is optional; a line that ends earlier still gives its record.
  vertices_.clear();
  // With five fields read the record stands, so the rest of its line is dropped and the vertices
  // are tried on the quick path at once. GetSymbol then fetches the symbol at which that path
  // stopped, which ReadVertices expects as its first.
  if (fieldsRead_ >= 5) {
    DropRestOfLine();
    TakeCommonVertices();
    GetSymbol(true);
  } else {
    // Too few fields: the line is checked and reported here, and its result is not used because
    // PutLINE follows anyway.
    EndRecordLine(5, 6, false, true);
  }
  ReadVertices();
  PutLINE(index, number, kind, birth, death, length, vertices_.data(), static_cast<int>(vertices_.size()), layerName_);
  TestNextSym(layerSet_);
}

// Parses one complete vertex and returns the position behind it. On null nothing has been stored
// and the caller's position is unchanged, so the general path can read the same vertex from its
// start.
[[gnu::always_inline]] inline const char* TBaseCAD4Reader::TakeCommonVertex(const char* p, const char* const end) {
  // The general path cuts the number at the separator and trims what follows; it then takes the
  // body up to ";" and splits it at blanks only.
  int number, digits;
  p = scan::ScanBlockInt(p, number, digits);
  if (p == nullptr || p == end || *p != ' ') return nullptr;
  while (p < end && scan::IsBlank(*p)) ++p;
  // A number must end at a blank, a semicolon or the end of the line; "12a" is left to the general
  // path, which decides what is wrong with it.
  auto ends = [&] { return p == end || *p == ' ' || *p == ';'; };
  // Fails at the end of the line, so a vertex cut off there is also left to the general path.
  auto skip = [&] {
    while (p < end && *p == ' ') ++p;
    return p != end;
  };
  TokenValue v;
  Symbol s;
  double coordinates[2];
  for (double& c : coordinates) {
    if (!skip() || !(p = scan::ScanBlockReal(p, end, v, s, realShape_)) || !ends()) return nullptr;
    c = v.real;
  }
  int attrs[3];
  for (int& a : attrs)
    if (!skip() || !(p = scan::ScanBlockInt(p, a, digits)) || !ends()) return nullptr;
  while (p < end && *p == ' ') ++p;
  // The last vertex of a line may lack its semicolon. Anything else behind the third attribute,
  // such as a seventh value, refuses the vertex before it is stored.
  if (p < end) {
    if (*p != ';') return nullptr;
    ++p;
    while (p < end && scan::IsBlank(*p)) ++p;
  }
  // The file gives y first: "3 100.5 200.25 1 0 0;" leaves 100.5 in coordinates[0] and is stored
  // as number 3, x 200.25, y 100.5.
  vertices_.push_back({number, coordinates[1], coordinates[0], attrs[0], attrs[1], attrs[2]});
  return p;
}

void TBaseCAD4Reader::TakeCommonVertices() {
  // Fetching the lines here instead of in GetSymbol differs only in the new-line mark.
  if (!fastRecords_ || separator_ != " ") return;
  for (;;) {
    // Empty lines are passed over; at the end of the input the function leaves with what it has
    // taken so far.
    while (rest_.empty())
      if (!GetNextLine()) return;
    const char* p = rest_.data();
    const char* const end = p + rest_.size();
    while (p != end) {
      const char* const next = TakeCommonVertex(p, end);
      if (!next) break;
      p = next;
    }
    // Moves rest_ past the vertices already stored; without this GetSymbol would read them a
    // second time. If the whole line was used, rest_ becomes empty and the loop fetches the next
    // one.
    rest_ = std::string_view(p, static_cast<std::size_t>(end - p));
    // Something is left that is no common vertex, perhaps an odd one or the next record; it stays
    // in rest_ for GetSymbol.
    if (p != end) return;
  }
}

// Runs until symbol_ is one of layerSet_, the start of what follows the record. On entry symbol_
// must already hold the first token not yet handled.
void TBaseCAD4Reader::ReadVertices() {
  while (!layerSet_.Contains(symbol_)) {
    if (symbol_ != symEmpty) {
      CAD4LinePoint p{kMissingInt, kMissingReal, kMissingReal, kMissingInt, kMissingInt, kMissingInt};
      int good = 0;
      // A wrong number is reported, but the body is still read, so that the reader does not take
      // its coordinates for further vertex numbers.
      if (TokenInt(p.Number))
        ++good;
      else
        ErrorFound(kBadFormat, lineIndex_, column_, kCritical);
      int attrs[3] = {kMissingInt, kMissingInt, kMissingInt};
      good += ReadVertexBody(p.Y, p.X, attrs, 3);
      p.Attr1 = attrs[0];
      p.Attr2 = attrs[1];
      p.Attr3 = attrs[2];
      // Three good values suffice, as with number, y and x and no attributes; the rest stays
      // missing. With fewer the vertex is reported and left out, and the record goes on.
      if (good >= 3)
        vertices_.push_back(p);
      else
        ErrorFound(kUnexpectedEnd, lineIndex_, column_, kCritical);
    }
    // After an odd vertex the quick path is tried again, so one exception does not slow down the
    // rest of the record.
    TakeCommonVertices();
    GetSymbol(true);
  }
}

// Reads the line "kind id y x" with optional birth and death, then the numbers of the lines that
// form the contour.
void TBaseCAD4Reader::CheckCONTUR() {
  BeginRecord();
  int kind = kMissingInt;
  std::string id;
  double y = kMissingReal, x = kMissingReal;
  TDateTime birth = kNullDate, death = kNullDate;
  (void)LineValues(kind, id, y, x, birth, death);
  ++numConturs_;
  const bool complete = EndRecordLine(4, 6, true, true);
  // Must run for a faulty record too, otherwise its line numbers would be left standing before the
  // next record.
  ReadLineNumbers();
  if (complete)
    PutCONTUR(kind, id, x, y, birth, death, lineNumbers_.data(), static_cast<int>(lineNumbers_.size()), layerName_);
}

void TBaseCAD4Reader::CheckTEXT() {
  BeginRecord();
  int index = kMissingInt, number = kMissingInt;
  double y = kMissingReal, x = kMissingReal, real1 = kMissingReal, angle = kMissingReal;
  TDateTime birth = kNullDate, death = kNullDate;
  std::string alignment;
  (void)LineValues(index, number, y, x, real1, birth, death, angle, alignment);
  ++numTexts_;
  // Nine fields at most, from index to alignment; the first four, up to x, are required.
  const bool complete = EndRecordLine(4, 9, true, true);
  // A member, not a local as in CAD3, so its strings can be reused from record to record.
  TextLine& line = textLine_;
  // Leaves before the callback and before the symbol is advanced.
  if (!ReadTextLine(line, BoundTail::Token)) return;
  // The order here is free, keyword, third, fourth, second, as PutTEXT declares it. All of them
  // are strings, so a swap would compile unnoticed.
  if (complete)
    PutTEXT(index, number, x, y, static_cast<float>(real1), birth, death, angle, alignment, line.free, line.keyword,
            line.third, line.fourth, line.second, layerName_);
  GetSymbol(true);
  TestNextSym(layerSet_);
}

void TBaseCAD4Reader::CheckET() {
  std::string name;
  int number;
  const bool good = ReadFloorLine(name, number);
  if (good) PutET(number, name);
  // Assigned for good and bad lines alike, so a good ET line also clears the mark left by a bad
  // one.
  floorSkip_ = !good;
  TestNextSym(layerSet_);
}

void TBaseCAD4Reader::CheckCONTURCONFLICT() {
  recordLine_ = lineIndex_;
  // Two statements on purpose: C++ leaves the order of evaluating arguments open, so calls inside
  // PutCONTURCONFLICT(...) could swap the identifiers.
  const std::string id = ReadIdentifier();
  const std::string other = ReadIdentifier();
  PutCONTURCONFLICT(id, other);
  EndControlItem();
}

}  // namespace formatbank
