// The encumbrance sheets' binding tables.
#include "app/gui/semantic/cadastre/encumbrance_sheet_fields.h"

#include <string_view>

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/gui/semantic/cadastre/encumbrance_fields.h"

namespace {

// Defines how the controls of the easement and restriction sheets are tied to their records. Each
// table row joins a field's enum value to a control name, a caption, the functions that move the
// value between control and record, and a database column. ServFields and OgrFields each build
// their table on the first call and return the same one afterwards. Decimal supplies the functions
// for optional numbers, and the other kinds come from sheets::Values.
constexpr double kEncumbranceClfRatio = 0.2;
// A restriction's states, by their numbers.
constexpr const char* kOgrStates[] = {"В сила", "Проектно", "Отменено", nullptr};

// A decimal with "." as the separator, empty for none; anything else is refused.
template <class Record, class Owner>
sheets::FieldValue<Record> Decimal(OptionalDouble Owner::*m) {
  // The pointer to member is captured by value, so the functions stay valid after this call
  // returns. The reader passes back ParseDecimal's result, which is how a refused text reaches
  // whoever reads the table.
  return {sheets::FieldKind::kNumber,
          [m](const sheets::FieldControls& c, const Record& r) {
            sheets::field_controls::SetText(c.control, QString::fromStdString(encumbrance::DecimalText(r.*m)));
          },
          [m](const sheets::FieldControls& c, Record& r) {
            return encumbrance::ParseDecimal(sheets::field_controls::Text(c.control).toStdString(), r.*m);
          },
          sheets::Values<Record>::Same(m), sheets::Values<Record>::Copy(m)};
}

}  // namespace

const sheets::FieldTable<TSDServData, ServField>& ServFields() {
  using F = ServField;
  using Serv = TSDServData;
  using V = sheets::Values<Serv>;
  const auto column = [](std::string_view name) { return sheets::ColumnOf(semantic::servitutColumns(), name); };
  // Being static, the table is built once and the returned reference stays good for the rest of
  // the program.
  static const sheets::FieldTable<Serv, ServField> table = {
      {F::kServtype, "serv", "clfServtype", "Тип на сервитута:", V::MaybeByNumber(&Serv::servtype, true),
       column("SERVTYPE"), kEncumbranceClfRatio},
      {F::kWidth, "serv", "edWidth", "Ширина:", Decimal<Serv>(&Serv::width), column("WIDTH")},
      {F::kArea, "serv", "edArea", "Площ: ", Decimal<Serv>(&Serv::area), column("AREA")},
      {F::kRegdate, "serv", "dtpRegdate", "Дата на регистрация: ", V::SetDay(&Serv::regdate), column("REGDATE")},
      {F::kEnddate, "serv", "dtpEnddate", "Дата на отмяна:", V::SetDay(&Serv::enddate), column("ENDDATE")},
  };
  return table;
}

const sheets::FieldTable<TSDOgrData, OgrField>& OgrFields() {
  using F = OgrField;
  using Ogr = TSDOgrData;
  using V = sheets::Values<Ogr>;
  const auto column = [](std::string_view name) { return sheets::ColumnOf(semantic::ogrColumns(), name); };
  // The state is bound by its place in kOgrStates, where "Отменено" is the third entry. Reordering
  // the list or inserting into it would change what stored states mean; the closing nullptr marks
  // its end.
  static const sheets::FieldTable<Ogr, OgrField> table = {
      {F::kOgrtype, "ogr", "clfOgrtype", "Тип на ограничението:", V::MaybeByNumber(&Ogr::ogrtype, true),
       column("OGRTYPE"), kEncumbranceClfRatio},
      {F::kStatus, "ogr", "cbStatus", "Състояние на ограничението:", V::Position(&Ogr::status), column("STATUS"), 0,
       nullptr, kOgrStates},
      {F::kRegdate, "ogr", "dtpRegdate", "Дата на регистрация: ", V::SetDay(&Ogr::regdate), column("REGDATE")},
      {F::kEnddate, "ogr", "dtpEnddate", "Дата на отмяна:", V::SetDay(&Ogr::enddate), column("ENDDATE")},
  };
  return table;
}
