// The ZEM reader: dictionaries, header loop, the ZEM header items, table structures and the typed
// delivery of table rows.
#include "formatbank/base_zem_reader.h"

#include <utility>

#include "formatbank/reader_errors.h"
#include "formatbank/table_row.h"
#include "formatbank/zem_tables.h"

namespace formatbank {

using namespace reader_error;

namespace {

// Header items in the order of their "missing" codes 109 to 121.
enum HeaderCounter {
  // The values serve twice, as indexes into the counts of ProcessHeader and as offsets from
  // kNoVersion in CheckHeaderElements. Moving or inserting an item therefore changes which code is
  // reported for every item after it.
  hiVERSION,
  hiEKNM,
  hiPROGRAM,
  hiDATE,
  hiSCALE,
  hiFIRM,
  hiREFERENCE,
  hiWINDOW,
  hiPLANDATA,
  hiPLANNUMBER,
  hiPLANSIGN,
  hiCOORDTYPE,
  hiEND_HEADER,
  // Not an item but the number of them, 13; it sizes the counts and bounds the loops, so it must
  // stay last.
  hiCount
};

}  // namespace

TBaseZEMReader::TBaseZEMReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TPlanHeaderItems(fileName, progress, errors) {}

TBaseZEMReader::~TBaseZEMReader() = default;

// Besides the layer's own words the dictionary holds CONTROL and TABLE, which open the sections
// that may follow. The first token of the next section is read while this dictionary is still in
// force, and without these entries Execute would not recognise it.
void TBaseZEMReader::InitLayerWords() {
  static const std::pair<const char*, Symbol> kWords[] = {{"LAYER", symLAYER},
                                                          {"P", symP},
                                                          {"L", symL},
                                                          {"S", symS},
                                                          {"C", symC},
                                                          {"T", symT},
                                                          {"END_LAYER", symEND_LAYER},
                                                          {"CONTROL", symCONTROL},
                                                          {"TABLE", symTABLE}};
  SetWords(kWords);
}

// LAYER and TABLE are here for the same reason as in InitLayerWords: they can come right after the
// control section. The one-letter layer words are absent, so a P or an L is no keyword while this
// section is read.
void TBaseZEMReader::InitControlWords() {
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
                                                          {"END_CONTROL", symEND_CONTROL},
                                                          {"TABLE", symTABLE}};
  SetWords(kWords);
}

// Holds LAYER because a further layer may follow a table. CONTROL is left out: after a table it is
// no keyword, and only a layer can lead to a control section again.
void TBaseZEMReader::InitTableWords() {
  static const std::pair<const char*, Symbol> kWords[] = {
      {"TABLE", symTABLE}, {"F", symF}, {"D", symD}, {"END_TABLE", symEND_TABLE}, {"LAYER", symLAYER}};
  SetWords(kWords);
}

// Runs the sections in file order: header, first layer, its control section, then tables and
// further layers in any order. Each step expects the opening keyword of its section to be the
// current token already and relies on the step before to leave it there. Every return passes
// through PostProcess, also after a failed header or a stop.
void TBaseZEMReader::Execute() {
  if (!ReadFileHeader()) return PostProcess();

  if (symbol_ == symLAYER) {
    // The dictionary is changed only after symbol_ has been tested, since the current token was
    // classified with the previous one; the new words apply from the next token on.
    InitLayerWords();
    ProcessLayer();
  } else {
    // A missing layer does not end the reading: the same token is then tried as the start of the
    // control section.
    ErrorFound(kNoLayer, lineIndex_, column_, kCritical);
  }
  // Tested before the search for CONTROL, so that a reading stopped inside the layer is not also
  // reported as lacking its control section.
  if (stopped_) return PostProcess();

  if (symbol_ == symCONTROL) {
    InitControlWords();
    ProcessControl();
  } else {
    ErrorFound(kNoControl, lineIndex_, column_, kCritical);
  }
  if (stopped_) return PostProcess();

  bool tableSeen = false;
  // Any token that opens no section ends the loop, and nothing after it is read here.
  while (symbol_ == symLAYER || symbol_ == symTABLE || symbol_ == symEOF) {
    if (symbol_ == symEOF) {
      if (!tableSeen) ErrorFound(kNoTables, lineIndex_, column_, kCritical);
      return PostProcess();
    }
    if (symbol_ == symLAYER) {
      // Restarted for each further layer, so that the counts of one layer are not carried into the
      // next.
      numPoints_ = numLines_ = numSymbols_ = numTexts_ = numConturs_ = 0;
      InitLayerWords();
      ProcessLayer();
      if (stopped_) return PostProcess();
      if (symbol_ == symCONTROL) {
        InitControlWords();
        ProcessControl();
      } else {
        // Reported only; the loop then goes on with the same token if it is LAYER, TABLE or the
        // end of the file.
        ErrorFound(kNoControl, lineIndex_, column_, kCritical);
      }
    } else {
      // Set before the tables are read: the word TABLE is enough to avoid kNoTables, whatever the
      // table turns out to hold.
      tableSeen = true;
      InitTableWords();
      ProcessTables();
    }
    if (stopped_) return PostProcess();
  }
  // Reached when a token that opens no section has ended the loop; the end of the file is dealt
  // with inside it.
  if (!tableSeen) ErrorFound(kNoTables, lineIndex_, column_, kCritical);
  PostProcess();
}

