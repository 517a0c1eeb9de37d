// The PAD4 reader: dictionaries, header loop with EKATTE, table structures and the typed delivery
// of table rows.
#include "formatbank/base_pad4_reader.h"

#include <utility>

#include "formatbank/table_row.h"

namespace formatbank {

using namespace reader_error;

namespace {

// Header items in the order of their counters.
enum HeaderCounter { hiVERSION, hiEKATTE, hiNAME, hiPROGRAM, hiDATE, hiEND_HEADER, hiCount };

}  // namespace

TBasePAD4Reader::TBasePAD4Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCADZEMReader(fileName, progress, errors) {
  headerSet_.Add(symEKATTE);
  defaultVersion_ = 4.0f;
}

TBasePAD4Reader::~TBasePAD4Reader() = default;

void TBasePAD4Reader::InitHeaderWords() {
  static const std::pair<const char*, Symbol> kWords[] = {
      {"HEADER", symHEADER},   {"VERSION", symVERSION}, {"EKATTE", symEKATTE},         {"NAME", symNAME},
      {"PROGRAM", symPROGRAM}, {"DATE", symDATE},       {"END_HEADER", symEND_HEADER}, {"TABLE", symTABLE}};
  SetWords(kWords);
}

// A PAD4 file has no layer and no control blocks: their words are plain words.
void TBasePAD4Reader::InitLayerWords() { ClearWords(); }
void TBasePAD4Reader::InitControlWords() { ClearWords(); }

void TBasePAD4Reader::InitTableWords() {
  static const std::pair<const char*, Symbol> kWords[] = {
      {"TABLE", symTABLE}, {"F", symF}, {"D", symD}, {"END_TABLE", symEND_TABLE}};
  SetWords(kWords);
}

void TBasePAD4Reader::Execute() {
  if (!ReadFileHeader()) return PostProcess();
  bool tableSeen = false;
  while (symbol_ == symTABLE) {
    if (stopped_) return PostProcess();
    tableSeen = true;
    InitTableWords();
    ProcessTables();
  }
  if (!tableSeen) ErrorFound(kNoTables, lineIndex_, column_, kCritical);
  PostProcess();
}

void TBasePAD4Reader::ProcessHeader() {
  using R = TBasePAD4Reader;
  static const HeaderItem<R> kItems[] = {{symVERSION, &R::CheckVERSION, hiVERSION},
                                         {symEKATTE, &R::CheckEKATTE, hiEKATTE},
                                         {symNAME, &R::CheckNAME, hiNAME},
                                         {symPROGRAM, &R::CheckPROGRAM, hiPROGRAM},
                                         {symDATE, &R::CheckDATE, hiDATE}};
  int counts[hiCount] = {};
  ReadHeaderItems(counts, hiEND_HEADER, kItems);
}

void TBasePAD4Reader::CheckHeaderElements(int* counts) {
  int total = 0;
  for (int i = 0; i < hiCount; ++i) total += counts[i];
  if (total > hiCount) ErrorFound(kRepeatedHeaderItem, lineIndex_, column_, kWarning);
  // A missing NAME is not reported.
  static const std::pair<HeaderCounter, int> kMissing[] = {{hiVERSION, kNoVersion},
                                                           {hiEKATTE, kNoEKATTE},
                                                           {hiPROGRAM, kNoPROGRAM},
                                                           {hiDATE, kNoDATE},
                                                           {hiEND_HEADER, kNoEND_HEADER}};
  for (const auto& [item, code] : kMissing)
    if (counts[item] == 0) ErrorFound(code, lineIndex_, column_, kWarning);
}

void TBasePAD4Reader::CheckEKATTE() {
  PutEKATTE(ReadCodeItem());
  EndItem(headerSet_);
}

void TBasePAD4Reader::CheckLayerName(const std::string&) {}

bool TBasePAD4Reader::InitTableStructure(const std::string& table) {
  const int index = Pad4TableIndex(table);
  if (index < 0) {
    ErrorFound(kBadTableName, lineIndex_, column_, kCritical);
    return false;
  }
  ClearTableElements();
  tableNumber_ = index;
  tableElements_ = Pad4TableStructure(index);
  return true;
}

void TBasePAD4Reader::PutTableData(int line) {
  // Every PAD4 structure has one field per parameter of its callback: the values are handed on
  // from where they were read, without a copy of the row.
  if (tableElements_.empty()) return;
  const TableElement* const values = tableElements_.data();
  using table_row::Deliver;
  switch (tableNumber_) {
    case padIZDATELI: return Deliver(*this, &TBasePAD4Reader::PutIZDATELI, values, line);
    case padULIC: return Deliver(*this, &TBasePAD4Reader::PutULICI, values, line);
    case padADDRESS: return Deliver(*this, &TBasePAD4Reader::PutADRESS, values, line);
    case padIMOTI: return Deliver(*this, &TBasePAD4Reader::PutIMOTI, values, line);
    case padSGRADI: return Deliver(*this, &TBasePAD4Reader::PutSGRADI, values, line);
    case padAPARTS: return Deliver(*this, &TBasePAD4Reader::PutAPARTS, values, line);
    case padPERSONS: return Deliver(*this, &TBasePAD4Reader::PutPERSONS, values, line);
    case padIM_OWN: return Deliver(*this, &TBasePAD4Reader::PutIM_OWN, values, line);
    case padAP_OWN: return Deliver(*this, &TBasePAD4Reader::PutAP_OWN, values, line);
  }
}

}  // namespace formatbank
