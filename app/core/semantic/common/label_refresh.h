// The labels of a register row's primitive regenerated after the row changed, as every register
// tied to polygons or geodetic points does it: never during an import, only in a redaction of the
// layer, within an update group of the layer.
#pragma once

class CadastreMapLink;
class CSDBase;

namespace semantic {

// `primitiveKind` is a polygon or a geodetic point (prim_kind). ESemanticData "Грешка при
// опресняване на етикети." when the layer has no such primitive (or `map` is null) or the
// regeneration fails; "Етикетът за този контур (тази геод. точка) не може да бъде обновен
// автоматично." outside a redaction.
void refreshLabels(const CSDBase& owner, CadastreMapLink* map, int primitiveKind, int grId);

// The same for a row that stands whatever becomes of its label: outside a redaction no label can
// change, and a failed refresh never undoes the row.
void refreshLabelsQuietly(const CSDBase& owner, CadastreMapLink* map, int primitiveKind, int grId);

}  // namespace semantic
