// Error reporting and line stepping of the line-record readers.
#include "formatbank/base_record_reader.h"

#include "formatbank/error_mngr_base.h"

namespace formatbank {

void TBaseRecordReader::ErrorFound(int code, int line, int column, int severity) {
  if (errors_ && !quiet_) errors_->AddSynError(line + 1, column, code, severity);
}

bool TBaseRecordReader::TakeInt(int& value) {
  if (TokenInt(value)) return true;
  BadValue();
  // Written after the report, so a caller that ignores the result still finds the marker here and
  // not an old value.
  value = kMissingInt;
  return false;
}

bool TBaseRecordReader::TakeNumber(double& value) {
  if (TokenNumber(value)) return true;
  BadValue();
  value = kMissingReal;
  return false;
}

PointName TBaseRecordReader::TakePointName() {
  const PointName name = ParsePointName(token_);
  if (!name.typed) BadValue();
  // An empty name lacks both, reported once.
  if (!name.numbered && !token_.empty()) BadValue();
  return name;
}

bool TBaseRecordReader::AwayFromOrigin(double x, double y, int column) {
  // Only the exact pair 0, 0 is refused; 0, 5 passes, since one nonzero coordinate is enough.
  if (x != 0.0 || y != 0.0) return true;
  ErrorFound(reader_error::kBadFormat, recordLine_, column, reader_error::kCritical);
  return false;
}

void TBaseRecordReader::RecordCutShort() {
  // Moving on first makes lineIndex_ and column_ those of the next token, which the report then
  // uses.
  NextLine();
  ErrorFound(reader_error::kUnexpectedEnd, lineIndex_, column_, reader_error::kCritical);
}

void TBaseRecordReader::NextLine() {
  // With the rest emptied, GetSymbol has to fetch a new line for its token.
  rest_ = {};
  GetSymbol(true);
}

}  // namespace formatbank
