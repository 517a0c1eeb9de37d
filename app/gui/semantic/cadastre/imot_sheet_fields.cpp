// The property sheet's fields and its save.
#include "app/gui/semantic/cadastre/imot_sheet_fields.h"

#include <QLineEdit>

#include <string_view>
#include <utility>

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_zapovedi.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "utils/calendar.h"

namespace {

using Group = ImotGroup;

// By kind: land property, building, self-contained object.
constexpr ImotKindView kKindViews[] = {
    {{true, true, false, false}, false, false, false, false, Group::kPozemGB, true, false, true, false},
    {{true, true, true, false}, true, false, false, false, Group::kSgradaGB, true, false, true, false},
    {{false, false, false, true}, true, true, true, true, Group::kApartamentGB, false, true, false, true},
};

using F = ImotField;
using Common = TSDImotCommonData;
using Land = TSDImotPozemlenData;
using Building = TSDImotSgradaData;
using Object = TSDImotApData;
using Order = TSDCadZapovedData;
using sheets::ColumnOf;
using sheets::NoChoice;

// Each selector row of the field tables gives one of these as its seventh value and rows of other
// controls leave it out. The end date of the possession passes 0 there only to reach the name of
// its check box, the eighth value.
constexpr double kVidsRatio = 0.2, kAddressRatio = 0.2, kPozemRatio = 0.25, kWideRatio = 0.3;

// The five parts of the number have a column list of their own, so a number row must look its
// column up here and not through CommonColumn.
const void* NumberColumn(std::string_view name) { return ColumnOf(semantic::imotNumberColumns(), name); }
// The land table uses this too, for REGDATE and ENDDATE, which are kept in the common part of the
// record.
const void* CommonColumn(std::string_view name) { return ColumnOf(semantic::imotCommonColumns(), name); }

// Fills the gaps in the addresses of the land's buildings from the land itself. It runs inside the
// transaction of SaveImotRecord, with KeepNullsOnEdit still on, and reports a refused building by
// adding to failures instead of throwing.
void CopyAddressToSgradi(CSDImoti& imoti, std::int32_t id, const TSDImotPozemlenData& land,
                         std::vector<std::string>& failures) {
  std::vector<std::int32_t> buildings;
  imoti.GetSgradiOfImot(id, buildings);
  for (const std::int32_t building : buildings) {
    // The try stands inside the loop so that one refused building neither stops the rest nor
    // reaches the transaction, which would undo the land's own save. An exception other than
    // ESemanticData still passes on and does abort it.
    try {
      TSDImotSgradaData b;
      imoti.GetImotSgrada(building, b);
      // Only a zero is filled, so an address the building already has wins. With land mestnost 12
      // and ulic 30, a building holding 0 and 7 ends with 12 and 7.
      if (b.mestnost == 0) b.mestnost = land.mestnost;
      if (b.ulic == 0) b.ulic = land.ulic;
      imoti.EditImotSgrada(building, b, true);
    } catch (const ESemanticData& e) {
      failures.push_back(e.what());
    }
  }
}

}  // namespace

// The kind is the index into kKindViews, so the order of its rows must follow the kind numbers.
// With three rows, kind 3 or above gives null, which callers have to check.
const ImotKindView* KindView(std::uint8_t kind) { return kind < std::size(kKindViews) ? &kKindViews[kind] : nullptr; }

