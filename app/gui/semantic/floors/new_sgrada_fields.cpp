// The new-building wizard's binding table.
#include "app/gui/semantic/floors/new_sgrada_fields.h"

#include <QString>

#include <algorithm>
#include <cstdint>

#include "app/core/semantic/cadastre/sd_clf.h"

namespace {

using Building = TSDImotSgradaData;
using V = sheets::Values<Building>;

// Classifier types of the building's codes.
constexpr int kConstrType = 5, kFuncType = 6, kFuncN14Type = 15;

// A code shown as its entry's text in the cadastre classifier, in an edit the wizard does not read.
sheets::FieldValue<Building> Name(std::int32_t Building::*m, int type) {
  return {sheets::FieldKind::kText,
          [m, type](const sheets::FieldControls& c, const Building& r) {
            sheets::field_controls::SetText(c.control, QString::fromStdString(CadastreClf().GetDescr(type, r.*m)));
          },
          nullptr, V::Same(m), V::Copy(m)};
}

}  // namespace

const sheets::FieldTable<Building, ImotField>& NewSgradaFields() {
  static const sheets::FieldTable<Building, ImotField> table = [] {
    sheets::FieldTable<Building, ImotField> fields = ImotBuildingFields();
    for (sheets::FieldBinding<Building, ImotField>& b : fields) {
      b.group = kNewSgradaGroup;
      switch (b.id) {
        case ImotField::kConstr:
          b.objectName = "edConstr";
          b.value = Name(&Building::constr, kConstrType);
          break;
        case ImotField::kFunc:
          b.objectName = "edFuncN5";
          b.value = Name(&Building::func, kFuncType);
          break;
        case ImotField::kFuncN14:
          b.objectName = "edFuncN14";
          b.value = Name(&Building::func_n14, kFuncN14Type);
          break;
        case ImotField::kGod: b.value = V::Unread(b.value); break;
        case ImotField::kBrPom: b.value = V::ReadOnly(b.value); break;
        default: break;  // the floor counts, read as the property sheet reads them
      }
    }
    // The year last, below the counts.
    std::stable_partition(fields.begin(), fields.end(), [](const auto& b) { return b.id != ImotField::kGod; });
    return fields;
  }();
  return table;
}
