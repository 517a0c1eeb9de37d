// The geodetic-point dialog's binding table.
#include "app/gui/semantic/common/geoset_fields.h"

#include <cstdio>
#include <string_view>

#include "app/gui/semantic/cadastre/encumbrance_fields.h"

namespace geoset_fields {

using D = TSDGeosetData;
using F = GeosetField;
using V = sheets::Values<D>;

constexpr double kWayRatio = 0.2;
// The dialog's constructor passes the same text to Make, so the two must change together.
constexpr const char* kGroup = "geoset";

// A precision as the surveyors write it, to the millimetre; empty for none.
sheets::FieldValue<D> Precision(OptionalDouble D::*m) {
  // Both lambdas capture the member pointer by value, so one function serves the three precisions
  // and the entry outlives this call.
  return {sheets::FieldKind::kNumber,
          [m](const sheets::FieldControls& c, const D& r) {
            QString text;
            // A precision of none leaves the text empty, which also wipes what an earlier record
            // showed.
            if (!(r.*m).IsEmpty()) {
              char digits[48];
              // Rounds for display only: 0.0126 shows as 0.013. Reading an untouched box back
              // would therefore store the rounded value.
              std::snprintf(digits, sizeof digits, "%.3f", (r.*m).Value());
              text = digits;
            }
            sheets::field_controls::SetText(c.control, text);
          },
          [m](const sheets::FieldControls& c, D& r) {
            // Parsed into a local first, so a refused text returns false with the record's member
            // unchanged.
            OptionalDouble value;
            if (!encumbrance::ParseDecimal(sheets::field_controls::Text(c.control).toStdString(), value)) return false;
            // The value older writers store for "none" is none.
            if (!value.IsEmpty() && value.Value() == kNoAccuracy) value.Clear();
            r.*m = value;
            return true;
          },
          V::Same(m), V::Copy(m)};
}

}  // namespace geoset_fields

const sheets::FieldTable<TSDGeosetData, GeosetField>& GeosetFields() {
  using namespace geoset_fields;
  // Ties a row to its database column by name; it is called only while the static table is built,
  // on the first call.
  const auto column = [](std::string_view name) { return sheets::ColumnOf(semantic::geosetColumns(), name); };
  // The two MaybeByNumber rows take their choices from the selectors the dialog hands to Make. Its
  // lambda gives cdsNStabil for kMst and cdsNSignal for whatever else asks, so another classifier
  // row needs a case there.
  static const sheets::FieldTable<D, F> table = {
      {F::kNomer, kGroup, "edNomer", "Номер:", V::Text(&D::nomer), column("NOMER")},
      {F::kPostr, kGroup, "edPostr", "Година на построяване:", V::Year(&D::postr), column("POSTR")},
      {F::kMx, kGroup, "ebTochnostX", "по  Х", Precision(&D::mx), column("MX")},
      {F::kMy, kGroup, "ebTochnostY", "по  Y", Precision(&D::my), column("MY")},
      {F::kMh, kGroup, "ebTochnostH", "по  H", Precision(&D::mh), column("MH")},
      {F::kMst, kGroup, "csStabilizirane", "Начин на стабилизиране:", V::MaybeByNumber(&D::mst), column("MST"),
       kWayRatio},
      {F::kMsg, kGroup, "csSignalizirane", "Начин на сигнализиране::", V::MaybeByNumber(&D::msg), column("MSG"),
       kWayRatio},
      {F::kOno, kGroup, "ebOldNum", "Стар номер:", V::Text(&D::ono), column("ONO")},
      {F::kDescr, kGroup, "edDescr", "Описание:", V::Text(&D::descr), column("DESCR")},
      {F::kIzravnena, kGroup, "chIzravnena", "Изравнена", V::Check(&D::izravnena), column("IZRAVNENA")},
      {F::kCen, kGroup, "cbCen", "Има подземен център", V::Check(&D::cen), column("CEN")},
  };
  return table;
}