// Holds the rows that all three kinds share. The table is a static local, built on the first call
// and handed out by reference afterwards; controls are not part of it but are reached through
// ImotSheetFields.
const sheets::FieldTable<Common, ImotField>& ImotCommonFields() {
  using V = sheets::Values<Common>;
  using Base = TSDImotBaseData;
  // The number and the address are read before the area, as the save has always refused them.
  static const sheets::FieldTable<Common, ImotField> table = {
      {F::kEknm, "pnlTop", "EknmEdit", "ЕКАТТЕ:", V::Shown(&Base::eknm), NumberColumn("EKNM")},
      {F::kRaion, "pnlTop", "edRaion", "Кадастрален номер на имота:", V::Integer(&Base::identm),
       NumberColumn("IDENTM")},
      {F::kImot, "pnlTop", "edImot", nullptr, V::Integer(&Base::identi), NumberColumn("IDENTI")},
      {F::kSgrada, "pnlTop", "edSgrada", nullptr, V::Integer(&Base::identn, true), NumberColumn("IDENTN")},
      {F::kAp, "pnlTop", "edAp", nullptr, V::Integer(&Base::identa, true), NumberColumn("IDENTA")},
      {F::kMestnost, "AddrAddGB", "clfMestnosti", "Местност/Квартал:", V::ById(&Common::mestnost, kNoDictionaryEntry),
       CommonColumn("MESTNOST"), kAddressRatio},
      {F::kUlic, "AddrAddGB", "clfUlici", "Улица:", V::ById(&Common::ulic, kNoDictionaryEntry), CommonColumn("ULIC"),
       kAddressRatio},
      {F::kAddrNum, "AddrAddGB", "AddrNumEdit", "Номер:", V::Text(&Common::addrnum), CommonColumn("ADDRNUM")},
      {F::kAddrBlok, "AddrAddGB", "AddrBlokEdit", "Блок:", V::Text(&Common::addrblok), CommonColumn("ADDRBLOK")},
      {F::kAddrVhod, "AddrAddGB", "AddrVhodEdit", "Вход:", V::Text(&Common::addrvhod), CommonColumn("ADDRVHOD")},
      {F::kAddrEt, "AddrAddGB", "AddrEtEdit", "Етаж:", V::Integer(&Common::addret), CommonColumn("ADDRET")},
      {F::kAddrAp, "AddrAddGB", "AddrApEdit", "Ап:", V::Text(&Common::addrap), CommonColumn("ADDRAP")},
      {F::kVids, "pnlTop", "clfVids", "Вид собственост:", V::ByNumber(&Common::vids, NoChoice::kKept),
       CommonColumn("VIDS"), kVidsRatio},
      {F::kDocarea, "pnlTop", "edDocarea", "Площ по док:", V::Real(&Common::docarea), CommonColumn("DOCAREA")},
      {F::kComment, "pnlBottom", "CommentEdit", "Коментар:", V::Text(&Common::comment), CommonColumn("COMMENT")},
      {F::kOldIdent, "pnlBottom", "edOldIdent", "Стар кадастрален номер:", V::Text(&Common::oldident),
       CommonColumn("OLDIDENT")},
  };
  return table;
}

// Rows used only when the kind is land. The two possession dates belong here although their
// members and columns are common ones, so for a building or an object they are neither shown nor
// read.
const sheets::FieldTable<Land, ImotField>& ImotLandFields() {
  using V = sheets::Values<Land>;
  const auto column = [](std::string_view name) { return ColumnOf(semantic::imotLandColumns(), name); };
  static const sheets::FieldTable<Land, ImotField> table = {
      {F::kVidt, "PozemGB", "clfVidt", "Вид територия (нар. №5):", V::ByNumber(&Land::vidt, NoChoice::kZero),
       column("VIDT"), kPozemRatio},
      {F::kNtp, "PozemGB", "clfNtp", "Начин на трайно ползване (нар. №5):", V::ByNumber(&Land::ntp, NoChoice::kZero),
       column("NTP"), kPozemRatio},
      {F::kVidtN14, "PozemGB", "clfVidt_n14",
       "Вид територия (нар. №14):", V::ByNumber(&Land::vidt_n14, NoChoice::kZero), column("VidT_n14"), kPozemRatio},
      {F::kNtpN14, "PozemGB", "clfNtp_n14", "Начин на трайно ползване (нар. №14):",
       V::ByNumber(&Land::ntp_n14, NoChoice::kZero), column("NTP_n14"), kPozemRatio},
      {F::kKat, "PozemGB", "KatEdit", "Категория: ", V::Integer(&Land::kat), column("KAT")},
      // A quarter that is no number is simply not known; a parcel must be one.
      {F::kKvartal, "PozemGB", "edKvartal", "Квартал:", V::MaybeInteger(&Land::kvartal, true), column("KVARTAL")},
      {F::kParcel, "PozemGB", "edParcel", "Парцел:", V::MaybeInteger(&Land::parcel, false), column("PARCEL")},
      {F::kZakon, "PozemGB", "clfZakon", "Закон:", V::ByNumber(&Land::zakon, NoChoice::kZero), column("ZAKON"),
       kWideRatio},
      {F::kWtype, "PozemGB", "clfWtype", "Възстановяване:", V::ByNumber(&Land::wtype, NoChoice::kZero), column("WTYPE"),
       kWideRatio},
      {F::kVavod, "gbVyvod", "VavodChB", "Въвод", V::Check(&Land::vavod), column("VAVOD")},
      {F::kVavodStart, "gbVyvod", "dtpVavodStart", "Нач. дата:", V::SetDay(&Common::regdate), CommonColumn("REGDATE")},
      {F::kVavodEnd, "gbVyvod", "dtpVavodEnd", "Крайна дата:", V::DayWithBox(&Common::enddate), CommonColumn("ENDDATE"),
       0, "cbVavodEnd"},
  };
  return table;
}

