// TBaseCADZEMReader: the block grammar shared by the ZEM, PAD4 and CAD readers. It reads the header
// items, the layer blocks with their P, L, S, C and T records, the control blocks and the table
// blocks, reports every fault through ErrorFound, resynchronises after errors and hands each
// accepted element to a virtual callback. A format supplies its dictionaries, header loop, layer
// names, tables and Execute; a sink class supplies the callbacks. Texts reach the callbacks in UTF-8.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "formatbank/base_reader.h"
#include "formatbank/reader_errors.h"
#include "formatbank/table_element.h"

namespace formatbank {

class TErrorMngrBase;

class TBaseCADZEMReader : public TBaseReader {
public:
  TBaseCADZEMReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  ~TBaseCADZEMReader() override;

  // The table whose rows are being read, as the file names it; empty outside the tables.
  std::string CurrentTable() const { return tableClosed_ ? std::string() : tableName_; }

protected:
  // line is a line index counted from 0.
  virtual void ErrorFound(int code, int line, int column, int severity);
  virtual void TestNextSym(const SymbolSet& set);

  virtual void InitHeaderWords() = 0;
  virtual void InitLayerWords() = 0;
  virtual void InitControlWords() = 0;
  virtual void InitTableWords() = 0;
  virtual void ProcessHeader() = 0;
  virtual void CheckHeaderElements(int* counts) = 0;

  virtual void CheckVERSION();
  virtual void CheckNAME();
  virtual void CheckPROGRAM();
  virtual void CheckDATE();
  virtual void CheckFIRM();
  virtual void CheckREFERENCE();
  virtual void CheckWINDOW();
  virtual void CheckCOORDTYPE();

  virtual void ProcessLayer();
  virtual void CheckLayerName(const std::string& name) = 0;
  virtual void CheckPOINT();
  virtual void CheckLINE();
  virtual void CheckSIGN();
  virtual void CheckCONTUR();
  virtual void CheckTEXT();

  virtual void ProcessControl();
  virtual void CheckCONTURAREA();
  virtual void CheckCONTURNESTED();
  virtual void CheckCONTURSURROUND();
  virtual void CheckCONTURNEIGHBOURS();
  // A format whose control words hold CONTUR_CONFLICT reads it; any other skips it as unknown.
  virtual void CheckCONTURCONFLICT();

  virtual void ProcessTables();
  virtual void CheckTableStructure();
  virtual void CheckTableRow();
  virtual bool ConvertStrToBool(std::string_view text, bool& value);
  virtual std::string TrimQuotes(const std::string& text);
  virtual void PutTableData(int line) = 0;
  virtual bool GetTableData(Variant* values);
  virtual bool InitTableStructure(const std::string& table) = 0;
  virtual void ClearTableElements();

  virtual void PreProcess() = 0;
  virtual void PostProcess() = 0;
  virtual void PreProcessHeader() = 0;
  virtual void PostProcessHeader() = 0;
  virtual void PreProcessLayer(const std::string& name) = 0;
  virtual void PostProcessLayer(const std::string& name) = 0;
  virtual void PreProcessControl(const std::string& name) = 0;
  virtual void PostProcessControl(const std::string& name) = 0;
  virtual void PreProcessTable(const std::string& name) = 0;
  virtual void PostProcessTable(const std::string& name) = 0;
  // Every error, the line counted from 1.
  virtual void PutError(int code, int line, int column, int severity) = 0;

  virtual void PutVERSION(double version) = 0;
  virtual void PutNAME(const std::string& name) = 0;
  virtual void PutPROGRAM(const std::string& program) = 0;
  virtual void PutDATE(TDateTime date) = 0;
  virtual void PutFIRM(const std::string& firm) = 0;
  virtual void PutREFERENCE(double x, double y) = 0;
  virtual void PutWINDOW(double x1, double y1, double x2, double y2) = 0;
  virtual void PutCOORDTYPE(int code, const std::string& name) = 0;

  virtual void PutPOINT(int a, int b, double x, double y, double z, int c, int d, const std::string& layer) = 0;
  virtual void PutLINE(int a, int b, int c, double value, const LinePoint* points, int count,
                       const std::string& layer) = 0;
  virtual void PutSIGN(int a, int b, double x, double y, double z, int c, const std::string& layer) = 0;
  virtual void PutCONTUR(int a, int b, double x, double y, const int* ids, int count, const std::string& layer) = 0;
  virtual void PutTEXT(int a, int b, double x, double y, double z, const std::string& text, const std::string& keyword,
                       const std::string& word, const std::string& tail, int number, const std::string& layer) = 0;

