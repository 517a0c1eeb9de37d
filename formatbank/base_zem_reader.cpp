// The ZEM reader: dictionaries, header loop, the ZEM header items, table structures and the typed
// delivery of table rows.
#include "formatbank/base_zem_reader.h"

#include <tuple>
#include <type_traits>
#include <utility>

#include "formatbank/reader_errors.h"
#include "formatbank/zem_tables.h"
#include "formkit/progress_mngr_base.h"

namespace formatbank {

using namespace reader_error;

namespace {

// Header items in the order of their "missing" codes 109 to 121.
enum HeaderItem {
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
  hiCount
};

// A row value as the argument type of its callback (a variant cast).
template <class T>
T ValueAs(TBaseReader& reader, const Variant& v);

// Texts are lent to the callback, not copied.
template <>
const std::string& ValueAs<const std::string&>(TBaseReader&, const Variant& v) {
  static const std::string kEmpty;
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : kEmpty;
}

template <>
int ValueAs<int>(TBaseReader& reader, const Variant& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<int>(*i);  // 32 bits checked on reading
  // A text field that carries an integer code.
  if (const auto* s = std::get_if<std::string>(&v)) return reader.QStrToInt(*s);
  return kMissingInt;
}

template <>
double ValueAs<double>(TBaseReader&, const Variant& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return kMissingReal;
}

template <>
TDateTime ValueAs<TDateTime>(TBaseReader&, const Variant& v) {
  const auto* d = std::get_if<TDateTime>(&v);
  return d ? *d : kNullDate;
}

template <>
bool ValueAs<bool>(TBaseReader&, const Variant& v) {
  const auto* b = std::get_if<bool>(&v);
  return b && *b;
}

// The type a value is converted to for a parameter: texts by reference, the rest by value.
template <class P>
using Arg = std::conditional_t<std::is_same_v<P, const std::string&>, P, std::decay_t<P>>;

template <class... Args, std::size_t... I>
void DeliverRow(TBaseZEMReader& reader, void (TBaseZEMReader::*put)(Args...), const Variant* values, int line,
                std::index_sequence<I...>) {
  using Params = std::tuple<Args...>;
  (reader.*put)(ValueAs<Arg<std::tuple_element_t<I, Params>>>(reader, values[I])..., line);
}

// Calls a table callback with one converted value per field and the line last.
template <class... Args>
void Deliver(TBaseZEMReader& reader, void (TBaseZEMReader::*put)(Args...), const Variant* values, int line) {
  DeliverRow(reader, put, values, line, std::make_index_sequence<sizeof...(Args) - 1>());
}

}  // namespace

TBaseZEMReader::TBaseZEMReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCADZEMReader(fileName, progress, errors) {
  for (Symbol s : {symEKNM, symSCALE, symPLANDATA, symPLANNUMBER, symPLANSIGN}) headerSet_.Add(s);
  defaultVersion_ = 1.0f;
}

TBaseZEMReader::~TBaseZEMReader() = default;

void TBaseZEMReader::InitHeaderWords() {
  ClearWords();
  static const std::pair<const char*, Symbol> kWords[] = {
      {"HEADER", symHEADER},     {"VERSION", symVERSION},     {"EKNM", symEKNM},
      {"NAME", symNAME},         {"PROGRAM", symPROGRAM},     {"DATE", symDATE},
      {"SCALE", symSCALE},       {"FIRM", symFIRM},           {"REFERENCE", symREFERENCE},
      {"WINDOW", symWINDOW},     {"PLANDATA", symPLANDATA},   {"PLANNUMBER", symPLANNUMBER},
      {"PLANSIGN", symPLANSIGN}, {"COORDTYPE", symCOORDTYPE}, {"END_HEADER", symEND_HEADER},
      {"LAYER", symLAYER},       {"CONTROL", symCONTROL},     {"TABLE", symTABLE}};
  for (const auto& [word, symbol] : kWords) AddWord(word, symbol);
}

void TBaseZEMReader::InitLayerWords() {
  ClearWords();
  static const std::pair<const char*, Symbol> kWords[] = {{"LAYER", symLAYER},
                                                          {"P", symP},
                                                          {"L", symL},
                                                          {"S", symS},
                                                          {"C", symC},
                                                          {"T", symT},
                                                          {"END_LAYER", symEND_LAYER},
                                                          {"CONTROL", symCONTROL},
                                                          {"TABLE", symTABLE}};
  for (const auto& [word, symbol] : kWords) AddWord(word, symbol);
}

void TBaseZEMReader::InitControlWords() {
  ClearWords();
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
  for (const auto& [word, symbol] : kWords) AddWord(word, symbol);
}

void TBaseZEMReader::InitTableWords() {
  ClearWords();
  static const std::pair<const char*, Symbol> kWords[] = {
      {"TABLE", symTABLE}, {"F", symF}, {"D", symD}, {"END_TABLE", symEND_TABLE}, {"LAYER", symLAYER}};
  for (const auto& [word, symbol] : kWords) AddWord(word, symbol);
}

void TBaseZEMReader::Execute() {
  PreProcess();
  InitHeaderWords();
  GetSymbol(true);
  if (symbol_ == symHEADER)
    ProcessHeader();
  else
    ErrorFound(kNoHeader, lineIndex_, column_, kCritical);
  if (stopped_) return PostProcess();

  if (symbol_ == symLAYER) {
    InitLayerWords();
    ProcessLayer();
  } else {
    ErrorFound(kNoLayer, lineIndex_, column_, kCritical);
  }
  if (stopped_) return PostProcess();

  if (symbol_ == symCONTROL) {
    InitControlWords();
    ProcessControl();
  } else {
    ErrorFound(kNoControl, lineIndex_, column_, kCritical);
  }
  if (stopped_) return PostProcess();

  bool tableSeen = false;
  while (symbol_ == symLAYER || symbol_ == symTABLE || symbol_ == symEOF) {
    if (symbol_ == symEOF) {
      if (!tableSeen) ErrorFound(kNoTables, lineIndex_, column_, kCritical);
      return PostProcess();
    }
    if (symbol_ == symLAYER) {
      numPoints_ = numLines_ = numSymbols_ = numTexts_ = numConturs_ = 0;
      InitLayerWords();
      ProcessLayer();
      if (stopped_) return PostProcess();
      if (symbol_ == symCONTROL) {
        InitControlWords();
        ProcessControl();
      } else {
        ErrorFound(kNoControl, lineIndex_, column_, kCritical);
      }
    } else {
      tableSeen = true;
      InitTableWords();
      ProcessTables();
    }
    if (stopped_) return PostProcess();
  }
  if (!tableSeen) ErrorFound(kNoTables, lineIndex_, column_, kCritical);
  PostProcess();
}

void TBaseZEMReader::ProcessHeader() {
  if (progress_) progress_->SetMessage("Четене на заглавен блок");
  PreProcessHeader();
  GetSymbol(true);
  int counts[hiCount] = {};
  while (headerSet_.Contains(symbol_) && !stopped_) {
    switch (symbol_) {
      case symVERSION:
        CheckVERSION(), ++counts[hiVERSION];
        break;
      case symNAME:
        CheckNAME();
        break;
      case symPROGRAM:
        CheckPROGRAM(), ++counts[hiPROGRAM];
        break;
      case symDATE:
        CheckDATE(), ++counts[hiDATE];
        break;
      case symFIRM:
        CheckFIRM(), ++counts[hiFIRM];
        break;
      case symREFERENCE:
        CheckREFERENCE(), ++counts[hiREFERENCE];
        break;
      case symWINDOW:
        CheckWINDOW(), ++counts[hiWINDOW];
        break;
      case symCOORDTYPE:
        CheckCOORDTYPE(), ++counts[hiCOORDTYPE];
        break;
      case symEKNM:
        CheckEKNM(), ++counts[hiEKNM];
        break;
      case symSCALE:
        CheckSCALE(), ++counts[hiSCALE];
        break;
      case symPLANDATA:
        CheckPLANDATE(), ++counts[hiPLANDATA];
        break;
      case symPLANNUMBER:
        CheckPLANNOMER(), ++counts[hiPLANNUMBER];
        break;
      case symPLANSIGN:
        CheckPLANSIGN(), ++counts[hiPLANSIGN];
        break;
      case symEND_HEADER:
        ++counts[hiEND_HEADER];
        CheckHeaderElements(counts);
        GetSymbol(true);
        TestNextSym(blockSet_);
        PostProcessHeader();
        return;
      default:
        ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kCritical);
        PostProcessHeader();
        CheckHeaderElements(counts);
        return;
    }
    PollStop();
  }
  if (!stopped_) CheckHeaderElements(counts);
  PostProcessHeader();
}