// Holds only what a building has beyond the common rows; its number and address come from
// ImotCommonFields, which is shown and read before this table.
const sheets::FieldTable<Building, ImotField>& ImotBuildingFields() {
  using V = sheets::Values<Building>;
  const auto column = [](std::string_view name) { return ColumnOf(semantic::imotBuildingColumns(), name); };
  static const sheets::FieldTable<Building, ImotField> table = {
      {F::kConstr, "SgradaGB", "clfConstr",
       "Конструктивни характеристики:", V::ByNumber(&Building::constr, NoChoice::kZero), column("CONSTR"), kPozemRatio},
      {F::kFunc, "SgradaGB", "clfFunc",
       "Функц. предназначение (нар. №5):", V::ByNumber(&Building::func, NoChoice::kZero), column("FUNC"), kPozemRatio},
      {F::kFuncN14, "SgradaGB", "clfFunc_n14", "Функц. предназначение (нар. №14):",
       V::ByNumber(&Building::func_n14, NoChoice::kZero), column("FUNC_n14"), kPozemRatio},
      {F::kGod, "SgradaGB", "GodEdit", "Година на построяване:", V::Year(&Building::god), column("GOD")},
      {F::kEt, "SgradaGB", "EtEdit", "Надземни етажи : ", V::Integer(&Building::et), column("ET")},
      {F::kEt1, "SgradaGB", "Et1Edit", "Подземни етажи : ", V::Integer(&Building::et1), column("ET1")},
      {F::kBrPom, "SgradaGB", "BrPomEdit", "Самост. помещения : ", V::Integer(&Building::brpom), column("BRPOM")},
  };
  return table;
}

// What an empty choice means is set row by row: the purpose here and the ownership kind in the
// common table use kKept, while the numbered selectors of the land and building tables use kZero.
const sheets::FieldTable<Object, ImotField>& ImotObjectFields() {
  using V = sheets::Values<Object>;
  const auto column = [](std::string_view name) { return ColumnOf(semantic::imotObjectColumns(), name); };
  static const sheets::FieldTable<Object, ImotField> table = {
      {F::kPrednaz, "ApartamentGB", "clfPrednaz", "Предназначение : ", V::ByNumber(&Object::prednaz, NoChoice::kKept),
       column("PREDNAZ"), kWideRatio},
      {F::kBrEt, "ApartamentGB", "BrEtEdit", "Брой етажи : ", V::Integer(&Object::bret), column("BRET")},
  };
  return table;
}

