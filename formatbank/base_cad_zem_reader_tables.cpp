// The table blocks of the CAD and ZEM family: structure lines compared with the structure the
// format expects, data rows converted field by field and handed to the format. A row whose every
// value is accepted without a remark is read in place; any other goes the general way.
#include <bit>
#include <cstdint>
#include <utility>

#include "formatbank/base_cad_zem_reader.h"
#include "formatbank/date_time.h"
#include "formatbank/reader_errors.h"
#include "formatbank/text_scan.h"
#include "formkit/progress_mngr_base.h"
#include "utils/cp1251.h"

namespace formatbank {

using namespace reader_error;

namespace {

Variant EmptyValue(ValueKind kind) {
  switch (kind) {
    case ValueKind::Integer: return std::int64_t{kMissingInt};
    case ValueKind::Real: return kMissingReal;
    case ValueKind::Date:
    case ValueKind::DateTime: return kNullDate;
    case ValueKind::Text:
    case ValueKind::RawText: return std::string();
    case ValueKind::Boolean: return std::monostate();  // not stated; a plain flag reads it as false
  }
  return {};
}

using scan::FitsInt;
using scan::IsBlank;
using scan::IsDigit;
using scan::Trim;
using scan::WithoutQuotes;

// A value stored into the alternative the field already holds, which is the common case: the
// fields of one table keep their kinds from row to row.
template <class T>
void Store(Variant& field, T value) {
  if (T* held = std::get_if<T>(&field))
    *held = value;
  else
    field = value;
}

// A text value, decoded into the string the field already holds.
void SetText(Variant& value, std::string_view bytes) {
  std::string* text = std::get_if<std::string>(&value);
  TBaseReader::DecodeText(text ? *text : value.emplace<std::string>(), bytes);
}

}  // namespace

void TBaseCADZEMReader::ProcessTables() {
  tableClosed_ = true;
  while (tableSet_.Contains(symbol_)) {
    switch (symbol_) {
      case symTABLE: {
        if (!tableClosed_) ErrorFound(kNoEND_TABLE, lineIndex_, column_, kWarning);
        tableClosed_ = false;
        const std::string raw = GetCurrentLine();
        if (raw.empty()) ErrorFound(kTableWithoutName, lineIndex_, column_, kWarning);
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
      case symD: CheckTableRow(); break;
      case symEND_TABLE:
        GetSymbol(true);
        TestNextSym(blockSet_);
        tableClosed_ = true;
        ClearTableElements();
        PostProcessTable(tableName_);
        break;
      default:  // end of file
        if (!tableClosed_) ErrorFound(kNoEND_TABLE, lineIndex_, column_, kWarning);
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
    auto differs = [&] { ErrorFound(kBadTableStructure, recordLine_, column_, kWarning); };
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
        // A key that names its table, as the writers' templates give it, may have the name or not.
        if (el.keyCode == 1 && !el.referenceTable.empty() && GetSymbolOnLine() && token_ != el.referenceTable)
          differs();
      }
    }
    while (GetSymbolOnLine()) ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kWarning);
    ++e;
    GetSymbol(true);
  }
  if (e < tableElements_.size()) ErrorFound(kBadTableStructure, lineIndex_, column_, kWarning);
  TestNextSym(tableSet_);
}

[[gnu::always_inline]] inline bool TBaseCADZEMReader::StoreCommonValue(TableElement& el, Symbol s,
                                                                       std::string_view token, const TokenValue& v) {
  switch (el.kind) {
    case ValueKind::Integer:
      if (s == symEmpty) {
        Store(el.value, std::int64_t{kMissingInt});
        return true;
      }
      if (s != symInteger || !(el.wide || FitsInt(v.integer)) || v.digitCount > el.length) return false;
      Store(el.value, v.integer);
      return true;
    case ValueKind::Real:
      if (s == symEmpty) {
        Store(el.value, kMissingReal);
        return true;
      }
      if ((s != symInteger && s != symReal) || v.digitCount + v.decimalCount + 1 > el.length ||
          v.decimalCount > el.decimals)
        return false;
      Store(el.value, v.real);
      return true;
    case ValueKind::Text:
      if (s == symEmpty) {
        SetText(el.value, {});
        return true;
      }
      if (s != symString || v.digitCount > el.length) return false;
      SetText(el.value, WithoutQuotes(token));
      return true;
    case ValueKind::Date:
      if (s != symEmpty && s != symDate) return false;
      Store(el.value, s == symEmpty ? kNullDate : v.date);
      return true;
    default: return false;
  }
}

