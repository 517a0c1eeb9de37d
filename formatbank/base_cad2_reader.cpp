// The CAD2 reader: word lists, header items, layer names, the C and T records and the control
// items with their 64-bit contour numbers. The tables are in base_cad2_reader_tables.cpp.
#include "formatbank/base_cad2_reader.h"

#include <utility>

#include "formatbank/reader_errors.h"

namespace formatbank {

using namespace reader_error;

TBaseCAD2Reader::TBaseCAD2Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCADReader(fileName, progress, errors) {
  defaultVersion_ = 2.0f;
  floorBlocks_ = false;
}

TBaseCAD2Reader::~TBaseCAD2Reader() = default;

void TBaseCAD2Reader::InitControlWords() { SetControlWords(false); }

void TBaseCAD2Reader::Execute() { ReadBlocks(); }

// ---- Layers and records ----

void TBaseCAD2Reader::CheckLayerName(const std::string& name) {
  static const std::pair<const char*, int> kNames[] = {
      {"CADASTER", kCadasterLayer}, {"REGPLAN", kRegPlanLayer}, {"POCHKATEG", kSoilLayer}};
  layerKind_ = kUnknownLayer;
  for (const auto& [known, kind] : kNames)
    if (name == known) layerKind_ = kind;
}

std::int64_t TBaseCAD2Reader::ContourNumber(int line) {
  if (symbol_ == symInteger) return value_.integer;
  ErrorFound(kBadFormat, line, column_, kCritical);
  return kMissingInt;
}

bool TBaseCAD2Reader::LineContourNumber(std::int64_t& value) {
  if (!NextValue()) return false;
  ++fieldsRead_;
  value = ContourNumber(recordLine_);
  return true;
}

void TBaseCAD2Reader::CheckCONTUR() {
  BeginRecord();
  int type = kMissingInt;
  std::int64_t number = kMissingInt;
  double y = kMissingReal, x = kMissingReal;
  (void)(LineInt(type) && LineContourNumber(number) && LineNumber(y) && LineNumber(x));
  ++numConturs_;
  const bool complete = EndRecordLine(4, 4, false, true);
  ReadLineNumbers();
  if (complete) PutCONTUR(type, number, x, y, lineNumbers_.data(), static_cast<int>(lineNumbers_.size()), layerName_);
}

void TBaseCAD2Reader::CheckTEXT() {
  BeginRecord();
  int index = kMissingInt, second = kMissingInt;
  double y = kMissingReal, x = kMissingReal, angle = kMissingReal;
  (void)(LineInt(index) && LineInt(second) && LineNumber(y) && LineNumber(x) && LineNumber(angle));
  ++numTexts_;
  // The angle is optional.
  const bool complete = EndRecordLine(4, 5, false, true);
  TextLine line;
  if (!ReadTextLine(line, BoundTail::RestOfLine)) return;
  // The number of a bound text, the token after its keyword.
  std::int64_t number = kMissingInt;
  if (!line.second.empty()) {
    TokenValue v;
    if (Classify(line.second, v) == symInteger)
      number = v.integer;
    else
      ErrorFound(kBadFormat, recordLine_, column_, kCritical);
  }
  if (complete)
    PutTEXT(index, second, x, y, angle, line.free, line.keyword, line.third, line.fourth, number, layerName_);
  GetSymbol(true);
  TestNextSym(layerSet_);
}

// ---- Control items ----

std::int64_t TBaseCAD2Reader::ReadContourNumber() {
  GetSymbol(true);
  return ContourNumber(recordLine_);
}

void TBaseCAD2Reader::ReadContourNumbers() {
  numbers_.clear();
  GetSymbol(true);
  while (!controlSet_.Contains(symbol_)) {
    if (symbol_ != symEmpty) numbers_.push_back(ContourNumber(lineIndex_));
    GetSymbol(true);
  }
}

void TBaseCAD2Reader::CheckCONTURAREA() {
  recordLine_ = lineIndex_;
  const std::int64_t number = ReadContourNumber();
  GetSymbol(true);
  double area;
  if (!TokenNumber(area)) {
    area = kMissingReal;
    ErrorFound(kBadFormat, recordLine_, column_, kCritical);
  }
  PutCONTURAREA(number, area, layerName_);
  EndControlItem();
}

void TBaseCAD2Reader::CheckCONTURSURROUND() {
  recordLine_ = lineIndex_;
  const std::int64_t number = ReadContourNumber();
  const std::int64_t surrounding = ReadContourNumber();
  PutCONTURSURROUND(number, surrounding, layerName_);
  EndControlItem();
}

void TBaseCAD2Reader::CheckCONTURNESTED() {
  recordLine_ = lineIndex_;
  const std::int64_t number = ReadContourNumber();
  ReadContourNumbers();
  PutCONTURNESTED(number, numbers_.data(), static_cast<int>(numbers_.size()), layerName_);
  TestNextSym(controlSet_);
}

void TBaseCAD2Reader::CheckCONTURNEIGHBOURS() {
  recordLine_ = lineIndex_;
  const std::int64_t number = ReadContourNumber();
  ReadContourNumbers();
  PutCONTURNEIGHBOURS(number, numbers_.data(), static_cast<int>(numbers_.size()), layerName_);
  TestNextSym(controlSet_);
}

}  // namespace formatbank