// The order is a record apart from the property, tied to it by the land's regdoc. The municipality
// code has no row here, so ReadImotFields sets it after the table is read.
const sheets::FieldTable<Order, ImotField>& ImotOrderFields() {
  using V = sheets::Values<Order>;
  const auto column = [](std::string_view name) { return ColumnOf(semantic::zapovedColumns(), name); };
  static const sheets::FieldTable<Order, ImotField> table = {
      {F::kZapNom, "gbZapoved", "edZapNom", "Номер: ", V::Text(&Order::zapnum), column("ZAPNUM")},
      {F::kIzdatel, "gbZapoved", "clfIzdatel", "Издател: ", V::ById(&Order::izdatel, 0), column("IZDATEL"), kWideRatio},
      {F::kZapDate, "gbZapoved", "dtpZapDate", "Дата: ", V::Day(&Order::zapdate), column("ZAPDATE")},
  };
  return table;
}

// A field has its row in just one of the five tables, so the order of the search does not matter.
// A field no table has a control for gives null.
QWidget* ImotSheetFields::Control(ImotField field) const {
  for (QWidget* control : {common.Control(field), land.Control(field), building.Control(field), object.Control(field),
                           order.Control(field)})
    if (control) return control;
  return nullptr;
}

// Returns a reference into this object, so a write through it changes the land, building or object
// record itself. An unknown kind falls to the land, which is why the show and read functions test
// KindView first.
TSDImotCommonData& ImotRecords::Current(std::uint8_t kind) {
  switch (kind) {
    case ImotNumber::kBuilding: return building;
    case ImotNumber::kSelfContained: return object;
    default: return land;
  }
}

const TSDImotCommonData& ImotRecords::Current(std::uint8_t kind) const {
  // Casting const away is sound here because the other overload only picks a member and writes
  // nothing, and the result is const again.
  return const_cast<ImotRecords*>(this)->Current(kind);
}

// Shows the common rows and then those of the kind, and sets which number and address edits are
// open. An unknown kind leaves the controls as they were.
void ShowImotFields(const ImotSheetFields& f, std::uint8_t kind, const ImotRecords& records) {
  const ImotKindView* view = KindView(kind);
  if (!view) return;
  const F parts[] = {F::kRaion, F::kImot, F::kSgrada, F::kAp};
  // The parts must stand in the order of numberEnabled. A building's {true, true, true, false}
  // opens the district, property and building edits and closes the object's.
  for (int p = 0; p < 4; ++p) f.common.Control(parts[p])->setEnabled(view->numberEnabled[p]);
  const std::pair<F, bool> address[] = {
      {F::kAddrBlok, view->blok}, {F::kAddrVhod, view->vhod}, {F::kAddrEt, view->et}, {F::kAddrAp, view->ap}};
  for (const auto& [field, enabled] : address) f.common.Control(field)->setEnabled(enabled);
  f.common.Show(records.Current(kind));
  // Must come after Show, which would otherwise fill the closed edits again from the stored
  // record.
  for (const auto& [field, enabled] : address)
    if (!enabled) static_cast<QLineEdit*>(f.common.Control(field))->clear();
  switch (kind) {
    case ImotNumber::kBuilding: f.building.Show(records.building); break;
    case ImotNumber::kSelfContained: f.object.Show(records.object); break;
    default:
      f.land.Show(records.land);
      // Opened again on each land shown, since ReadImotFields takes a disabled category edit as
      // category 0.
      f.land.Control(F::kKat)->setEnabled(true);
      break;
  }
}

