// The property sheet's fields: which controls each kind of number shows and allows, the binding
// tables of its records, the controls shown from and read into the records of the kind (the first
// field refused, as the sheet points at it), and the save of a record with its order and its
// buildings' addresses in one transaction.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/cadastre/shared_update.h"
#include "app/gui/semantic/common/sheet_fields.h"
#include "utils/calendar.h"

class CSDCadaster;
class QWidget;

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
  const TSDImotCommonData& Current(std::uint8_t kind) const;
};

// The fields of the sheet. Those a save can refuse come first, in the order they are read.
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
  kEknm,
  kVids,
  kMestnost,
  kUlic,
  kAddrNum,
  kAddrBlok,
  kAddrVhod,
  kAddrAp,
  kComment,
  kOldIdent,
  kVidt,
  kNtp,
  kVidtN14,
  kNtpN14,
  kKvartal,
  kZakon,
  kWtype,
  kVavod,
  kVavodStart,
  kVavodEnd,
  kZapNom,
  kIzdatel,
  kZapDate,
  kConstr,
  kFunc,
  kFuncN14,
  kPrednaz,
};

// The binding tables of the sheet: the number, address and texts every kind has; the groups of a
// land property (with its entry into possession), a building and a self-contained object; and
// the order of a land property.
const sheets::FieldTable<TSDImotCommonData, ImotField>& ImotCommonFields();
const sheets::FieldTable<TSDImotPozemlenData, ImotField>& ImotLandFields();
const sheets::FieldTable<TSDImotSgradaData, ImotField>& ImotBuildingFields();
const sheets::FieldTable<TSDImotApData, ImotField>& ImotObjectFields();
const sheets::FieldTable<TSDCadZapovedData, ImotField>& ImotOrderFields();

// The controls of the sheet, table by table.
struct ImotSheetFields {
  sheets::SheetFields<TSDImotCommonData, ImotField> common{ImotCommonFields()};
  sheets::SheetFields<TSDImotPozemlenData, ImotField> land{ImotLandFields()};
  sheets::SheetFields<TSDImotSgradaData, ImotField> building{ImotBuildingFields()};
  sheets::SheetFields<TSDImotApData, ImotField> object{ImotObjectFields()};
  sheets::SheetFields<TSDCadZapovedData, ImotField> order{ImotOrderFields()};
  // Null for kNone.
  QWidget* Control(ImotField field) const;
};

// Shows the record of the kind (0 to 2): the number parts and address edits the kind allows
// enabled, a disabled address edit empty rather than showing another property's value, and the
// group of the kind filled. The order of a land property is shown apart.
void ShowImotFields(const ImotSheetFields& fields, std::uint8_t kind, const ImotRecords& records);

// Reads the controls into the record of the kind and the order of a land property, field by
// field; the first refused field ends it, with the record keeping what was taken before it. A
// control the kind disables is not read; a disabled floor or category is 0. `ekatte` is the map's,
// `today` the date of an order without one of its own.
ImotField ReadImotFields(const ImotSheetFields& fields, std::uint8_t kind, ImotRecords& records,
                         TSDCadZapovedData& order, std::int32_t ekatte, TDateTime today);

using sheets::DateToYear;
using sheets::SheetInteger;
using sheets::SheetReal;
using sheets::YearToDate;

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
