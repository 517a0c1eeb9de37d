// TBaseCADReader: what the CAD dialects (CAD1 to CAD4) share on top of the block grammar: the
// order of the blocks of a file, the layer block with its floor blocks, the reading of a record's
// first line value by value with its completeness point, the text line of a T record, the ET
// line, the EKATTE item, the header completeness check and the control items on text contour
// identifiers. A dialect supplies its records, callbacks and tables and picks these pieces.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "formatbank/base_cad_zem_reader.h"
#include "formatbank/cad_tables.h"

namespace formatbank {

class TBaseCADReader : public TBaseCADZEMReader {
public:
  TBaseCADReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  ~TBaseCADReader() override;

protected:
  // The layer block: the name classified (and maybe renamed) before PreProcessLayer, records and
  // floor blocks up to END_LAYER. After a faulty ET line (floorSkip_) the floor block is skipped.
  void ProcessLayer() override;
  virtual void CheckET() = 0;
  // The layer and table words are the same in every dialect; the control words differ in
  // CONTUR_CONFLICT alone. The header words and items are CAD2's and CAD3's; CAD4 adds its own
  // two, CAD1 has the plan items instead of EKATTE.
  void InitHeaderWords() override;
  void ProcessHeader() override;
  void CheckHeaderElements(int* counts) override;
  void InitLayerWords() override;
  void InitTableWords() override;
  void SetControlWords(bool withConflict);
  // Makes the named one of tables current (134 and false for a name none of them has).
  bool SelectTable(std::span<const CadTableDef> tables, const std::string& name);
  // The values of the row just read, one per field, lent where they were read; nullptr when no
  // table is current.
  const TableElement* RowValues() const { return tableElements_.empty() ? nullptr : tableElements_.data(); }

  virtual void PutEKATTE(int code) = 0;
  virtual void PutET(int number, const std::string& name) = 0;
  virtual void PutENDET() = 0;

  // The blocks of a file in order: the header, a layer and its control block, then layers with
  // their control blocks and tables in any order up to the end of the file; PostProcess last.
  // A symbol that begins none of them is reported and skipped up to the next layer or table.
  void ReadBlocks();
  void CheckEKATTE();
  // The header counts against the codes of the items that are missing (0 for an optional item).
  void CheckHeaderCounts(const int* counts, const int* missingCodes, int count);

  // The values of a record's first line, one call per value in order, each false, reading
  // nothing, once the line has run out. A value of the wrong kind is reported (103 at the
  // record's line) and keeps the marker; fieldsRead_ counts the values found.
  void BeginRecord();
  bool LineInt(int& value);
  bool LineNumber(double& value);
  // A date, or the integer 0 for the empty date.
  bool LineDate(TDateTime& value);
  // Any token as written.
  bool LineToken(std::string& value);
  // The values of fields in order, each as the Line* call of its type (int, double, TDateTime,
  // std::string for a token) reads it; false once the line has run out. Defined in
  // base_cad_reader_values.h, where the common values are read in place without a call each.
  template <class... Fields>
  bool LineValues(Fields&... fields);
  // A quoted text without its quotes; an unquoted one is reported (123) and taken as written.
  bool LineText(std::string& value);
  // Ends the first line: skips its extra values with 105 when dropExtra, reads the symbol after
  // the line and reports a line that ended early (142 at the line of that symbol): severity 2
  // before complete values, else severity 1 when warnShort and fewer than total. False when the
  // record is incomplete.
  bool EndRecordLine(int complete, int total, bool warnShort, bool dropExtra);
  // Skips, with 105 warnings, what is left of the record's first line.
  void DropRestOfLine();
  // The line numbers after a C record's first line, up to the next record.
  void ReadLineNumbers();