void TBaseCADZEMReader::ConvertTableValue(TableElement& el, Symbol s, std::string_view token, const TokenValue& v,
                                          ValueRemarks& r) {
  // StoreCommonValue stores the empty values of the common kinds and their values without a
  // remark; what is left here has a remark or is of another kind.
  if (StoreCommonValue(el, s, token, v)) return;
  auto remark = [&](int code) { r.codes[r.count++] = code; };
  auto refuse = [&](int code) {
    remark(code);
    el.value = EmptyValue(el.kind);
    r.faulty = r.refused = true;
  };
  auto tooLong = [&](int size) {
    if (size > el.length) remark(kTooLarge);
  };
  switch (el.kind) {
    case ValueKind::Integer:
      if (s != symInteger) refuse(kBadFormat);
      // The callbacks take 32-bit integers, unless the field is wide: a wider value is refused,
      // not cut.
      else if (!el.wide && !FitsInt(v.integer))
        refuse(kTooLarge);
      else {
        tooLong(v.digitCount);
        el.value = v.integer;
      }
      break;
    case ValueKind::Real:
      if (s != symInteger && s != symReal)
        refuse(kBadFormat);
      else {
        tooLong(v.digitCount + v.decimalCount + 1);
        if (v.decimalCount > el.decimals) remark(kTooLarge);
        el.value = v.real;
      }
      break;
    case ValueKind::Text:
      if (s == symString) {
        tooLong(v.digitCount);
        SetText(el.value, WithoutQuotes(token));
      } else {
        remark(kUnquotedText);
        r.faulty = true;
        tooLong(static_cast<int>(token.size()));
        SetText(el.value, token);
      }
      break;
    case ValueKind::Date:
      if (s == symInteger && v.integer >= 1900 && v.integer <= 2049)
        el.value = *EncodeDate(static_cast<int>(v.integer), 12, 30);
      else
        refuse(kBadFormat);
      break;
    case ValueKind::DateTime:
      if (s == symDateTime) {
        el.value = v.date;
      } else {
        if (s != symEmpty) remark(kBadFormat);
        el.value = kNullDate;
      }
      break;
    case ValueKind::RawText: SetText(el.value, token); break;
    case ValueKind::Boolean: {
      bool b = false;
      if (s == symEmpty)
        el.value = std::monostate();
      else if (ConvertStrToBool(token, b))
        el.value = b;
      else
        refuse(kBadFormat);
      break;
    }
  }
}

void TBaseCADZEMReader::ReadTableValue(TableElement& el, int& bad, bool& failed, int& failColumn) {
  ValueRemarks r;
  ConvertTableValue(el, symbol_, token_, value_, r);
  for (int i = 0; i < r.count; ++i) ErrorFound(r.codes[i], recordLine_, column_, kWarning);
  bad += r.faulty;
  if (r.refused && el.required && !failed) {
    failed = true;
    failColumn = column_;
  }
}

[[gnu::always_inline]] inline const char* TBaseCADZEMReader::ScanNumberOfKind(ValueKind kind, const char* p,
                                                                              const char* end, TokenValue& v,
                                                                              Symbol& s) {
  if (kind == ValueKind::Real) return scan::ScanBlockReal(p, end, v, s, realShape_);
  // Most integers are short: read without the search for a point that ScanNumber makes.
  int value, digits;
  if (const char* stop = kind == ValueKind::Integer ? scan::ScanBlockInt(p, value, digits) : nullptr) {
    v = scan::IntegerValue(value, digits);
    s = symInteger;
    return stop;
  }
  return scan::ScanNumber<true>(p, end, v, s);
}

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Past the comma after field e of n and the blanks after it; false when the line ends before the
// last field.
[[gnu::always_inline]] inline bool NextField(const char*& p, const char* end, std::size_t e, std::size_t n) {
  if (p < end) {
    ++p;  // the comma
    while (p < end && IsBlank(*p)) ++p;
    return true;
  }
  return e + 1 >= n;  // fewer values than fields otherwise
}

// A text known to be plain ASCII, which stays as it is.
void SetPlainText(Variant& value, std::string_view bytes) {
  std::string* text = std::get_if<std::string>(&value);
  (text ? *text : value.emplace<std::string>()).assign(bytes);
}

}  // namespace

