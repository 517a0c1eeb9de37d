// The sub-compartment sheet's binding table.
#include "app/gui/semantic/forestry/podotdel_sheet_fields.h"

#include <QLocale>

#include <string_view>

namespace {

using F = PodotdelField;
using D = TSDPodotdelData;

// Binds the boxes and selectors of the sub-compartment sheet to the members of its record and to
// database columns. PodotdelFields holds one row per field, giving its group, control name, label,
// value binding and column. The measurement rows use Measurement, which shows values through
// MeasurementText and reads them back through MeasurementOf, so those two must keep agreeing on
// the text format.
constexpr double kCodeRatio = 0.3;

// A measurement: empty is none, a number with a decimal point.
sheets::FieldValue<D> Measurement(OptionalDouble D::*m) {
  using V = sheets::Values<D>;
  return {sheets::FieldKind::kNumber,
          [m](const sheets::FieldControls& c, const D& r) {
            sheets::field_controls::SetText(c.control, MeasurementText(r.*m));
          },
          [m](const sheets::FieldControls& c, D& r) {
            const std::optional<OptionalDouble> value = MeasurementOf(sheets::field_controls::Text(c.control));
            // The member is assigned only when the text parses; otherwise the record keeps its
            // earlier value and the false result reports the unreadable box.
            if (value) r.*m = *value;
            return value.has_value();
          },
          V::Same(m), V::Copy(m)};
}

}  // namespace

std::optional<OptionalDouble> MeasurementOf(const QString& text) {
  const QString trimmed = text.trimmed();
  // Two kinds of nothing are kept apart: blank text gives a present result holding an empty value,
  // while "x" gives nullopt, which means unreadable. "12.5" gives 12.5.
  if (trimmed.isEmpty()) return OptionalDouble();
  bool ok = false;
  const double value = QLocale::c().toDouble(trimmed, &ok);
  if (!ok) return std::nullopt;
  return OptionalDouble(value);
}

QString MeasurementText(const OptionalDouble& value) {
  // QString::number ignores the user's locale and writes a decimal point, which the C locale in
  // MeasurementOf reads back. 12.50 shows as "12.5".
  return value.IsEmpty() ? QString() : QString::number(value.Value(), 'g', 15);
}

const sheets::FieldTable<D, PodotdelField>& PodotdelFields() {
  using V = sheets::Values<D>;
  const auto column = [](std::string_view name) { return sheets::ColumnOf(semantic::podotdelColumns(), name); };
  // A classifier left without a choice is written as 0.
  const auto code = [](OptionalInt D::*m) { return V::MaybeByNumber(m, true); };
  // Built once, on the first call, and shared from then on. OTDEL and PODOTDEL have no label of
  // their own, and only the six classifier rows carry kCodeRatio.
  static const sheets::FieldTable<D, PodotdelField> table = {
      {F::kDl, "number", "edDl", "Подотдел:", V::Text(&D::DL), column("DL")},
      {F::kOtdel, "number", "edOtdel", nullptr, V::Integer(&D::OTDEL), column("OTDEL")},
      {F::kPodotdel, "number", "edPodotdel", nullptr, V::Text(&D::PODOTDEL), column("PODOTDEL")},
      {F::kVt, "podotdel", "clfVT", "Вид територия:", code(&D::VT), column("VT"), kCodeRatio},
      {F::kVidgora, "podotdel", "clfVidgora", "Вид гора:", code(&D::VIDGORA), column("VIDGORA"), kCodeRatio},
      {F::kVidpod, "podotdel", "clfVidpod", "Вид подотдел:", code(&D::VIDPOD), column("VIDPOD"), kCodeRatio},
      {F::kProizhod, "podotdel", "clfProizhod", "Произход:", code(&D::PROIZHOD), column("PROIZHOD"), kCodeRatio},
      {F::kPrednaz, "podotdel", "clfPrednaz", "Предназначение:", code(&D::PREDNA), column("PREDNA"), kCodeRatio},
      {F::kDvid, "podotdel", "clfDvid", "Дървесен вид:", code(&D::DVID), column("DVID"), kCodeRatio},
      {F::kWasr, "podotdel", "edWasr", "Възраст:", Measurement(&D::WASR), column("WASR")},
      {F::kWiso, "podotdel", "edWiso", "Височина:", Measurement(&D::WISO), column("WISO")},
      {F::kDiam, "podotdel", "edDiam", "Диаметър:", Measurement(&D::DIAM), column("DIAM")},
      {F::kZapas, "podotdel", "edZapas", "Запас:", Measurement(&D::ZAPAS), column("ZAPAS")},
      {F::kDocArea, "podotdel", "edDocArea", "Площ по документ:", Measurement(&D::DOCAREA), column("DOCAREA")},
  };
  return table;
}
