// The CAD3 reader: word lists, header, layer names, the C and T records on text identifiers,
// the ET line and the delivery of table rows.
#include "formatbank/base_cad3_reader.h"

#include <utility>

#include "formatbank/cad3_tables.h"
#include "formatbank/common_fields.h"
#include "formatbank/reader_errors.h"
#include "formatbank/table_row.h"
#include "formatbank/text_scan.h"

namespace formatbank {

using namespace reader_error;

TBaseCAD3Reader::TBaseCAD3Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCADReader(fileName, progress, errors) {
  // Assigned in the body because the member belongs to the base class and cannot stand in this
  // initialiser list.
  defaultVersion_ = 3.0f;
}

TBaseCAD3Reader::~TBaseCAD3Reader() = default;

void TBaseCAD3Reader::InitControlWords() { SetControlWords(false); }

void TBaseCAD3Reader::Execute() { ReadBlocks(); }

void TBaseCAD3Reader::CheckLayerName(const std::string& name) {
  // The comparison is exact and case-sensitive: "cadaster" gives kUnknownLayer.
  layerKind_ = name == "CADASTER" ? kCadasterLayer : name == "SHEMI" ? kSchemesLayer : kUnknownLayer;
}

// Reads kind, identifier, y and x; the && chain stops at the first value that fails, so the later
// ones keep their missing marks.
void TBaseCAD3Reader::CheckCONTUR() {
  BeginRecord();
  int kind = kMissingInt;
  std::string id;
  // The file gives y before x, while PutCONTUR takes x first; the swap is made in the call.
  double y = kMissingReal, x = kMissingReal;
  // The numbers are taken in place where they are common ones, else read and checked one by one.
  (void)((TakeCommonFields(fieldsRead_, kind) ? fieldsRead_ == 1 : LineInt(kind)) && LineToken(id) &&
         (TakeCommonFields(fieldsRead_, y, x) || (LineNumber(y) && LineNumber(x))));
  // Counted before the check, so a faulty record counts as well.
  ++numConturs_;
  const bool complete = EndRecordLine(4, 4, false, true);
  // Read even when the record line was faulty, since the list of line numbers belongs to this
  // record and has to be consumed before the next one.
  ReadLineNumbers();
  if (complete) PutCONTUR(kind, id, x, y, lineNumbers_.data(), static_cast<int>(lineNumbers_.size()), layerName_);
}

// Reads the record line and then the text line below it; the callback needs both, as the first
// gives the position and the second the words.
void TBaseCAD3Reader::CheckTEXT() {
  BeginRecord();
  int index = kMissingInt, number = kMissingInt;
  double y = kMissingReal, x = kMissingReal, direction = kMissingIntAsReal, d;
  if (TakeCommonFields(fieldsRead_, index, number, y, x, d)) {
    // The quick path also succeeds without the fifth value; d is then not to be used and direction
    // stays missing. With five, 45.9 would be given as 45.
    if (fieldsRead_ == 5) direction = scan::TruncateToInt(d);
  } else if (LineInt(index) && LineInt(number) && LineNumber(y) && LineNumber(x) && NextValue()) {
    // The direction is optional; a wrong one is reported and missing, never cut.
    if (TokenNumber(d)) {
      // Same truncation as on the quick path, so both give the same direction for the same number.
      direction = scan::TruncateToInt(d);
    } else {
      ErrorFound(kBadFormat, recordLine_, column_, kCritical);
    }
  }
  ++numTexts_;
  const bool complete = EndRecordLine(4, 4, false, true);
  TextLine line;
  // Without a text line there is no callback, and the symbol is not advanced here either.
  if (!ReadTextLine(line, BoundTail::RestOfLine)) return;
  if (complete)
    PutTEXT(index, number, x, y, direction, line.free, line.keyword, line.third, line.fourth, line.second, layerName_);
  // The text line has been used up, so the next symbol must be fetched before it can be tested
  // against layerSet_.
  GetSymbol(true);
  TestNextSym(layerSet_);
}

// Unlike the CAD4 reader, this one ignores the result of ReadFloorLine and leaves floorSkip_
// alone.
void TBaseCAD3Reader::CheckET() {
  std::string name;
  int number;
  ReadFloorLine(name, number);
  // The floor block is read whatever its line held.
  PutET(number, name);
  TestNextSym(layerSet_);
}

bool TBaseCAD3Reader::InitTableStructure(const std::string& table) { return SelectTable(Cad3Tables(), table); }

void TBaseCAD3Reader::PutTableData(int line) {
  // A null row ends the delivery before the table number is looked at.
  const TableElement* const values = RowValues();
  if (!values) return;
  // A table number without a case delivers nothing and reports nothing here; a new table needs its
  // case as well as its entry in Cad3Tables().
  switch (tableNumber_) {
    case cad3POZEMLIMOTI: table_row::Deliver(*this, &TBaseCAD3Reader::PutPOZEMLIMOTI, values, line); break;
    case cad3PRAVA: table_row::Deliver(*this, &TBaseCAD3Reader::PutPRAVA, values, line); break;
    case cad3PERSONS: table_row::Deliver(*this, &TBaseCAD3Reader::PutPERSONS, values, line); break;
    case cad3SGRADI: table_row::Deliver(*this, &TBaseCAD3Reader::PutSGRADI, values, line); break;
    case cad3ULIC: table_row::Deliver(*this, &TBaseCAD3Reader::PutULIC, values, line); break;
    case cad3MESTNOSTI: table_row::Deliver(*this, &TBaseCAD3Reader::PutMESTNOSTI, values, line); break;
    case cad3ZAPODOBR: table_row::Deliver(*this, &TBaseCAD3Reader::PutZAPODOBR, values, line); break;
    case cad3IZDATELI: table_row::Deliver(*this, &TBaseCAD3Reader::PutIZDATELI, values, line); break;
    case cad3OGRPIMO: table_row::Deliver(*this, &TBaseCAD3Reader::PutOGRPIMO, values, line); break;
    case cad3SERVITUTI: table_row::Deliver(*this, &TBaseCAD3Reader::PutSERVITUTI, values, line); break;
    case cad3CADRAJON: table_row::Deliver(*this, &TBaseCAD3Reader::PutCADRAJON, values, line); break;
    case cad3APARTS: table_row::Deliver(*this, &TBaseCAD3Reader::PutAPARTS, values, line); break;
  }
}

}  // namespace formatbank
