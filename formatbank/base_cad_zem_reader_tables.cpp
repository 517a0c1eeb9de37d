// The table blocks of the CAD and ZEM family: structure lines compared with the structure the
// format expects, data rows converted field by field and handed to the format.
#include <limits>
#include <utility>

#include "formatbank/base_cad_zem_reader.h"
#include "formatbank/date_time.h"
#include "formkit/progress_mngr_base.h"
#include "utils/cp1251.h"

namespace formatbank {

namespace {

Variant EmptyValue(ValueKind kind) {
  switch (kind) {
    case ValueKind::Integer:
      return std::int64_t{kMissingInt};
    case ValueKind::Real:
      return kMissingReal;
    case ValueKind::Date:
    case ValueKind::DateTime:
      return kNullDate;
    case ValueKind::Text:
    case ValueKind::RawText:
      return std::string();
    case ValueKind::Boolean:
      return false;
  }
  return {};
}

}  // namespace

void TBaseCADZEMReader::ProcessTables() {
  tableClosed_ = true;
  while (tableSet_.Contains(symbol_)) {
    switch (symbol_) {
      case symTABLE: {
        if (!tableClosed_) ErrorFound(137, lineIndex_, column_, 1);
        tableClosed_ = false;
        const std::string raw = GetCurrentLine();
        if (raw.empty()) ErrorFound(132, lineIndex_, column_, 1);
        tableName_ = cp1251::decode(raw);
        if (!InitTableStructure(tableName_)) {
          // A table the format does not know is skipped up to its END_TABLE.
          GetSymbol(true);
          while (symbol_ != symTABLE && symbol_ != symEOF && symbol_ != symEND_TABLE) {
            GetCurrentLine();
            GetSymbol(true);
          }
          if (symbol_ == symEOF) return;
        } else {
          if (progress_) progress_->SetMessage("Четене на таблица " + tableName_);
          PreProcessTable(tableName_);
          CheckTableStructure();
        }
        break;
      }
      case symD:
        CheckTableRow();
        break;
      case symEND_TABLE:
        GetSymbol(true);
        TestNextSym(blockSet_);
        tableClosed_ = true;
        ClearTableElements();
        PostProcessTable(tableName_);
        break;
      default:  // end of file
        if (!tableClosed_) ErrorFound(137, lineIndex_, column_, 1);
        ClearTableElements();
        return;
    }
    if (PollStop()) {
      ClearTableElements();
      return;
    }
  }
}

void TBaseCADZEMReader::CheckTableStructure() {
  std::size_t e = 0;
  GetSymbol(true);
  while (e < tableElements_.size() && symbol_ != symD && symbol_ != symEND_TABLE && symbol_ != symEOF) {
    recordLine_ = lineIndex_;
    const TableElement& el = tableElements_[e];
    auto differs = [&] { ErrorFound(133, recordLine_, column_, 1); };
    if (symbol_ != symF) differs();
    // Each column is compared while the line lasts; a short line is one difference.
    bool onLine = true;
    auto next = [&] {
      if (onLine && !GetSymbolOnLine()) {
        onLine = false;
        differs();
      }
      return onLine;
    };
    auto isInt = [&](int v) { return symbol_ == symInteger && value_.integer == v; };
    if (next() && token_ != el.name) differs();
    if (next() && token_ != el.typeLetter) differs();
    if (next() && !isInt(el.length)) differs();
    if (next() && !isInt(el.decimals)) differs();
    if (onLine) {
      if (!GetSymbolOnLine()) {
        if (el.keyCode != 0) differs();
      } else {
        if (!isInt(el.keyCode)) differs();
        if (el.keyCode == 3 && (!GetSymbolOnLine() || token_ != el.referenceTable)) differs();
      }
    }
    while (GetSymbolOnLine()) ErrorFound(105, lineIndex_, column_, 1);
    ++e;
    GetSymbol(true);
  }
  if (e < tableElements_.size()) ErrorFound(133, lineIndex_, column_, 1);
  TestNextSym(tableSet_);
}

void TBaseCADZEMReader::ReadTableValue(TableElement& el, int& bad, bool& failed, int& failColumn) {
  const Symbol s = symbol_;
  auto reject = [&](int code) {
    ErrorFound(code, recordLine_, column_, 1);
    el.value = EmptyValue(el.kind);
    ++bad;
    if (el.required && !failed) {
      failed = true;
      failColumn = column_;
    }
  };
  auto tooLong = [&](int size) {
    if (size > el.length) ErrorFound(106, recordLine_, column_, 1);
  };
  switch (el.kind) {
    case ValueKind::Integer:
      if (s == symEmpty)
        el.value = std::int64_t{kMissingInt};
      else if (s != symInteger)
        reject(103);
      // The callbacks take 32-bit integers: a wider value is refused, not cut.
      else if (value_.integer < std::numeric_limits<int>::min() || value_.integer > std::numeric_limits<int>::max())
        reject(106);
      else {
        tooLong(value_.digitCount);
        el.value = value_.integer;
      }
      break;
    case ValueKind::Real:
      if (s == symEmpty)
        el.value = kMissingReal;
      else if (s != symInteger && s != symReal)
        reject(103);
      else {
        tooLong(value_.digitCount + value_.decimalCount + 1);
        if (value_.decimalCount > el.decimals) ErrorFound(106, recordLine_, column_, 1);
        el.value = value_.real;
      }
      break;
    case ValueKind::Text:
      if (s == symEmpty) {
        el.value = std::string();
      } else if (s == symString) {
        tooLong(value_.digitCount);
        el.value = cp1251::decode(TrimQuotes(std::string(token_)));
      } else {
        ErrorFound(123, recordLine_, column_, 1);
        ++bad;
        tooLong(static_cast<int>(token_.size()));
        el.value = cp1251::decode(token_);
      }
      break;
    case ValueKind::Date:
      if (s == symEmpty)
        el.value = kNullDate;
      else if (s == symDate)
        el.value = value_.date;
      else if (s == symInteger && value_.integer >= 1900 && value_.integer <= 2049)
        el.value = *EncodeDate(static_cast<int>(value_.integer), 12, 30);
      else
        reject(103);
      break;
    case ValueKind::DateTime:
      if (s == symDateTime) {
        el.value = value_.date;
      } else {
        if (s != symEmpty) ErrorFound(103, recordLine_, column_, 1);
        el.value = kNullDate;
      }
      break;
    case ValueKind::RawText:
      el.value = cp1251::decode(token_);
      break;
    case ValueKind::Boolean: {
      bool b = false;
      if (s == symEmpty)
        el.value = false;
      else if (ConvertStrToBool(token_, b))
        el.value = b;
      else
        reject(103);
      break;
    }
  }
}

void TBaseCADZEMReader::CheckTableRow() {
  recordLine_ = lineIndex_;
  const std::size_t n = tableElements_.size();
  const std::string saved = std::exchange(separator_, std::string(1, ','));
  std::size_t e = 0;
  bool failed = false, trailingComma = false;
  int bad = 0, failColumn = 0;
  // Whether the current token still belongs to the row's line.
  bool onLine = true;
  if (n == 0 || !GetSymbolOnLine()) {
    separator_ = saved;
    if (n != 0) ErrorFound(103, recordLine_, column_, 2);
    onLine = true;
  } else {
    for (;;) {
      ReadTableValue(tableElements_[e], bad, failed, failColumn);
      ++e;
      const bool lastOnLine = rest_.empty();
      if (e < n && lastOnLine) {
        if (!line_.empty() && line_.back() == ',')
          trailingComma = true;
        else
          ErrorFound(103, recordLine_, column_, 2);
      }
      if (e >= n || lastOnLine) {
        separator_ = saved;
        GetSymbol(true);
        onLine = false;
        break;
      }
      if (bad >= badFieldLimit_ || failed) break;
      GetSymbol(true);
      if (symbol_ == symD || symbol_ == symEND_TABLE) break;
    }
  }
  separator_ = saved;
  if (trailingComma && e < n) {
    tableElements_[e].value = EmptyValue(tableElements_[e].kind);
    ++e;
  }
  if (!failed && bad < badFieldLimit_ && e >= n && n != 0) {
    PutTableData(recordLine_);
  } else {
    if (onLine) {
      rest_ = {};
      GetSymbol(true);
    }
    if (failed)
      ErrorFound(136, recordLine_, failColumn, 2);
    else
      ErrorFound(139, recordLine_, 0, 2);
  }
  TestNextSym(tableSet_);
}

bool TBaseCADZEMReader::ConvertStrToBool(std::string_view text, bool& value) {
  if (text == "T")
    value = true;
  else if (text == "F")
    value = false;
  else
    return false;
  return true;
}

std::string TBaseCADZEMReader::TrimQuotes(const std::string& text) {
  std::string_view t(text);
  if (!t.empty() && t.front() == '"') t.remove_prefix(1);
  if (!t.empty() && t.back() == '"') t.remove_suffix(1);
  return std::string(t);
}

bool TBaseCADZEMReader::GetTableData(Variant* values) {
  if (tableElements_.empty()) return false;
  for (std::size_t i = 0; i < tableElements_.size(); ++i) values[i] = tableElements_[i].value;
  return true;
}

void TBaseCADZEMReader::ClearTableElements() { tableElements_.clear(); }

}  // namespace formatbank