void TBaseZEMReader::CheckHeaderElements(int* counts) {
  int total = 0;
  for (int i = 0; i < hiCount; ++i) total += counts[i];
  if (total > hiCount) ErrorFound(kRepeatedHeaderItem, lineIndex_, column_, kWarning);
  for (int i = 0; i < hiCount; ++i)
    if (counts[i] == 0) ErrorFound(kNoVersion + i, lineIndex_, column_, kWarning);
}

void TBaseZEMReader::CheckEKNM() {
  recordLine_ = lineIndex_;
  const int eknm = IntOrMissing(NextValue(), recordLine_);
  // The missing number is over the limit too, and is reported so.
  if (eknm > 99999) ErrorFound(kTooLarge, recordLine_, column_, kWarning);
  PutEKNM(eknm);
  EndItem(headerSet_);
}

void TBaseZEMReader::CheckSCALE() {
  recordLine_ = lineIndex_;
  const std::string saved = std::exchange(separator_, std::string(1, ':'));
  int parts[2];
  for (int& p : parts) p = IntOrMissing(NextValue(), recordLine_, kWarning);
  separator_ = saved;
  if (parts[0] != 1) ErrorFound(kTooLarge, recordLine_, column_, kWarning);
  if (parts[1] > 9999) ErrorFound(kTooLarge, recordLine_, column_, kWarning);
  PutSCALE(parts[1]);
  EndItem(headerSet_);
}

