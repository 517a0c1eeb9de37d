// The building's fields of the new-building wizard: the property sheet's building table as the
// wizard shows it, the classifier entries by their names, the year and the count of premises
// shown only; the floor counts are what the wizard reads.
#pragma once

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/gui/semantic/cadastre/imot_sheet_fields.h"
#include "app/gui/semantic/common/sheet_fields.h"

// The group of the building's fields, "Данни".
inline constexpr const char* kNewSgradaGroup = "data";

const sheets::FieldTable<TSDImotSgradaData, ImotField>& NewSgradaFields();