  virtual void PutNUMPOINTS(int count, const std::string& layer) = 0;
  virtual void PutNUMLINES(int count, const std::string& layer) = 0;
  virtual void PutNUMSYMBOLS(int count, const std::string& layer) = 0;
  virtual void PutNUMCONTURS(int count, const std::string& layer) = 0;
  virtual void PutNUMTEXTS(int count, const std::string& layer) = 0;
  virtual void PutCONTURAREA(int id, double area, const std::string& layer) = 0;
  virtual void PutCONTURNESTED(int id, const int* ids, int count, const std::string& layer) = 0;
  virtual void PutCONTURSURROUND(int id, int surroundingId, const std::string& layer) = 0;
  virtual void PutCONTURNEIGHBOURS(int id, const int* ids, int count, const std::string& layer) = 0;

  // The control counts; not virtual.
  void CheckNUMPOINTS();
  void CheckNUMLINES();
  void CheckNUMSYMBOLS();
  void CheckNUMCONTURS();
  void CheckNUMTEXTS();

  // The body of a line's vertex after its number token: the rest of the line up to the next
  // ";", split at blanks into the y, the x and intCount integers in order. Each value of the
  // wrong kind is reported (103) and left as it was; returns the number of good values.
  int ReadVertexBody(double& y, double& x, int* ints, int intCount);
  // Ends a header or control item: the next symbol, tested against the block's set.
  void EndItem(const SymbolSet& set);
  // Reports an error that must not abandon the record being read, whatever symbol is current.
  void ErrorWithoutResync(int code, int line, int column, int severity);
  // The token just read as an integer or a number. When none was read (read false) or it is of
  // another kind, a bad value is reported at line and the missing marker stands for it.
  int IntOrMissing(bool read, int line, int severity = reader_error::kCritical);
  double NumberOrMissing(bool read, int line, int severity = reader_error::kCritical);
  // The start of a file: PreProcess, the header block or the report of its absence; false when
  // the reader is to stop.
  bool ReadFileHeader();
  // The code of an EKNM or EKATTE item: an integer of at most five digits; a missing one is also
  // reported as too large, as the marker that stands for it is.
  int ReadCodeItem();
  // The header words of the formats with the plan data of a cadastral map (ZEM and CAD1).
  void SetPlanHeaderWords();
  // The denominator N of a SCALE item "1:N"; a first number other than 1 or an N above 9999 is
  // reported as too large.
  int ReadScaleItem();
  // The date of a PLANDATA item; the empty date when the value is no date.
  TDateTime ReadPlanDateItem();
  // A header item of a format: its symbol, how it is read and the counter it adds to
  // (kUncounted for none).
  template <class Reader>
  struct HeaderItem {
    Symbol symbol;
    void (Reader::*check)();
    int counter;
  };
  static constexpr int kUncounted = -1;
  // The header block of a format, from the symbol after HEADER to the block after END_HEADER; a
  // symbol of the header set that is none of the items ends it with an error. The counters, of
  // which endIndex counts END_HEADER, are checked at the end.
  template <class Reader, std::size_t N>
  void ReadHeaderItems(int* counts, int endIndex, const HeaderItem<Reader> (&items)[N]) {
    BeginHeader();
    while (headerSet_.Contains(symbol_) && !stopped_) {
      if (symbol_ == symEND_HEADER) {
        ++counts[endIndex];
        CheckHeaderElements(counts);
        GetSymbol(true);
        TestNextSym(blockSet_);
        return PostProcessHeader();
      }
      const auto item =
          std::find_if(std::begin(items), std::end(items), [&](const auto& i) { return i.symbol == symbol_; });
      if (item == std::end(items)) {
        ErrorFound(reader_error::kUnexpectedSymbol, lineIndex_, column_, reader_error::kCritical);
        PostProcessHeader();
        return CheckHeaderElements(counts);
      }
      (static_cast<Reader*>(this)->*item->check)();
      if (item->counter != kUncounted) ++counts[item->counter];
      PollStop();
    }
    if (!stopped_) CheckHeaderElements(counts);
    PostProcessHeader();
  }
  // A header item whose value is the rest of its line: an empty rest is reported as no data and
  // makes no callback; put takes the text in UTF-8.
  template <class Put>
  void CheckTextItem(int severity, Put put) {
    if (std::string text; TakeItemText(text, severity)) put(text);
    EndItem(headerSet_);
  }