void TBaseZEMReader::ProcessHeader() {
  using R = TBaseZEMReader;
  // Each row ties a keyword to the method that reads the item and to its counter. The rows need
  // not follow the order of HeaderCounter, since each names its own. NAME has no counter, so
  // CheckHeaderElements cannot report it as missing.
  static const HeaderItem<R> kItems[] = {{symVERSION, &R::CheckVERSION, hiVERSION},
                                         {symNAME, &R::CheckNAME, kUncounted},
                                         {symPROGRAM, &R::CheckPROGRAM, hiPROGRAM},
                                         {symDATE, &R::CheckDATE, hiDATE},
                                         {symFIRM, &R::CheckFIRM, hiFIRM},
                                         {symREFERENCE, &R::CheckREFERENCE, hiREFERENCE},
                                         {symWINDOW, &R::CheckWINDOW, hiWINDOW},
                                         {symCOORDTYPE, &R::CheckCOORDTYPE, hiCOORDTYPE},
                                         {symEKNM, &R::CheckEKNM, hiEKNM},
                                         {symSCALE, &R::CheckSCALE, hiSCALE},
                                         {symPLANDATA, &R::CheckPLANDATE, hiPLANDATA},
                                         {symPLANNUMBER, &R::CheckPLANNOMER, hiPLANNUMBER},
                                         {symPLANSIGN, &R::CheckPLANSIGN, hiPLANSIGN}};
  int counts[hiCount] = {};
  // hiEND_HEADER is passed by itself because the closing word has a counter but no row, there
  // being no method to read it.
  ReadHeaderItems(counts, hiEND_HEADER, kItems);
}

void TBaseZEMReader::CheckHeaderElements(int* counts) {
  int total = 0;
  for (int i = 0; i < hiCount; ++i) total += counts[i];
  // The test works on the sum: thirteen counters at one each give 13, so one more DATE makes 14
  // and brings a single warning that does not say which item it was.
  if (total > hiCount) ErrorFound(kRepeatedHeaderItem, lineIndex_, column_, kWarning);
  // A counter's index gives its code: with codes starting at 109, a missing scale, hiSCALE = 4, is
  // reported as 113. Each missing item gets a warning of its own.
  for (int i = 0; i < hiCount; ++i)
    if (counts[i] == 0) ErrorFound(kNoVersion + i, lineIndex_, column_, kWarning);
}

void TBaseZEMReader::CheckLayerName(const std::string& name) {
  // The comparison is exact, case included: "Cadaster" gives kUnknownLayer. Nothing is reported
  // here.
  layerKind_ = name == "CADASTER" ? kCadasterLayer : name == "LESO" ? kForestLayer : kUnknownLayer;
}

bool TBaseZEMReader::InitTableStructure(const std::string& table) {
  const int index = ZemTableIndex(table);
  if (index < 0) {
    // Returns before tableNumber_ and tableElements_ are changed, so they still describe the
    // previous table; the caller has to heed the false result.
    ErrorFound(kBadTableName, lineIndex_, column_, kCritical);
    return false;
  }
  ClearTableElements();
  // tableNumber_ selects the delivery in PutTableData and tableElements_ tells how many slots a
  // row fills, so the two must be set together. The version test is for exactly 2.0; a version 2.1
  // gets the same structure as any other.
  tableNumber_ = index;
  // The structure follows the version of the header read before.
  tableElements_ = ZemTableStructure(index, version_ == 2.0);
  return true;
}

