// The field-text helpers.
#include "app/gui/semantic/common/field_texts.h"

#include <QHeaderView>

#include <cstdio>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "formkit/data_set_model.h"
#include "formkit/date_utils.h"
#include "formkit/db_hint_grid.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"

std::string JoinNonEmpty(const std::string& separator, const std::string& first, const std::string& second,
                         const std::string& third) {
  std::string joined = first;
  for (const std::string* next : {&second, &third}) {
    if (next->empty()) continue;
    if (!joined.empty()) joined += separator;
    joined += *next;
  }
  return joined;
}

namespace {

// Classifier types of the cadastre store.
constexpr int kConstr = 5, kSubtype = 10, kPravotype = 11, kVids = 12;
// A registration document of this kind is shown empty.
constexpr int kNoDocumentKind = 9;

std::string TextOf(db::DataSet& row, const char* name) {
  const db::Field& field = row.fieldByName(name);
  return field.isNull() ? std::string() : field.asString();
}

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A share: "%.1f%%" of the denominator when the numerator is -1, else "numerator/denominator".
std::string ShareText(db::DataSet& row, const char* numerator, const char* denominator) {
  const std::int64_t part = row.fieldByName(numerator).asInt();
  const double whole = row.fieldByName(denominator).asFloat();
  if (part == -1) return Printed("%.1f%%", whole);
  return std::to_string(part) + "/" + std::to_string(static_cast<long long>(whole));
}

std::string DayText(double day) { return day == 0 ? std::string() : formkit::strdt(day); }

std::string Trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return {};
  return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

}  // namespace

std::string ClfDisplayText(std::uint8_t mode, int code, const std::string& text) {
  switch (mode) {
    case 0: return text.empty() ? std::string() : std::to_string(code);
    case 1: return text;
    case 2: return text.empty() ? std::string() : "(" + std::to_string(code) + ")" + text;
    default: return {};
  }
}

bool CRepFieldTexts::OnCadastre() const { return dynamic_cast<const CSDCadaster*>(SD) != nullptr; }

std::string CRepFieldTexts::GetClfFieldText(int type5, int type14, int code14, int code5) {
  const int type = Numbering14 ? type14 : type5;
  const int code = Numbering14 ? code14 : code5;
  struct Store {
    const std::function<std::string(int, int)>& descr;
    std::string GetDescr(int t, int c, bool) { return descr ? descr(t, c) : CadastreClf().GetDescr(t, c); }
  } store{ClfDescr};
  return ClfDisplayText(DisplayMode, code, GetCachedClfText(ClfCache, static_cast<std::uint8_t>(type), code, store));
}

std::string CRepFieldTexts::ClfText(const db::Field& field, int type) {
  if (field.isNull() || !OnCadastre()) return {};
  const int code = static_cast<int>(field.asInt());
  return GetClfFieldText(type, type, code, code);
}

std::string CRepFieldTexts::IdealPartText(const db::Field& field) {
  return ShareText(field.dataSet(), "IdealCh", "IdealZn");
}

std::string CRepFieldTexts::ApIdealPartText(const db::Field& field) {
  return ShareText(field.dataSet(), "ApIdealCh", "ApIdealZn");
}

std::string CRepFieldTexts::OneDecimalText(const db::Field& field) {
  return field.isNull() ? std::string() : Printed("%.1f", field.asFloat());
}

std::string CRepFieldTexts::VidsText(const db::Field& field) { return ClfText(field, kVids); }
std::string CRepFieldTexts::SubtypeText(const db::Field& field) { return ClfText(field, kSubtype); }
std::string CRepFieldTexts::ConstrText(const db::Field& field) { return ClfText(field, kConstr); }
std::string CRepFieldTexts::PravotypeText(const db::Field& field) { return ClfText(field, kPravotype); }

std::string CRepFieldTexts::StreetText(const db::Field& field) {
  return Trimmed(TextOf(field.dataSet(), "UlicaPrefix") + " " + (field.isNull() ? "" : field.asString()));
}

std::string CRepFieldTexts::DateText(const db::Field& field) {
  return field.isNull() ? std::string() : DayText(field.asDate());
}

std::string CRepFieldTexts::PersonAddressText(const db::Field& field) {
  auto* cadastre = dynamic_cast<CSDCadaster*>(SD);
  if (field.isNull() || !cadastre) return {};
  TSDPersonData person;
  cadastre->Persons().GetPerson(static_cast<std::int32_t>(field.asInt()), person);
  return CSDPersons::GetAddressText(person, cadastre->Mestnosti(), cadastre->Ulici(), PostCodes);
}

std::string CRepFieldTexts::EmptyText(const db::Field&) { return {}; }

std::string CRepFieldTexts::DocumentText(const db::Field& field) {
  db::DataSet& row = field.dataSet();
  const db::Field& kind = row.fieldByName("DocType");
  const std::int64_t type = kind.isNull() ? 0 : kind.asInt();
  if (type == 0 || type == kNoDocumentKind) return {};
  const db::Field& date = row.fieldByName("DocDate");
  const std::string dateText = date.isNull() ? std::string() : DayText(date.asDate());
  return JoinNonEmpty(", ", JoinNonEmpty(", ", TextOf(row, "IzdName"), TextOf(row, "DocNum"), dateText),
                      JoinNonEmpty(", ", TextOf(row, "DocReg"), TextOf(row, "DocTom"), ""), "");
}

bool AddGridColumn(TDBHintGrid& grid, const std::string& fieldName, const std::string& title,
                   TFieldTextHandler handler) {
  db::DataSet* data = grid.DataSet();
  const db::Field* field = data ? data->findField(fieldName) : nullptr;
  if (!field) return false;
  const int column = field->position();
  TDataSetModel& model = *grid.Model();
  model.SetTitleCaption(column, QString::fromStdString(title));
  model.SetGetText(field->name(), std::move(handler));
  grid.setColumnHidden(column, false);
  QHeaderView& header = *grid.horizontalHeader();
  header.moveSection(header.visualIndex(column), header.count() - 1);
  return true;
}
