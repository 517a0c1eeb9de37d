// The property sheet's fields and its save.
#include "app/semantic/windows/cadastre/imot_sheet_fields.h"

#include <cmath>

#include "app/semantic/cadastre/imot_number.h"
#include "app/semantic/cadastre/sd_cadaster.h"
#include "app/semantic/cadastre/sd_imoti.h"
#include "app/semantic/cadastre/sd_zapovedi.h"
#include "app/semantic/common/semantic_sql.h"
#include "formkit/date_utils.h"
#include "utils/calendar.h"

namespace {

using Group = ImotGroup;

// By kind: land property, building, self-contained object.
constexpr ImotKindView kKindViews[] = {
    {{true, true, false, false}, false, false, false, false, Group::kPozemGB, true, false, true, false},
    {{true, true, true, false}, true, false, false, false, Group::kSgradaGB, true, false, true, false},
    {{false, false, false, true}, true, true, true, true, Group::kApartamentGB, false, true, false, true},
};

constexpr int kFirstYear = 1, kLastYear = 9999;

std::string Utf8(const QString& text) { return text.toStdString(); }

// Reads the fields in order; the first refused one is thrown as its field.
struct RefusedSheetValue {
  // Raised only by the Take functions below and caught in TakeImotFields, which turns it into its
  // return value, so it does not leave this file.
  ImotField field;
};

// An empty text is refused as well, because toInt fails on it. Where blank is allowed, the caller
// has to test for it first, as TakeLand does for the parcel.
std::int32_t Take(const QString& text, ImotField field) {
  const std::optional<std::int32_t> value = SheetInteger(text);
  if (!value) throw RefusedSheetValue{field};
  return *value;
}

std::int32_t ChosenOr0(const std::optional<std::int32_t>& chosen) { return chosen.value_or(0); }

// Writes straight into the record, so edits the kind does not show keep what the record held: a
// land property's building and object numbers, block, entrance and flat stay untouched. The floor
// is the exception and becomes 0.
void TakeCommon(const ImotSheetTexts& t, const ImotKindView& view, TSDImotCommonData& d) {
  // The three arrays and view.numberEnabled share one index order. For a building, {true, true,
  // true, false} reads identm, identi and identn and leaves identa alone.
  std::int32_t* const parts[] = {&d.identm, &d.identi, &d.identn, &d.identa};
  const QString* const texts[] = {&t.raion, &t.imot, &t.sgrada, &t.ap};
  constexpr ImotField fields[] = {ImotField::kRaion, ImotField::kImot, ImotField::kSgrada, ImotField::kAp};
  for (int p = 0; p < 4; ++p)
    if (view.numberEnabled[p]) *parts[p] = Take(*texts[p], fields[p]);
  d.mestnost = t.mestnost.value_or(kNoDictionaryEntry);
  d.ulic = t.ulic.value_or(kNoDictionaryEntry);
  d.addrnum = Utf8(t.addrnum);
  if (view.blok) d.addrblok = Utf8(t.addrblok);
  if (view.vhod) d.addrvhod = Utf8(t.addrvhod);
  d.addret = view.et ? Take(t.addret, ImotField::kAddrEt) : 0;
  if (view.ap) d.addrap = Utf8(t.addrap);
  d.comment = Utf8(t.comment);
  d.oldident = Utf8(t.oldident);
  // No choice keeps the record's value here, while an empty locality or street selector above
  // overwrites it.
  if (t.vids) d.vids = *t.vids;
  const std::optional<double> area = SheetReal(t.docarea);
  if (!area) throw RefusedSheetValue{ImotField::kDocarea};
  d.docarea = *area;
}

void TakeBuilding(const ImotSheetTexts& t, TSDImotSgradaData& d) {
  d.constr = ChosenOr0(t.constr);
  d.func = ChosenOr0(t.func);
  d.func_n14 = ChosenOr0(t.func_n14);
  // Blank is accepted and gives 0, unlike the integer edits below, which refuse it. "1985" is
  // stored as 1 January 1985.
  const std::optional<double> god = YearToDate(t.god);
  if (!god) throw RefusedSheetValue{ImotField::kGod};
  d.god = *god;
  d.et = Take(t.et, ImotField::kEt);
  d.et1 = Take(t.et1, ImotField::kEt1);
  d.brpom = Take(t.brpom, ImotField::kBrPom);
}

void TakeObject(const ImotSheetTexts& t, TSDImotApData& d) {
  d.bret = Take(t.bret, ImotField::kBrEt);
  if (t.prednaz) d.prednaz = *t.prednaz;
}

// The reading order decides which fault is reported: with both the category and the parcel wrong,
// kKat comes back. By the time the parcel is read, the order has already been filled.
void TakeLand(const ImotSheetTexts& t, TSDImotPozemlenData& d, TSDCadZapovedData& order, std::int32_t ekatte) {
  d.vidt = ChosenOr0(t.vidt);
  d.vidt_n14 = ChosenOr0(t.vidt_n14);
  d.ntp = ChosenOr0(t.ntp);
  d.ntp_n14 = ChosenOr0(t.ntp_n14);
  d.wtype = ChosenOr0(t.wtype);
  d.vavod.Set(t.vavod);
  // A disabled edit is not read at all, so leftover text in it cannot stop the save.
  d.kat = t.katEnabled ? Take(t.kat, ImotField::kKat) : 0;
  d.regdate.Set(t.vavodStart);
  if (t.vavodEnd)
    d.enddate.Set(*t.vavodEnd);
  else
    d.enddate.Clear();
  order.eknm = ekatte;
  order.zapnum = Utf8(t.zapnom);
  order.zapdate = t.zapdate;
  order.izdatel = ChosenOr0(t.izdatel);
  // A quarter that is no number is simply not known; a parcel must be one.
  if (const std::optional<std::int32_t> kvartal = SheetInteger(t.kvartal); !t.kvartal.isEmpty() && kvartal)
    d.kvartal.Set(*kvartal);
  else
    d.kvartal.Clear();
  // Only a truly empty text clears the parcel. "12" sets 12, while "12a" or a lone blank goes to
  // Take and is refused.
  if (t.parcel.isEmpty())
    d.parcel.Clear();
  else
    d.parcel.Set(Take(t.parcel, ImotField::kParcel));
  d.zakon = ChosenOr0(t.zakon);
}

// Locality and street are filled separately: a building with 0 and 7 under land with 3 and 5 ends
// with 3 and 7. Only an ESemanticData from one building is collected. A failure to list the
// buildings, or any other exception, leaves the function and rolls back the caller's transaction.
void CopyAddressToSgradi(CSDImoti& imoti, std::int32_t id, const TSDImotPozemlenData& land,
                         std::vector<std::string>& failures) {
  std::vector<std::int32_t> buildings;
  imoti.GetSgradiOfImot(id, buildings);
  for (const std::int32_t building : buildings) {
    try {
      TSDImotSgradaData b;
      imoti.GetImotSgrada(building, b);
      if (b.mestnost == 0) b.mestnost = land.mestnost;
      if (b.ulic == 0) b.ulic = land.ulic;
      // Runs even when both values were already present. The last argument is the one
      // SaveImotRecord fills with numberChanged.
      imoti.EditImotSgrada(building, b, true);
    } catch (const ESemanticData& e) {
      failures.push_back(e.what());
    }
  }
}

}  // namespace

