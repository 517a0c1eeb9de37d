// The place editor's binding table.
#include "app/gui/semantic/regulation/place_sheet_fields.h"

#include <string_view>

#include "app/core/semantic/regulation/regulation_columns.h"

// Ties the place's number and its settled-accounts status to their record members, controls,
// labels and columns, as the place editor needs for showing and reading them.
const sheets::FieldTable<TSDPriMestoData, PlaceField>& PlaceFields() {
  using F = PlaceField;
  using Place = TSDPriMestoData;
  using V = sheets::Values<Place>;
  const auto column = [](std::string_view name) { return sheets::ColumnOf(semantic::priMestoColumns(), name); };
  constexpr double kStatusRatio = 0.2;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const sheets::FieldTable<Place, PlaceField> table = {
      {F::kNumber, "place", "PMNumberEdit", "Номер на придаваемото място", V::Locked(V::Integer(&Place::pri_num)),
       column("pri_num")},
      {F::kStatus, "place", "clfStatus", "Уредени сметки", V::ByNumber(&Place::status, sheets::NoChoice::kZero),
       column("status"), kStatusRatio},
  };
  return table;
}
