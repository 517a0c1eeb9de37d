// The orders of the error records: the field the kind's key selects, compared as signed numbers, a
// text by its bytes.
#include "app/core/import/error_records.h"

bool TSynError::operator<(const TSynError& other) const {
  switch (SortKey) {
    case kByCode: return code < other.code;
    case kBySeverity: return severity < other.severity;
    default: return line < other.line;
  }
}

bool TGraphError::operator<(const TGraphError& other) const {
  switch (SortKey) {
    case kByLine: return line < other.line;
    case kBySeverity: return severity < other.severity;
    case kByText: return text < other.text;
    default: return layer < other.layer;
  }
}

bool TSemError::operator<(const TSemError& other) const {
  switch (SortKey) {
    case kByTable: return table < other.table;
    case kBySeverity: return severity < other.severity;
    case kByText: return text < other.text;
    default: return line < other.line;
  }
}