  double version_ = kMissingIntAsReal;
  float defaultVersion_ = 1.0f;
  SymbolSet headerSet_, layerSet_, controlSet_, tableSet_, blockSet_;
  SymbolSet followSet_;
  bool resync_ = false;
  // The kind of the current layer by its name; a name no dialect knows is kUnknownLayer.
  static constexpr int kCadasterLayer = 0, kForestLayer = 1, kSchemesLayer = 2, kRegPlanLayer = 3, kSoilLayer = 4,
                       kUnknownLayer = 5;
  int layerKind_ = kCadasterLayer;
  std::vector<TableElement> tableElements_;
  int badFieldLimit_ = 8;
  int errorCount_ = 0;
  int lastErrorLine_ = -1;
  int lineErrorCount_ = 0;
  int lineErrorLimit_ = 2;
  TErrorMngrBase* errors_;
  std::string layerName_;  // UTF-8
  // The layer's name as the file gives it, where the reader renamed the layer; a control block
  // may give either.
  std::string layerAlias_;
  std::string tableName_;  // UTF-8
  bool tableClosed_ = true;
  int numPoints_ = 0, numLines_ = 0, numSymbols_ = 0, numTexts_ = 0, numConturs_ = 0;

private:
  template <class Put>
  void CheckNumber(Put put);
  void CheckIdList(bool nested);
  // Shows the header's message, calls PreProcessHeader and reads the first item's symbol.
  void BeginHeader();
  // Notes the record line and takes the rest of the line in UTF-8; false, reporting it, when empty.
  bool TakeItemText(std::string& text, int severity);
  bool FieldInt(int& value, int& read);
  bool FieldNumber(double& value, int& read);
  // Skips, with 105 warnings, what is left of a record's first line.
  void SkipRestOfRecordLine();
  // What converting one row value found: its remark codes in order, whether the value counts as
  // faulty, and whether it was refused (it is then the empty value of its kind).
  struct ValueRemarks {
    int codes[2] = {};
    int count = 0;
    bool faulty = false;
    bool refused = false;
  };
  // Sets the element's value from a classified token.
  void ConvertTableValue(TableElement& element, Symbol s, std::string_view token, const TokenValue& v,
                         ValueRemarks& remarks);
  // Stores the common values of the common kinds, those accepted without a remark, as
  // ConvertTableValue does; false, storing nothing, for any other.
  bool StoreCommonValue(TableElement& element, Symbol s, std::string_view token, const TokenValue& v);
  void ReadTableValue(TableElement& element, int& bad, bool& failed, int& failColumn);
  // Takes common items from the current line and the lines after it, up to the first that is not
  // one: the points "number y x code;" of a line, the identifiers of a contour.
  template <const char* (TBaseCADZEMReader::*take)(const char*, const char*)>
  void TakeCommonRun();
  // Takes the common items of the line's rest; true when they fill it.
  template <const char* (TBaseCADZEMReader::*take)(const char*, const char*)>
  bool TakeCommonItems();
  // Takes one item from p, before end, and returns where the next one begins; nullptr, taking
  // nothing, when the item there is not common.
  const char* TakeCommonPoint(const char* p, const char* end);
  const char* TakeCommonId(const char* p, const char* end);
  // Takes the usual text line of a T record, one quoted text without escapes, as one token, as
  // GetSymbol would; false, at the first non-empty line, for any other.
  bool TakeCommonTextLine();
  // Reads a common row, all of whose values are accepted without a remark, in place; false,
  // taking nothing of the line, for any other.
  bool TakeCommonRow();
  // A number from p as ScanNumber<true> reads it, by the scanner that suits a field of kind.
  const char* ScanNumberOfKind(ValueKind kind, const char* p, const char* end, TokenValue& v, Symbol& s);

  // The points of the current line record: the first pointCount_ of points_, which only grows,
  // so that adding one stays a store. Stored field by field: a point built aside and copied
  // would be read back wider than it was written, which stalls.
  void AddPoint(int number, double x, double y, int code) {
    if (pointCount_ == points_.size()) points_.resize(points_.size() * 2 + 64);
    LinePoint& point = points_[pointCount_++];
    point.number = number;
    point.x = x;
    point.y = y;
    point.code = code;
  }
  std::vector<LinePoint> points_;
  std::size_t pointCount_ = 0;
  std::vector<int> ids_;
  std::string scratch_;   // a T record's text, handed to TrimQuotes
  std::string texts_[4];  // the decoded texts of a T record
};

}  // namespace formatbank
