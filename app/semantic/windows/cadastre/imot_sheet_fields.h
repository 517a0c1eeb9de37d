// The property sheet's fields without the sheet: which controls each kind of number shows and
// allows, the texts of the controls taken into the records of the kind (the first field refused,
// as the sheet points at it), the year of construction as a date and back, and the save of a
// record with its order and its buildings' addresses in one transaction.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/semantic/cadastre/cadastre_records.h"
#include "app/semantic/cadastre/imot_records.h"
#include "app/semantic/cadastre/shared_update.h"
#include "utils/calendar.h"

class CSDCadaster;

// The group of the sheet that shows a kind's own values.
enum class ImotGroup { kPozemGB, kSgradaGB, kApartamentGB };

// What a kind of number (land property, building, self-contained object) shows and allows.
struct ImotKindView {
  std::array<bool, 4> numberEnabled;  // edRaion, edImot, edSgrada, edAp
  bool blok, vhod, et, ap;            // the address edits after the number
  ImotGroup group;
  bool apps;      // grpApps, the self-contained objects
  bool toImot;    // "Към имота >>"
  bool locate;    // "Покажи..."
  bool deleteAp;  // "Изтриване"
};
// Kinds 0 to 2 (ImotNumber::Kind); null for a district alone or an invalid number.
const ImotKindView* KindView(std::uint8_t kind);

// The three records of the sheet; each kind's common part is its own.
struct ImotRecords {
  TSDImotPozemlenData land;
  TSDImotSgradaData building;
  TSDImotApData object;
  TSDImotCommonData& Current(std::uint8_t kind);
};

// What the controls that every mode of the sheet reads hold. A selector's choice is its entry's
// number (a dictionary's: its ID), empty for none.
struct ImotControlTexts {
  std::optional<std::int32_t> mestnost, ulic;
  QString addrnum;
  QString comment, oldident;
  std::optional<std::int32_t> vids;
  QString docarea;
  // building
  std::optional<std::int32_t> constr, func, func_n14;
  QString god, et, et1, brpom;
  // land property
  std::optional<std::int32_t> vidt, vidt_n14, ntp, ntp_n14, wtype, zakon;
  QString kat, kvartal, parcel;
  QString zapnom;
  std::optional<std::int32_t> izdatel;
};

// What the controls hold for the save of one property.
struct ImotSheetTexts : ImotControlTexts {
  QString raion, imot, sgrada, ap;
  QString addrblok, addrvhod, addret, addrap;
  // self-contained object
  QString bret;
  std::optional<std::int32_t> prednaz;
  // land property
  bool vavod = false;
  bool katEnabled = true;
  TDateTime vavodStart = 0;
  std::optional<TDateTime> vavodEnd;  // the end box checked
  TDateTime zapdate = 0;
};

// The edits a save can refuse, in the order they are read.
enum class ImotField {
  kNone,
  kRaion,
  kImot,
  kSgrada,
  kAp,
  kAddrEt,
  kDocarea,
  kGod,
  kEt,
  kEt1,
  kBrPom,
  kBrEt,
  kKat,
  kParcel,
};

// Takes the texts into the record of the kind (0 to 2) and the order of a land property, field by
// field; the first refused field ends it, with the record keeping what was taken before it.
// `ekatte` is the map's, `today` the date of an order without one of its own.
ImotField TakeImotFields(const ImotSheetTexts& texts, std::uint8_t kind, ImotRecords& records, TSDCadZapovedData& order,
                         std::int32_t ekatte, TDateTime today);

// A decimal integer with an optional sign, blanks around it allowed.
std::optional<std::int32_t> SheetInteger(const QString& text);
// A finite decimal number.
std::optional<double> SheetReal(const QString& text);

// The year of construction: 1 January of the year; empty text: no date (0); empty optional for a
// text that is no year of the calendar (1 to 9999).
std::optional<double> YearToDate(const QString& text);
// The year of the date, empty for no date.
QString DateToYear(double date);

// The save of the record of the kind (ImotSheetTexts taken already) in one transaction: for a land
// property first its order (edited, or added when it has none and a number), then the row, then
// the locality and street of its buildings that have none. The shared-order question is asked
// before the transaction, never while it holds the database. `numberChanged` regenerates the
// polygon's label. A failure of the order or the row rolls all back and passes on, the records as
// they were; the failure of one building is kept in `buildingFailures` and the next one follows.
struct ImotSaveResult {
  std::vector<std::string> buildingFailures;
};
ImotSaveResult SaveImotRecord(CSDCadaster& cadaster, std::int32_t id, std::uint8_t kind, ImotRecords& records,
                              const TSDCadZapovedData& order, bool numberChanged, const semantic::AskYesNo& ask);