void TBaseZEMReader::PutCONTURNEIGHBOURS(int, const int*, int, const std::string&) {}

// Reads one row into rowValues_, a buffer shared by all tables, and passes it to the Put method of
// the table chosen by InitTableStructure, which must have succeeded before. When GetTableData
// fails, nothing is delivered for the row.
void TBaseZEMReader::PutTableData(int line) {
  Variant* const values = rowValues_.data();
  if (!GetTableData(values)) return;
  // Slots beyond the table's fields stay empty, whatever an earlier table left there.
  for (std::size_t i = tableElements_.size(); i < rowValues_.size(); ++i) values[i] = std::monostate();
  // There is no default case: a table added to the list in use needs a case here, or its rows are
  // read and then silently not delivered.
  switch (tableNumber_) {
    case zemIMOTI: table_row::Deliver(*this, &TBaseZEMReader::PutIMOTI, values, line); break;
    case zemPERSONS: table_row::Deliver(*this, &TBaseZEMReader::PutPERSONS, values, line); break;
    case zemSOBSTVENOST: table_row::Deliver(*this, &TBaseZEMReader::PutSOBSTVENOST, values, line); break;
    case zemZEMIMOTI: table_row::Deliver(*this, &TBaseZEMReader::PutZEMIMOTI, values, line); break;
    case zemDOCS: table_row::Deliver(*this, &TBaseZEMReader::PutDOCS, values, line); break;
    case zemRESTRICTIONS: table_row::Deliver(*this, &TBaseZEMReader::PutRESTRICTIONS, values, line); break;
    case zemDOGOVORI: table_row::Deliver(*this, &TBaseZEMReader::PutDOGOVORI, values, line); break;
    case zemACTS: table_row::Deliver(*this, &TBaseZEMReader::PutACTS, values, line); break;
    case zemSERV: table_row::Deliver(*this, &TBaseZEMReader::PutSERV, values, line); break;
    case zemIPOTEKI: table_row::Deliver(*this, &TBaseZEMReader::PutIPOTEKI, values, line); break;
    case zemTEJESTI: table_row::Deliver(*this, &TBaseZEMReader::PutTEJESTI, values, line); break;
    case zemOGR: table_row::Deliver(*this, &TBaseZEMReader::PutOGR, values, line); break;
    case zemHISTORY: table_row::Deliver(*this, &TBaseZEMReader::PutHISTORY, values, line); break;
    case zemMESTNOSTI: table_row::Deliver(*this, &TBaseZEMReader::PutMESTNOSTI, values, line); break;
    case zemNISKINIVA: table_row::Deliver(*this, &TBaseZEMReader::PutNISKINIVA, values, line); break;
    case zemPROTOCOL: table_row::Deliver(*this, &TBaseZEMReader::PutPROTOCOL, values, line); break;
    case zemREMARKS: table_row::Deliver(*this, &TBaseZEMReader::PutREMARKS, values, line); break;
    // DOCS1, like PROTOCOL1 below, is a table of its own with its own method; its rows do not go
    // to PutDOCS.
    case zemDOCS1: table_row::Deliver(*this, &TBaseZEMReader::PutDOCS1, values, line); break;
    case zemIZDATELI: table_row::Deliver(*this, &TBaseZEMReader::PutIZDATELI, values, line); break;
    case zemOPERATORI: table_row::Deliver(*this, &TBaseZEMReader::PutOPERATORI, values, line); break;
    case zemPROTOCOL1: table_row::Deliver(*this, &TBaseZEMReader::PutPROTOCOL1, values, line); break;
    case zemDOCTYPE: table_row::Deliver(*this, &TBaseZEMReader::PutDOCTYPE, values, line); break;
    case zemSGRADI: table_row::Deliver(*this, &TBaseZEMReader::PutSGRADI, values, line); break;
    case zemULIC: table_row::Deliver(*this, &TBaseZEMReader::PutULIC, values, line); break;
    case zemSKICI: table_row::Deliver(*this, &TBaseZEMReader::PutSKICI, values, line); break;
    case zemPROMENI: table_row::Deliver(*this, &TBaseZEMReader::PutPROMENI, values, line); break;
    case zemGORIMOTI: table_row::Deliver(*this, &TBaseZEMReader::PutGORIMOTI, values, line); break;
    case zemPODOTDELI: table_row::Deliver(*this, &TBaseZEMReader::PutPODOTDELI, values, line); break;
  }
}

}  // namespace formatbank