void TBaseZEMReader::CheckPLANDATE() {
  recordLine_ = lineIndex_;
  const bool isDate = NextValue() && symbol_ == symDate;
  if (!isDate) ErrorFound(kBadFormat, recordLine_, column_, kWarning);
  PutPLANDATE(isDate ? value_.date : kNullDate);
  EndItem(headerSet_);
}

void TBaseZEMReader::CheckPLANNOMER() {
  CheckTextItem(kWarning, [this](const std::string& text) { PutPLANNOMER(text); });
}
void TBaseZEMReader::CheckPLANSIGN() {
  CheckTextItem(kWarning, [this](const std::string& text) { PutPLANSIGN(text); });
}

void TBaseZEMReader::CheckLayerName(const std::string& name) {
  layerKind_ = name == "CADASTER" ? 0 : name == "LESO" ? 1 : 5;
}

bool TBaseZEMReader::InitTableStructure(const std::string& table) {
  const int index = ZemTableIndex(table);
  if (index < 0) {
    ErrorFound(kBadTableName, lineIndex_, column_, kCritical);
    return false;
  }
  ClearTableElements();
  tableNumber_ = index;
  // The structure follows the version of the header read before.
  tableElements_ = ZemTableStructure(index, version_ == 2.0);
  return true;
}

void TBaseZEMReader::PutCONTURNEIGHBOURS(int, const int*, int, const std::string&) {}

