// The CAD1 reader: word lists, the header with the plan data, the layer name, the tables.
#include "formatbank/base_cad1_reader.h"

#include "formatbank/cad1_tables.h"
#include "formatbank/reader_errors.h"
#include "formatbank/table_row.h"
#include "utils/mik.h"

namespace formatbank {

using namespace reader_error;

namespace {

// Header items in the order of their counts.
struct Cad1Header {
  enum : int {
    hiVERSION,
    hiEKNM,
    hiNAME,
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
    hiCount
  };
};

}  // namespace

TBaseCAD1Reader::TBaseCAD1Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TPlanHeaderItems(fileName, progress, errors) {
  headerSet_.Remove(symEKATTE);
  floorBlocks_ = false;
}

TBaseCAD1Reader::~TBaseCAD1Reader() = default;

void TBaseCAD1Reader::InitControlWords() { SetControlWords(false); }

void TBaseCAD1Reader::Execute() { ReadBlocks(); }

// ---- Header ----

void TBaseCAD1Reader::ProcessHeader() {
  using R = TBaseCAD1Reader;
  static const HeaderItem<R> kItems[] = {{symVERSION, &R::CheckVERSION, Cad1Header::hiVERSION},
                                         {symEKNM, &R::CheckEKNM, Cad1Header::hiEKNM},
                                         {symNAME, &R::CheckNAME, Cad1Header::hiNAME},
                                         {symPROGRAM, &R::CheckPROGRAM, Cad1Header::hiPROGRAM},
                                         {symDATE, &R::CheckDATE, Cad1Header::hiDATE},
                                         {symSCALE, &R::CheckSCALE, Cad1Header::hiSCALE},
                                         {symFIRM, &R::CheckFIRM, Cad1Header::hiFIRM},
                                         {symREFERENCE, &R::CheckREFERENCE, Cad1Header::hiREFERENCE},
                                         {symWINDOW, &R::CheckWINDOW, Cad1Header::hiWINDOW},
                                         {symPLANDATA, &R::CheckPLANDATE, Cad1Header::hiPLANDATA},
                                         {symPLANNUMBER, &R::CheckPLANNOMER, Cad1Header::hiPLANNUMBER},
                                         {symPLANSIGN, &R::CheckPLANSIGN, Cad1Header::hiPLANSIGN},
                                         {symCOORDTYPE, &R::CheckCOORDTYPE, Cad1Header::hiCOORDTYPE}};
  int counts[Cad1Header::hiCount] = {};
  ReadHeaderItems(counts, Cad1Header::hiEND_HEADER, kItems);
}

void TBaseCAD1Reader::CheckHeaderElements(int* counts) {
  // The error of each missing item; NAME is optional.
  static constexpr int kCodes[Cad1Header::hiCount] = {
      kNoVersion,   kNoEKNM,   0,           kNoPROGRAM,   kNoDATE,     kNoSCALE,     kNoFIRM,
      kNoREFERENCE, kNoWINDOW, kNoPLANDATA, kNoPLANNOMER, kNoPLANSIGN, kNoCOORDTYPE, kNoEND_HEADER};
  CheckHeaderCounts(counts, kCodes, Cad1Header::hiCount);
}

// ---- Layer ----

void TBaseCAD1Reader::CheckLayerName(const std::string& name) {
  layerAlias_.clear();
  layerKind_ = kUnknownLayer;
  if (name == "CADASTER") {
    layerKind_ = kCadasterLayer;
    return;
  }
  // Letters of the DOS code page lie 0x40 below their Windows-1251 bytes; a name already in
  // Windows-1251 is left as it is.
  std::string windows = name;
  MikToWin(windows);
  if (windows == "КАДАСТЪР") {
    layerKind_ = kCadasterLayer;
    layerAlias_ = name;
    layerName_ = "CADASTER";
  }
}

// ---- Tables ----

bool TBaseCAD1Reader::InitTableStructure(const std::string& table) { return SelectTable(Cad1Tables(), table); }

void TBaseCAD1Reader::PutTableData(int line) {
  const TableElement* const values = RowValues();
  if (!values) return;
  using R = TBaseCAD1Reader;
  using table_row::Deliver;
  switch (tableNumber_) {
    case cad1IMOTI: return Deliver(*this, &R::PutIMOTI, values, line);
    case cad1SOBSTVENOST: return Deliver(*this, &R::PutSOBSTVENOST, values, line);
    case cad1PERSONS: return Deliver(*this, &R::PutPERSONS, values, line);
    case cad1SGRADI: return Deliver(*this, &R::PutSGRADI, values, line);
    case cad1ULIC: return Deliver(*this, &R::PutULIC, values, line);
  }
}

}  // namespace formatbank
