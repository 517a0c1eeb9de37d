// The coded columns of the property rows checked against the classifier after an import.
#include "app/core/import/unlisted_codes.h"

#include <stdexcept>

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/query.h"

namespace {

// A coded member of a record, with the register's column that holds it and its classifier type.
template <class Record>
struct CodedColumn {
  std::string_view column;
  int type;
  std::int32_t Record::*member;
};

// The column's name as the register's own table spells it: a name that is not there stops the
// import at its first check instead of naming a column the register does not have.
template <class Record>
std::string_view RegisterColumn(const semantic::Columns<Record>& table, std::string_view name) {
  for (const semantic::Column<Record>& c : table)
    if (c.name == name) return c.name;
  throw std::logic_error("no register column " + std::string(name));
}

// The classifier types are those of the cadastre sheets' selectors.
const std::vector<CodedColumn<TSDImotCommonData>>& CommonCodes() {
  using R = TSDImotCommonData;
  static const std::vector<CodedColumn<R>> codes = {
      {RegisterColumn(semantic::imotCommonColumns(), "VIDS"), 12, &R::vids}};
  return codes;
}

const std::vector<CodedColumn<TSDImotPozemlenData>>& LandCodes() {
  using R = TSDImotPozemlenData;
  const auto& t = semantic::imotLandColumns();
  static const std::vector<CodedColumn<R>> codes = {
      {RegisterColumn(t, "VIDT"), 1, &R::vidt},   {RegisterColumn(t, "VidT_n14"), 14, &R::vidt_n14},
      {RegisterColumn(t, "NTP"), 2, &R::ntp},     {RegisterColumn(t, "NTP_n14"), 13, &R::ntp_n14},
      {RegisterColumn(t, "WTYPE"), 3, &R::wtype}, {RegisterColumn(t, "ZAKON"), 4, &R::zakon}};
  return codes;
}

const std::vector<CodedColumn<TSDImotSgradaData>>& BuildingCodes() {
  using R = TSDImotSgradaData;
  const auto& t = semantic::imotBuildingColumns();
  static const std::vector<CodedColumn<R>> codes = {{RegisterColumn(t, "CONSTR"), 5, &R::constr},
                                                    {RegisterColumn(t, "FUNC"), 6, &R::func},
                                                    {RegisterColumn(t, "FUNC_n14"), 15, &R::func_n14}};
  return codes;
}

const std::vector<CodedColumn<TSDImotApData>>& ObjectCodes() {
  using R = TSDImotApData;
  static const std::vector<CodedColumn<R>> codes = {
      {RegisterColumn(semantic::imotObjectColumns(), "PREDNAZ"), 7, &R::prednaz}};
  return codes;
}

// The columns of the row's kind, and its record of that kind through the register.
const semantic::Columns<TSDImotPozemlenData>& KindColumns(const TSDImotPozemlenData&) {
  return semantic::imotLandColumns();
}
const semantic::Columns<TSDImotSgradaData>& KindColumns(const TSDImotSgradaData&) {
  return semantic::imotBuildingColumns();
}
const semantic::Columns<TSDImotApData>& KindColumns(const TSDImotApData&) { return semantic::imotObjectColumns(); }
void ReadKind(CSDImoti& imoti, std::int32_t id, TSDImotPozemlenData& record) { imoti.GetImotPozemlen(id, record); }
void ReadKind(CSDImoti& imoti, std::int32_t id, TSDImotSgradaData& record) { imoti.GetImotSgrada(id, record); }
void ReadKind(CSDImoti& imoti, std::int32_t id, TSDImotApData& record) { imoti.GetImotAp(id, record); }

}  // namespace

CUnlistedCodes::CUnlistedCodes(CClfReader& clf) : clf_(clf) {}

void CUnlistedCodes::Check(CSDCadaster& cadastre, std::int32_t heldUpTo, const std::set<std::int32_t>& met) {
  // The run's own rows in one pass over the table, through the register's columns.
  db::Query rows(cadastre.Database, "SELECT * FROM IMOTI WHERE ID > :held ORDER BY ID");
  rows.param("held") = heldUpTo;
  rows.open();
  for (rows.first(); !rows.eof(); rows.next()) {
    TSDImotBaseData number;
    semantic::readRow(rows, semantic::imotNumberColumns(), number);
    CheckRow(number, [&](auto& record) {
      semantic::readRow(rows, semantic::imotCommonColumns(), record);
      semantic::readRow(rows, KindColumns(record), record);
    });
  }
  // The rows from before the run that it wrote again, through the register.
  CSDImoti& imoti = cadastre.Imoti();
  for (const std::int32_t id : met) {
    if (id > heldUpTo) continue;
    TSDImotBaseData number;
    imoti.GetImotBase(id, number);
    CheckRow(number, [&](auto& record) { ReadKind(imoti, id, record); });
  }
}

template <class Read>
void CUnlistedCodes::CheckRow(const TSDImotBaseData& number, Read&& read) {
  const std::string name = ImotNumber::ImotNumberToStr(number);
  const auto check = [&](auto record, const auto& kindCodes) {
    read(record);
    for (const auto& c : CommonCodes()) Note(c.column, c.type, record.*c.member, name);
    for (const auto& c : kindCodes) Note(c.column, c.type, record.*c.member, name);
  };
  switch (ImotNumber::GetImotKind(number)) {
    case ImotNumber::kLand: return check(TSDImotPozemlenData{}, LandCodes());
    case ImotNumber::kBuilding: return check(TSDImotSgradaData{}, BuildingCodes());
    case ImotNumber::kSelfContained: return check(TSDImotApData{}, ObjectCodes());
    default: return;
  }
}

void CUnlistedCodes::Note(std::string_view column, int type, std::int32_t code, const std::string& row) {
  if (code == 0 || Listed(type, code)) return;
  const Key key{std::string(column), type, code};
  auto [at, first] = rows_.try_emplace(key);
  if (first) order_.push_back(key);
  at->second.push_back(row);
}

bool CUnlistedCodes::Listed(int type, std::int32_t code) {
  auto [at, first] = codes_.try_emplace(type);
  if (first) {
    try {
      std::set<std::int32_t> listed;
      clf_.BeginEnum(type);
      int number = 0;
      std::string text;
      while (clf_.Next(number, text)) listed.insert(number);
      at->second = std::move(listed);
    } catch (const ESemanticData&) {
      // A classifier that cannot be read says nothing of the codes.
    }
  }
  return !at->second || at->second->count(code) > 0;
}

std::vector<std::string> CUnlistedCodes::Warnings() const {
  std::vector<std::string> warnings;
  for (const Key& key : order_) {
    const std::vector<std::string>& rows = rows_.at(key);
    std::string named;
    for (std::size_t i = 0; i < rows.size() && i < kNamedRows; ++i) named += (i ? ", " : "") + rows[i];
    if (rows.size() > kNamedRows) named += " и още " + std::to_string(rows.size() - kNamedRows);
    // A type without a display name is shown by its number.
    std::string kind = CSDClf::GetClfTypeName(key.type);
    if (kind == std::to_string(key.type)) kind = "тип " + kind;
    warnings.push_back("Таблица " + std::string(kTable) + ", колона " + key.column + ": кодът " +
                       std::to_string(key.code) + " не е в класификатора (" + kind + ") и е въведен както е в " +
                       std::to_string(rows.size()) + (rows.size() == 1 ? " ред: " : " реда: ") + named);
  }
  return warnings;
}