// Text outside the int range fails like any non-number: "3000000000" gives an empty optional, not
// a wrapped value.
std::optional<std::int32_t> SheetInteger(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<std::int32_t>(value) : std::nullopt;
}

std::optional<double> SheetReal(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

const ImotKindView* KindView(std::uint8_t kind) { return kind < std::size(kKindViews) ? &kKindViews[kind] : nullptr; }

// Returns a reference to the common part inside the kind's own record, so writes through it land
// there. Any kind other than building or object gets the land record; TakeImotFields rules out
// unknown kinds beforehand.
TSDImotCommonData& ImotRecords::Current(std::uint8_t kind) {
  switch (kind) {
    case ImotNumber::kBuilding: return building;
    case ImotNumber::kSelfContained: return object;
    default: return land;
  }
}

// An unknown kind also returns kNone, with the records and the order untouched, so kNone alone
// does not prove that anything was taken.
ImotField TakeImotFields(const ImotSheetTexts& texts, std::uint8_t kind, ImotRecords& records, TSDCadZapovedData& order,
                         std::int32_t ekatte, TDateTime today) {
  const ImotKindView* view = KindView(kind);
  if (!view) return ImotField::kNone;
  order = TSDCadZapovedData();
  order.zapdate = today;
  try {
    // Common fields come first, so a bad area is reported before a bad year of construction.
    TakeCommon(texts, *view, records.Current(kind));
    switch (kind) {
      case ImotNumber::kBuilding: TakeBuilding(texts, records.building); break;
      case ImotNumber::kSelfContained: TakeObject(texts, records.object); break;
      default: TakeLand(texts, records.land, order, ekatte); break;
    }
  } catch (const RefusedSheetValue& refused) {
    return refused.field;
  }
  return ImotField::kNone;
}

std::optional<double> YearToDate(const QString& text) {
  if (text.trimmed().isEmpty()) return 0.0;
  const std::optional<std::int32_t> year = SheetInteger(text);
  if (!year || *year < kFirstYear || *year > kLastYear) return std::nullopt;
  return formkit::EncodeDate(*year, 1, 1);
}

// Only the year survives the round trip: 15 June 1985 shows as "1985", which YearToDate turns into
// 1 January 1985.
QString DateToYear(double date) {
  if (date == 0) return QString();
  int year = 0, month = 0, day = 0;
  formkit::DecodeDate(date, year, month, day);
  return QString::number(year);
}

ImotSaveResult SaveImotRecord(CSDCadaster& cadaster, std::int32_t id, std::uint8_t kind, ImotRecords& records,
                              const TSDCadZapovedData& order, bool numberChanged, const semantic::AskYesNo& ask) {
  ImotSaveResult result;
  CSDImoti& imoti = cadaster.Imoti();
  switch (kind) {
    case ImotNumber::kBuilding: imoti.EditImotSgrada(id, records.building, numberChanged); return result;
    // An object has no polygon and so no label of its own.
    case ImotNumber::kSelfContained: imoti.EditImotAp(id, records.object, false); return result;
    case ImotNumber::kLand: break;
    default: return result;
  }
  // Work goes on in a copy, because the order's id changes inside the transaction and the caller's
  // record must not keep an id that was rolled back.
  TSDImotPozemlenData land = records.land;
  CSDZapovedi& orders = cadaster.Zapovedi();
  // Asked first: other workstations of the map folder wait on the database while a transaction
  // holds it. An order that becomes shared meanwhile gets a copy of its own, which changes nothing
  // the others see.
  bool everywhere = false;
  // A property without an order skips the database query, and an empty `ask` leaves the answer at
  // no.
  if (land.regdoc != 0 && orders.IsZapovedShared(static_cast<std::uint32_t>(land.regdoc)) == semantic::kShared && ask)
    everywhere = ask(CSDZapovedi::kSharedCaption, CSDZapovedi::kSharedQuestion);
  // Any question raised by the order update inside the transaction gets the answer already taken,
  // so no dialog opens there.
  orders.SetQuestion([everywhere](const std::string&, const std::string&) { return everywhere; });
  try {
    // The order is written before the row because the row stores its id, and UpdateZapoved may
    // return a different id from the one passed in.
    semantic::atomically(*cadaster.Database, [&] {
      if (land.regdoc != 0)
        land.regdoc = orders.UpdateZapoved(land.regdoc, order);
      else if (!order.zapnum.empty())
        land.regdoc = orders.AddZapoved(order);
      imoti.EditImotPozemlen(id, land, numberChanged);
      CopyAddressToSgradi(imoti, id, land, result.buildingFailures);
    });
  } catch (...) {
    // The orders object belongs to the cadaster and outlives this call. A handler left in place
    // would answer later questions with this save's choice, so it is removed on both ways out.
    orders.SetQuestion(nullptr);
    throw;
  }
  orders.SetQuestion(nullptr);
  records.land.regdoc = land.regdoc;
  return result;
}
