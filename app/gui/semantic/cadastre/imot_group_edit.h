// The group modes of the property sheet: the values read once from the controls the field tables
// made, and the run that writes those values into every selected property of the mode's kind. A
// control left as the mode started it writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/gui/semantic/cadastre/imot_sheet_fields.h"
#include "utils/calendar.h"

class CSDCadaster;

// Mode -1 edits land properties, mode -2 buildings.
enum class ImotGroupMode : std::int32_t { kLand = -1, kBuilding = -2 };

// The values a run writes: each table's record with the fields the user set in it; the fields not
// set leave the stored values.
struct ImotGroupValues {
  TSDImotCommonData common;
  std::vector<ImotField> commonSet;
  TSDImotPozemlenData land;
  std::vector<ImotField> landSet;
  TSDImotSgradaData building;
  std::vector<ImotField> buildingSet;
  TSDCadZapovedData order;
  std::vector<ImotField> orderSet;
};

// Reads what the user set in the mode's controls, in the order of the sheet's fields: an empty
// edit, a selector without a choice, an undetermined box and a date picker `touched` does not name
// set nothing. The first control that holds no value of its kind is given back and nothing is
// read.
ImotField ReadImotGroupValues(const ImotSheetFields& fields, ImotGroupMode mode,
                              const std::function<bool(ImotField)>& touched, ImotGroupValues& values);

void ApplyImotGroupValues(const ImotGroupValues& values, TSDImotPozemlenData& land);
void ApplyImotGroupValues(const ImotGroupValues& values, TSDImotSgradaData& building);

// Writes the values into the properties of the mode's kind among `imoti` (other kinds are passed
// over) in one transaction: every row and order is read before the first write, an order shared
// by several of them is written once, and one new order made with the map's `ekatte` (dated
// `today` unless its date was given) serves every land property without one when an order number
// was given. A failure rolls the whole run back and passes on. Gives the number of properties
// written.
int SaveImotGroup(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti, ImotGroupMode mode,
                  const ImotGroupValues& values, std::int32_t ekatte, TDateTime today);