bool TBaseCADZEMReader::TakeCommonRow() {
  // The general path with the comma as separator: a quoted text runs to its closing quote, any
  // other token to the next comma, trimmed; words that begin like numbers are classified, other
  // words would be looked up as keywords and are left to it, "T" and "F" of a boolean field aside.
  const std::size_t n = tableElements_.size();
  if (!fastRecords_ || n == 0 || rest_.empty()) return false;
  const char* p = rest_.data();
  const char* const end = p + rest_.size();
  auto skipBlanks = [&] {
    while (p < end && IsBlank(*p)) ++p;
  };
  for (std::size_t e = 0; e < n; ++e) {
    TableElement& el = tableElements_[e];
    if (p == end) {
      // After a trailing comma: it stands for one empty last value.
      if (e + 1 != n) return false;
      el.value = EmptyValue(el.kind);
      break;
    }
    std::string_view token;
    Symbol s = symEmpty;
    TokenValue v;
    const char* intEnd = nullptr;
    if (*p == '"') {
      // The closing quote or an escape, eight bytes at a time: the block has room after its data.
      // The bytes before it are gathered on the way, so that a plain ASCII text needs no second
      // look before it is copied.
      const char* q = p + 1;
      std::uint64_t bytes = 0;
      for (std::uint64_t word, found; q < end; q += 8) {
        word = scan::Load8(q);
        if ((found = scan::QuotesOrEscapes(word)) != 0) {
          const int before = std::countr_zero(found) / 8;
          bytes |= word & ((std::uint64_t{1} << (8 * before)) - 1);
          q += before;
          break;
        }
        bytes |= word;
      }
      if (q >= end || *q != '"') return false;
      token = std::string_view(p, static_cast<std::size_t>(q + 1 - p));
      s = symString;
      v.digitCount = static_cast<int>(q - p - 1);
      p = q + 1;
      skipBlanks();
      if (p < end && *p != ',') return false;
      if (el.kind == ValueKind::Text && v.digitCount <= el.length && (bytes & kHighBits) == 0) {
        SetPlainText(el.value, token.substr(1, token.size() - 2));
        if (!NextField(p, end, e, n)) return false;
        continue;
      }
    } else if (int integer = 0, digits = 0; el.kind == ValueKind::Integer &&
                                            (intEnd = scan::ScanBlockInt(p, integer, digits)) != nullptr &&
                                            (intEnd == end || *intEnd == ',') && digits <= el.length) {
      // The common integer, stored as StoreCommonValue would store it.
      Store(el.value, std::int64_t{integer});
      p = intEnd;
      if (!NextField(p, end, e, n)) return false;
      continue;
    } else if (const char* date =
                   el.kind == ValueKind::Date ? scan::ScanCommonDate(p, end, v.date, dateMemo_) : nullptr;
               date && (date == end || *date == ',')) {
      token = std::string_view(p, static_cast<std::size_t>(date - p));
      s = symDate;
      p = date;
    } else if (const char* stop = ScanNumberOfKind(el.kind, p, end, v, s); stop && (stop == end || *stop == ',')) {
      token = std::string_view(p, static_cast<std::size_t>(stop - p));
      p = stop;
    } else {
      const char* q = p;
      while (q < end && *q != ',') ++q;
      token = Trim(std::string_view(p, static_cast<std::size_t>(q - p)));
      p = q;
      if (token.empty())
        s = symEmpty;
      else if (IsDigit(token[0]) || token[0] == '-' || token[0] == '+' || token[0] == '.')
        s = Classify(token, v);
      else if (el.kind == ValueKind::Boolean && (token == "T" || token == "F"))
        s = symWord;
      else
        return false;
    }
    if (!StoreCommonValue(el, s, token, v)) {
      ValueRemarks r;
      ConvertTableValue(el, s, token, v, r);
      if (r.count != 0) return false;
    }
    if (!NextField(p, end, e, n)) return false;
  }
  if (p != end) return false;  // more values than fields
  rest_ = {};
  return true;
}

void TBaseCADZEMReader::CheckTableRow() {
  recordLine_ = lineIndex_;
  if (TakeCommonRow()) {
    GetSymbol(true);
    PutTableData(recordLine_);
    TestNextSym(tableSet_);
    return;
  }
  const std::size_t n = tableElements_.size();
  const std::string saved = std::exchange(separator_, std::string(1, ','));
  std::size_t e = 0;
  bool failed = false, trailingComma = false;
  int bad = 0, failColumn = 0;
  // Whether the current token still belongs to the row's line.
  bool onLine = true;
  if (n == 0 || !GetSymbolOnLine()) {
    separator_ = saved;
    if (n != 0) ErrorFound(kBadFormat, recordLine_, column_, kCritical);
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
          ErrorFound(kBadFormat, recordLine_, column_, kCritical);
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
      ErrorFound(kBadKeyField, recordLine_, failColumn, kCritical);
    else
      ErrorFound(kRowSkipped, recordLine_, 0, kCritical);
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

std::string TBaseCADZEMReader::TrimQuotes(const std::string& text) { return std::string(WithoutQuotes(text)); }

bool TBaseCADZEMReader::GetTableData(Variant* values) {
  if (tableElements_.empty()) return false;
  for (std::size_t i = 0; i < tableElements_.size(); ++i) values[i] = tableElements_[i].value;
  return true;
}

void TBaseCADZEMReader::ClearTableElements() { tableElements_.clear(); }

}  // namespace formatbank