void TBaseZEMReader::PutTableData(int line) {
  Variant* const values = rowValues_.data();
  if (!GetTableData(values)) return;
  // Slots beyond the table's fields stay empty, whatever an earlier table left there.
  for (std::size_t i = tableElements_.size(); i < rowValues_.size(); ++i) values[i] = std::monostate();
  switch (tableNumber_) {
    case zemIMOTI:
      Deliver(*this, &TBaseZEMReader::PutIMOTI, values, line);
      break;
    case zemPERSONS:
      Deliver(*this, &TBaseZEMReader::PutPERSONS, values, line);
      break;
    case zemSOBSTVENOST:
      Deliver(*this, &TBaseZEMReader::PutSOBSTVENOST, values, line);
      break;
    case zemZEMIMOTI:
      Deliver(*this, &TBaseZEMReader::PutZEMIMOTI, values, line);
      break;
    case zemDOCS:
      Deliver(*this, &TBaseZEMReader::PutDOCS, values, line);
      break;
    case zemRESTRICTIONS:
      Deliver(*this, &TBaseZEMReader::PutRESTRICTIONS, values, line);
      break;
    case zemDOGOVORI:
      Deliver(*this, &TBaseZEMReader::PutDOGOVORI, values, line);
      break;
    case zemACTS:
      Deliver(*this, &TBaseZEMReader::PutACTS, values, line);
      break;
    case zemSERV:
      Deliver(*this, &TBaseZEMReader::PutSERV, values, line);
      break;
    case zemIPOTEKI:
      Deliver(*this, &TBaseZEMReader::PutIPOTEKI, values, line);
      break;
    case zemTEJESTI:
      Deliver(*this, &TBaseZEMReader::PutTEJESTI, values, line);
      break;
    case zemOGR:
      Deliver(*this, &TBaseZEMReader::PutOGR, values, line);
      break;
    case zemHISTORY:
      Deliver(*this, &TBaseZEMReader::PutHISTORY, values, line);
      break;
    case zemMESTNOSTI:
      Deliver(*this, &TBaseZEMReader::PutMESTNOSTI, values, line);
      break;
    case zemNISKINIVA:
      Deliver(*this, &TBaseZEMReader::PutNISKINIVA, values, line);
      break;
    case zemPROTOCOL:
      Deliver(*this, &TBaseZEMReader::PutPROTOCOL, values, line);
      break;
    case zemREMARKS:
      Deliver(*this, &TBaseZEMReader::PutREMARKS, values, line);
      break;
    case zemDOCS1:
      Deliver(*this, &TBaseZEMReader::PutDOCS1, values, line);
      break;
    case zemIZDATELI:
      Deliver(*this, &TBaseZEMReader::PutIZDATELI, values, line);
      break;
    case zemOPERATORI:
      Deliver(*this, &TBaseZEMReader::PutOPERATORI, values, line);
      break;
    case zemPROTOCOL1:
      Deliver(*this, &TBaseZEMReader::PutPROTOCOL1, values, line);
      break;
    case zemDOCTYPE:
      Deliver(*this, &TBaseZEMReader::PutDOCTYPE, values, line);
      break;
    case zemSGRADI:
      Deliver(*this, &TBaseZEMReader::PutSGRADI, values, line);
      break;
    case zemULIC:
      Deliver(*this, &TBaseZEMReader::PutULIC, values, line);
      break;
    case zemSKICI:
      Deliver(*this, &TBaseZEMReader::PutSKICI, values, line);
      break;
    case zemPROMENI:
      Deliver(*this, &TBaseZEMReader::PutPROMENI, values, line);
      break;
    case zemGORIMOTI:
      Deliver(*this, &TBaseZEMReader::PutGORIMOTI, values, line);
      break;
    case zemPODOTDELI:
      Deliver(*this, &TBaseZEMReader::PutPODOTDELI, values, line);
      break;
  }
}

}  // namespace formatbank