  // The text line of a T record: a free text or a bound text of a keyword and three parts.
  struct TextLine {
    std::string free;                            // without its quotes
    std::string keyword, second, third, fourth;  // the fourth without its quotes
  };
  // How a bound text ends: CAD4 gives a quoted fourth token, CAD3 the quoted rest of the line.
  enum class BoundTail { Token, RestOfLine };
  // False, reporting 142 and reading nothing more, when the text line is missing (the next
  // record, the layer's end or the file's end follows the first line).
  bool ReadTextLine(TextLine& line, BoundTail tail);
  // The text line of the current T record: its strings keep their room from record to record.
  TextLine textLine_;

  // The ET line: its name and number; false when faulty (reported).
  bool ReadFloorLine(std::string& name, int& number);

  // Control items on text identifiers, read across line ends: CONTUR_AREA, CONTUR_SURROUND and
  // CONTUR_CONFLICT, and the lists of CONTUR_NESTED and CONTUR_NEIGHBOURS.
  std::string ReadIdentifier();
  void ReadIdentifierList();
  // Ends a control item: the symbol after its last value, tested against the control set.
  void EndControlItem();
  // CAD3 and CAD4 identify contours by texts.
  void CheckCONTURAREA() override;
  void CheckCONTURNESTED() override;
  void CheckCONTURSURROUND() override;
  void CheckCONTURNEIGHBOURS() override;
  virtual void PutCONTURAREA(const std::string& id, double area, const std::string& layer) = 0;
  virtual void PutCONTURNESTED(const std::string& id, const std::string* ids, int count, const std::string& layer) = 0;
  virtual void PutCONTURSURROUND(const std::string& id, const std::string& surroundingId, const std::string& layer) = 0;
  virtual void PutCONTURNEIGHBOURS(const std::string& id, const std::string* ids, int count,
                                   const std::string& layer) = 0;
  using TBaseCADZEMReader::PutCONTURAREA;
  using TBaseCADZEMReader::PutCONTURNEIGHBOURS;
  using TBaseCADZEMReader::PutCONTURNESTED;
  using TBaseCADZEMReader::PutCONTURSURROUND;
  // The text forms replace these: never called.
  void PutCONTURAREA(int, double, const std::string&) override {}
  void PutCONTURNESTED(int, const int*, int, const std::string&) override {}
  void PutCONTURSURROUND(int, int, const std::string&) override {}
  void PutCONTURNEIGHBOURS(int, const int*, int, const std::string&) override {}

  // The layer set without T, LAYER and END_LAYER: the keywords that begin a bound text.
  SymbolSet textEndSet_;
  int fieldsRead_ = 0;
  int tableNumber_ = -1;  // of the current table in its dialect's list
  // Whether the dialect has floor blocks; without them ET and END_ET end a layer block as symbols
  // out of place.
  bool floorBlocks_ = true;
  bool floorSkip_ = false;
  std::vector<int> lineNumbers_;          // of the current C record
  std::vector<std::string> identifiers_;  // of the current control list

private:
  // Takes the value a scanner read from the start of the line's rest up to stop, as GetSymbol
  // would cut it; false, taking nothing, when there is none (stop is nullptr) or it does not end
  // at a blank or the line's end.
  bool TakeValue(const char* stop, Symbol symbol);
  // One value of the line's rest, which is not empty, counted in fieldsRead_.
  bool LineValue(int& value);
  bool LineValue(double& value);
  bool LineValue(TDateTime& value);
  bool LineValue(std::string& value) { return LineToken(value); }
  // The value, of another than the common form, read by GetSymbol and judged; a date that was
  // taken already is only judged.
  void ReadInt(int& value);
  void ReadNumber(double& value);
  void ReadDate(TDateTime& value, bool taken);

  // The reals of a record's first line have a shape for each place on the line: the records of
  // a file write a place alike, but the places differ (coordinates, heights, lengths).
  static constexpr int kLineShapes = 20;
  RealShape lineShapes_[kLineShapes];
  std::string freeText_;  // the tokens of a free text as they are gathered
  // Skips the lines of a floor block after a faulty ET line, up to its END_ET (taken), the next
  // ET or the end of the layer block.
  void SkipFloorBlock();
};

}  // namespace formatbank
