// TBaseRecordReader: the root of the readers of the line-record formats, Q97 and the point
// formats KOR, KPT and RGO. They use the shared tokenizer but not the block grammar: every record
// is one line (with the lines that belong to it), and an error goes straight to the error manager,
// without a cap per line and without abandoning the record.
#pragma once

#include <string>

#include "formatbank/base_reader.h"
#include "formatbank/point_name.h"
#include "formatbank/reader_errors.h"

namespace formatbank {

class TErrorMngrBase;

class TBaseRecordReader : public TBaseReader {
public:
  TBaseRecordReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
      : TBaseReader(fileName, progress), errors_(errors) {}

protected:
  // line is a line index counted from 0; nothing is reported while quiet_ is set.
  virtual void ErrorFound(int code, int line, int column, int severity);
  // Reports a value of the wrong kind at the record line.
  void BadValue() { ErrorFound(reader_error::kBadFormat, recordLine_, column_, reader_error::kCritical); }
  // The current token as an integer or a number; else a bad value, reported, and the missing
  // marker in its place (false).
  bool TakeInt(int& value);
  bool TakeNumber(double& value);
  // The point name of the current token; a missing type code or number is a bad value.
  PointName TakePointName();
  // Whether a point's coordinates can be a surveyed point: the origin is reported and passed over.
  bool AwayFromOrigin(double x, double y, int column);
  // A record line that ended before its last required value: reported where the reading stands,
  // at the first token after it.
  void RecordCutShort();
  // Leaves the rest of the current line unread and reads the first token of the next.
  void NextLine();
  // Reads record after record with check up to the end of the file, asking after each whether to
  // stop; false when stopped.
  template <class Check>
  bool ReadRecords(Check check) {
    while (symbol_ != symEOF) {
      check();
      if (PollStop()) return false;
    }
    return true;
  }

  TErrorMngrBase* errors_;
  bool quiet_ = false;
};

}  // namespace formatbank