// Reads the controls into the record of the kind and returns the first refused field, or kNone
// when nothing is refused. The common rows are read first, so a refusal in a later table comes
// after they have gone into the record. An unknown kind also gives kNone, with records and order
// untouched.
ImotField ReadImotFields(const ImotSheetFields& f, std::uint8_t kind, ImotRecords& records, TSDCadZapovedData& order,
                         std::int32_t ekatte, TDateTime today) {
  const ImotKindView* view = KindView(kind);
  if (!view) return F::kNone;
  // Reset before anything can return, so a building, an object or a refused field leaves a blank
  // order with today's date and not the values of an earlier call.
  order = TSDCadZapovedData();
  order.zapdate = today;
  TSDImotCommonData& d = records.Current(kind);
  if (const std::optional<F> refused = f.common.ReadChanged(d)) return *refused;
  // A kind without a floor in its address stores 0, whatever the record held before.
  if (!view->et) d.addret = 0;
  switch (kind) {
    case ImotNumber::kBuilding: return f.building.ReadChanged(records.building).value_or(F::kNone);
    case ImotNumber::kSelfContained: return f.object.ReadChanged(records.object).value_or(F::kNone);
    default: break;
  }
  if (const std::optional<F> refused = f.land.ReadChanged(records.land)) return *refused;
  // Has to follow ReadChanged, so that the zero has the last word over what was read.
  if (!sheets::field_controls::Enabled(sheets::FieldKind::kNumber, f.land.Control(F::kKat))) records.land.kat = 0;
  f.order.Read(order);
  order.eknm = ekatte;
  return F::kNone;
}

// Writes what ReadImotFields has gathered. A building or an object is a single edit; a land also
// saves its order and passes its address on to its buildings, all in one transaction. Only a land
// can fill buildingFailures.
ImotSaveResult SaveImotRecord(CSDCadaster& cadaster, std::int32_t id, std::uint8_t kind, ImotRecords& records,
                              const TSDCadZapovedData& order, bool numberChanged, const semantic::AskYesNo& ask) {
  ImotSaveResult result;
  CSDImoti& imoti = cadaster.Imoti();
  // What the sheet did not change stays as stored, a null column among it.
  imoti.KeepNullsOnEdit(true);
  // The destructor turns the mode off on every way out, the early returns of the switch and
  // exceptions included, so later edits through the same CSDImoti do not inherit it.
  struct Restore {
    CSDImoti& imoti;
    ~Restore() { imoti.KeepNullsOnEdit(false); }
  } restore{imoti};
  switch (kind) {
    case ImotNumber::kBuilding: imoti.EditImotSgrada(id, records.building, numberChanged); return result;
    // An object has no polygon and so no label of its own.
    case ImotNumber::kSelfContained: imoti.EditImotAp(id, records.object, false); return result;
    case ImotNumber::kLand: break;
    default: return result;
  }
  // Works on a copy, so that a transaction that fails does not leave the caller's record with the
  // regdoc of an order that was rolled back.
  TSDImotPozemlenData land = records.land;
  CSDZapovedi& orders = cadaster.Zapovedi();
  // Asked first: other workstations of the map folder wait on the database while a transaction
  // holds it. An order that becomes shared meanwhile gets a copy of its own, which changes nothing
  // the others see.
  bool everywhere = false;
  // Without a question function, or when the order is not shared, the answer stays false.
  if (land.regdoc != 0 && orders.IsZapovedShared(static_cast<std::uint32_t>(land.regdoc)) == semantic::kShared && ask)
    everywhere = ask(CSDZapovedi::kSharedCaption, CSDZapovedi::kSharedQuestion);
  // Gives the answer already obtained, so no dialog opens inside the transaction. The answer is
  // captured by value, and the handler is removed on both success and failure.
  orders.SetQuestion([everywhere](const std::string&, const std::string&) { return everywhere; });
  try {
    semantic::atomically(*cadaster.Database, [&] {
      // The order goes first because the land row stores its ID, and an update may return another
      // one when a shared order gets its own copy. With regdoc 0, a number such as "15" adds an
      // order, while an empty number adds none and regdoc stays 0, whatever the date or issuer.
      if (land.regdoc != 0)
        land.regdoc = orders.UpdateZapoved(land.regdoc, order);
      else if (!order.zapnum.empty())
        land.regdoc = orders.AddZapoved(order);
      imoti.EditImotPozemlen(id, land, numberChanged);
      CopyAddressToSgradi(imoti, id, land, result.buildingFailures);
    });
  } catch (...) {
    orders.SetQuestion(nullptr);
    throw;
  }
  orders.SetQuestion(nullptr);
  // Reached only once the transaction has succeeded; the next save from the same records then
  // updates this order instead of adding a second one.
  records.land.regdoc = land.regdoc;
  return result;
}
