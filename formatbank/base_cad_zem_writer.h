// TBaseCadZemWriter: the base of the CAD and ZEM writers. It collects the file in its output (an
// entry may hold CR LF pairs), in Windows-1251 with CR LF line ends, and puts it in place of the
// target when asked or, at the latest, when destroyed. It writes the header, layer and control blocks and the opening
// of table blocks, and offers the field formatters of table rows, as texts and appended to the output.
// It also holds what several formats share beyond the grammar: the plan items of the header, which
// the CAD1 and ZEM writers make public, and the row writer over the format's tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formatbank/cad_tables.h"
#include "formatbank/fbank_typedefs.h"
#include "formatbank/field_fit.h"
#include "formatbank/writer_output.h"
#include "utils/mik.h"

class TProgressMngrBase;

namespace formatbank {

class TErrorMngrBase;

class TBaseCadZemWriter {
public:
  TBaseCadZemWriter(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  // Completes and saves the file unless saved; a failed save throws unless already unwinding.
  virtual ~TBaseCadZemWriter() noexcept(false);
  TBaseCadZemWriter(const TBaseCadZemWriter&) = delete;
  TBaseCadZemWriter& operator=(const TBaseCadZemWriter&) = delete;

  virtual void StartHEADER();
  virtual void PutEKATTE(int code);
  virtual void PutEKNM(int code);
  virtual void PutVERSION(double version);
  virtual void PutNAME(const std::string& name);
  virtual void PutPROGRAM(const std::string& program);
  virtual void PutDATE(TDateTime date);
  virtual void PutFIRM(const std::string& firm);
  virtual void PutREFERENCE(double x, double y);
  virtual void PutWINDOW(double x1, double y1, double x2, double y2);
  virtual void PutCOORDTYPE(int code, const std::string& name);
  virtual void EndHEADER();
  virtual void StartLAYER(const std::string& name);
  virtual void PutPOINT(int a, int b, double x, double y, double z, int c, int d);
  virtual void PutLINE(int a, int b, int c, double value, const LinePoint* points, int count);
  virtual void PutSIGN(int a, int b, double x, double y, double z, int c);
  virtual void PutCONTUR(int a, int b, double x, double y, const int* ids, int count);
  virtual void PutTEXT(int a, int b, double x, double y, double z, const std::string& text, const std::string& keyword,
                       const std::string& word, const std::string& tail, int number);
  virtual void EndLAYER();
  virtual void StartControl(const std::string& name);
  virtual void PutNUMPOINTS(int n);
  virtual void PutNUMLINES(int n);
  virtual void PutNUMSYMBOLS(int n);
  virtual void PutNUMCONTURS(int n);
  virtual void PutNUMTEXTS(int n);
  virtual void PutCONTURAREA(int id, double area);
  virtual void PutCONTURNESTED(int id, const int* ids, int count);
  virtual void PutCONTURSURROUND(int id, int surroundingId);
  virtual void PutCONTURNEIGHBOURS(int id, const int* ids, int count);
  virtual void EndControl();
  virtual void WriteLn(const std::string& line);
  // "TABLE name" and the table's structure lines from the templates.
  virtual void StartTable(const std::string& name);
  virtual void WriteFile();
  // Gives up the file: what was written is dropped, the target is left as it was, and neither a
  // later save nor the destructor writes anything.
  void Discard();
  bool Discarded() const { return discarded_; }

  // Field formatters, appending to the entry being written.
  static void TableWriteInt(TWriterOutput& out, std::int64_t value, bool quoted);
  static void TableWriteString(TWriterOutput& out, std::string_view text);
  static void TableWriteDate(TWriterOutput& out, TDateTime date);
  static void TableWriteDateTime(TWriterOutput& out, TDateTime date);
  static void TableWriteBool(TWriterOutput& out, bool value);
  static void TableWriteDouble(TWriterOutput& out, double value);
  static void WriteInt(TWriterOutput& out, std::int64_t value);
  static void WriteDouble(TWriterOutput& out, double value);
  static void WriteString(TWriterOutput& out, std::string_view text);
  // The same on an entry being written: a missing real and an empty text are left out.
  [[gnu::always_inline]] static void WriteDouble(TWriterOutput::Entry& out, double value) {
    if (value != kMissingReal) out.Char(' ').Fixed(value, 3);
  }
  [[gnu::always_inline]] static void WriteString(TWriterOutput::Entry& out, std::string_view text) {
    if (!text.empty()) out.Quoted(text);
  }
  static void WriteEKNM(TWriterOutput& out, int value);
  // The same as texts.
  static std::string TableWriteInt(std::int64_t value, bool quoted);
  static std::string TableWriteString(const std::string& text);
  static std::string TableWriteDate(TDateTime date);
  static std::string TableWriteDateTime(TDateTime date);
  static std::string TableWriteBool(bool value);
  static std::string TableWriteDouble(double value);
  static std::string WriteInt(std::int64_t value);
  static std::string WriteDouble(double value);
  static std::string WriteString(const std::string& text);
  static std::string WriteEKNM(int value);
  // "%.3f" in the C locale, whatever the value.
  static std::string FixedReal(double value);

  // The values of the table rows written so far that did not fit their fields, per column.
  const TFieldLosses& FieldLosses() const { return losses_; }

  // The lines written so far, in UTF-8.
  std::vector<std::string> Lines() const { return lines_.Lines(); }

protected:
  // The header items with the plan data of a map, which only some formats carry. No value is
  // taken for missing: a missing scale is written as its number, an empty text after its keyword.
  virtual void PutSCALE(int denominator);
  virtual void PutPLANDATE(TDateTime date);
  virtual void PutPLANNOMER(const std::string& text);
  virtual void PutPLANSIGN(const std::string& text);

  // The integer that a text given for an integer column stands for: the whole text one integer
  // the column can hold, or an empty text for a missing value. Any other text is refused, naming
  // the table and the column, before anything of the row is written.
  int ColumnInt(int table, std::string_view column, std::string_view text) const;

  // The tables of a CAD dialect: its template, and the tables its row writers name by index.
  void UseCadTables(std::span<const CadTableDef> tables);
  // Opens the block of one of the writer's tables unless its rows are being written, then
  // appends the row. Defined with the row form in cad_table_row.h.
  template <class... Values>
  void WriteRow(int table, const Values&... values);

  // The lines of a C and of a T record, with the contour number in 64 bits.
  void AddContour(int type, std::int64_t number, double x, double y, const int* ids, int count);
  void AddText(int a, int b, double x, double y, double z, const std::string& text, const std::string& keyword,
               const std::string& word, const std::string& tail, std::int64_t number);
  // The CONTUR_AREA item, with the contour number in 64 bits.
  void AddConturArea(std::int64_t number, double area);
  // A control item of a contour and a list of contours: the keyword, the number and the list.
  template <class Number>
  static void NumberList(TWriterOutput& out, const char* keyword, std::int64_t number, const Number* numbers,
                         int count) {
    out.Text(keyword).Char(' ').Int(number).Char(' ');
    for (int i = 0; i < count; ++i) {
      if (i > 0) out.Char(' ');
      out.Int(numbers[i]);
    }
    out.EndLine();
  }
  // Opens the block of a table for its rows: nothing while the table's rows are being written,
  // else the current block closed and "TABLE name" with the structure lines and an empty line.
  void OpenTable(std::string_view name);
  // What a destructor that must not throw saves: the open table closed, and unless the lines are
  // saved as they stand, the file saved; a failure goes to the error manager.
  void SaveWhenDestroyed() noexcept;

  TProgressMngrBase* progress_;
  TErrorMngrBase* errors_;
  std::vector<std::string> templates_;
  std::span<const CadTableDef> tables_;  // the tables the row writers name by index
  std::string tableName_;
  bool tableClosed_ = true;
  TWriterOutput lines_;
  std::string fileName_;
  bool saved_ = false;
  bool discarded_ = false;
  std::size_t savedLines_ = 0;  // the lines the last save wrote
  TFieldLosses losses_;
  // The texts changed on their way to MIK while the writer lives, which its rows name.
  mik::ChangedTexts changedTexts_;
};

}  // namespace formatbank
