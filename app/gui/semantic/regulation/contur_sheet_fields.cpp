// The contour sheet's binding table.
#include "app/gui/semantic/regulation/contur_sheet_fields.h"

#include <string_view>

#include "app/core/semantic/regulation/regulation_columns.h"

namespace {

using F = ConturField;
using Contur = TSDRegConturiData;
using sheets::NoChoice;

// Given only to the three classifier rows below; the other rows leave the ratio at the binding's
// own default.
constexpr double kCodeRatio = 0.15;

// The sub-number: none (0 or below) is an empty edit.
sheets::FieldValue<Contur> SubNumber() {
  // Starts from the plain integer binding and replaces only how the value is shown, so everything
  // else about the field stays as for the other parts of the number. A regnn of 0 or -1 gives an
  // empty edit, 3 gives "3".
  sheets::FieldValue<Contur> value = sheets::Values<Contur>::Integer(&Contur::regnn);
  value.show = [](const sheets::FieldControls& c, const Contur& r) {
    sheets::field_controls::SetText(c.control, r.regnn <= 0 ? QString() : QString::number(r.regnn));
  };
  return value;
}

}  // namespace

// The table is built once, on the first call, and shared by reference afterwards. Its rows do not
// follow the enum: kEknm leads here, while the enum lists the parts of the number first, so find a
// row by its id and not by its position.
const sheets::FieldTable<Contur, ConturField>& ConturFields() {
  using V = sheets::Values<Contur>;
  // Ties a row to its database column by name, so the name must be spelled as in
  // regConturColumns().
  const auto column = [](std::string_view name) { return sheets::ColumnOf(semantic::regConturColumns(), name); };
  static const sheets::FieldTable<Contur, ConturField> table = {
      {F::kEknm, "contur", "edEknm", "ЕКАТТЕ", V::Shown(&Contur::eknm), column("eknm")},
      {F::kRegnum, "contur", "edRegnum", "Номер на контура", V::Integer(&Contur::regnum), column("regnum")},
      {F::kRegkv, "contur", "edRegkv", nullptr, V::Integer(&Contur::regkv), column("regkv")},
      {F::kRegpar, "contur", "edRegpar", nullptr, V::Integer(&Contur::regpar), column("regpar")},
      {F::kRegNN, "contur", "edRegNN", nullptr, SubNumber(), column("regnn")},
      {F::kOtr, "contur", "clfOgr", "Вид територия по отреждане:", V::ByNumber(&Contur::otr, NoChoice::kZero),
       column("otr"), kCodeRatio},
      {F::kNzastr, "contur", "clfNzastr", "Начин на застрояване:", V::ByNumber(&Contur::nzastr, NoChoice::kZero),
       column("nzastr"), kCodeRatio},
      {F::kHzastr, "contur", "clfHzastr", "Характер на застрояване:", V::ByNumber(&Contur::hzastr, NoChoice::kZero),
       column("hzastr"), kCodeRatio},
      {F::kComment, "contur", "CommentEdit", "Коментар:", V::Text(&Contur::comment), column("comment")},
  };
  return table;
}
