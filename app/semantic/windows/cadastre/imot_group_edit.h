// The group modes of the property sheet without the sheet: what the controls hold in a mode, the
// values read from them once, and the run that writes those values into every selected property
// of the mode's kind. A control left as the mode started it writes nothing.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/semantic/cadastre/imot_records.h"
#include "app/semantic/windows/cadastre/imot_sheet_fields.h"
#include "utils/calendar.h"

class CSDCadaster;

// Mode -1 edits land properties, mode -2 buildings.
enum class ImotGroupMode : std::int32_t { kLand = -1, kBuilding = -2 };

// What the sheet holds in a group mode. An empty optional is a selector without a choice, a
// three-state box left undetermined or a date picker the user did not touch; an empty text is an
// empty edit.
struct ImotGroupTexts : ImotControlTexts {
  std::optional<bool> vavod;
  std::optional<TDateTime> vavodStart;
  std::optional<std::optional<TDateTime>> vavodEnd;  // the box set: the date when checked, none when clear
  std::optional<TDateTime> zapdate;
};

// The values a run writes; an empty optional leaves the stored value.
struct ImotGroupValues {
  std::optional<std::int32_t> mestnost, ulic, vids;
  std::optional<std::string> addrnum, comment, oldident;
  std::optional<double> docarea;
  std::optional<std::int32_t> vidt, vidt_n14, ntp, ntp_n14, wtype, zakon, kat, parcel;
  std::optional<OptionalInt> kvartal;
  std::optional<bool> vavod;
  std::optional<TDateTime> regdate;
  std::optional<std::optional<TDateTime>> enddate;
  std::optional<std::string> zapnum;
  std::optional<TDateTime> zapdate;
  std::optional<std::int32_t> izdatel;
  std::optional<std::int32_t> constr, func, func_n14, et, et1, brpom;
  std::optional<double> god;
};

// Reads the texts of the mode in the order of the sheet's fields; the first one that is no value
// of its kind is given back and nothing else is read.
ImotField ReadImotGroupValues(const ImotGroupTexts& texts, ImotGroupMode mode, ImotGroupValues& values);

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
