// The group modes of the property sheet.
#include "app/semantic/windows/cadastre/imot_group_edit.h"

#include <map>

#include "app/semantic/cadastre/imot_number.h"
#include "app/semantic/cadastre/sd_cadaster.h"
#include "app/semantic/cadastre/sd_imoti.h"
#include "app/semantic/cadastre/sd_zapovedi.h"
#include "app/semantic/common/semantic_sql.h"

namespace {

// Reads the sheet's group values once, lays them over the stored records and writes the result in
// one transaction. ReadImotGroupValues turns texts into optionals, where an empty one means "leave
// the stored value"; this type is thrown by the parsing steps and caught there, naming the refused
// field. SaveImotGroup plans first, reading the rows and orders and applying the values in memory,
// and then writes the plan.
struct RefusedGroupValue {
  ImotField field;
};

// An empty edit means no change, so a group run cannot blank out a stored text.
std::optional<std::string> NonEmpty(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
}

// Tells apart three inputs: an empty text gives no value, "12" gives 12, and a text SheetInteger
// does not take ends the reading through the exception.
std::optional<std::int32_t> Integer(const QString& text, ImotField field) {
  if (text.isEmpty()) return std::nullopt;
  const std::optional<std::int32_t> value = SheetInteger(text);
  if (!value) throw RefusedGroupValue{field};
  return value;
}

template <class T>
void Set(const std::optional<T>& value, T& field) {
  if (value) field = *value;
}

// Holds what land and buildings share. The block, entrance, floor and flat parts of the address
// are left out; the sheet disables them in its group modes.
void ApplyCommon(const ImotGroupValues& v, TSDImotCommonData& d) {
  Set(v.mestnost, d.mestnost);
  Set(v.ulic, d.ulic);
  Set(v.vids, d.vids);
  Set(v.addrnum, d.addrnum);
  Set(v.comment, d.comment);
  Set(v.oldident, d.oldident);
  Set(v.docarea, d.docarea);
}

bool ChangesOrder(const ImotGroupValues& v) { return v.zapnum || v.zapdate || v.izdatel; }

// One land property or building of the run as it will be written.
struct PlannedImot {
  std::int32_t id = 0;
  TSDImotPozemlenData land;
  TSDImotSgradaData building;
};

}  // namespace

ImotField ReadImotGroupValues(const ImotGroupTexts& t, ImotGroupMode mode, ImotGroupValues& v) {
  // Starts from no values, so nothing from an earlier reading can be written again.
  v = ImotGroupValues();
  try {
    v.mestnost = t.mestnost;
    v.ulic = t.ulic;
    v.vids = t.vids;
    v.addrnum = NonEmpty(t.addrnum);
    v.comment = NonEmpty(t.comment);
    v.oldident = NonEmpty(t.oldident);
    if (!t.docarea.isEmpty()) {
      v.docarea = SheetReal(t.docarea);
      if (!v.docarea) throw RefusedGroupValue{ImotField::kDocarea};
    }
    if (mode == ImotGroupMode::kLand) {
      v.vidt = t.vidt;
      v.vidt_n14 = t.vidt_n14;
      v.ntp = t.ntp;
      v.ntp_n14 = t.ntp_n14;
      v.wtype = t.wtype;
      v.zakon = t.zakon;
      v.vavod = t.vavod;
      v.regdate = t.vavodStart;
      v.enddate = t.vavodEnd;
      v.kat = Integer(t.kat, ImotField::kKat);
      // A quarter that is no number is not known; a parcel must be one.
      if (!t.kvartal.isEmpty()) {
        // Three outcomes: an empty text leaves the stored quarter, "12" stores 12, and a text that
        // is no number stores an empty quarter over the old one.
        const std::optional<std::int32_t> kvartal = SheetInteger(t.kvartal);
        v.kvartal = kvartal ? OptionalInt(*kvartal) : OptionalInt();
      }
      v.parcel = Integer(t.parcel, ImotField::kParcel);
      v.zapnum = NonEmpty(t.zapnom);
      v.zapdate = t.zapdate;
      v.izdatel = t.izdatel;
    } else {
      v.constr = t.constr;
      v.func = t.func;
      v.func_n14 = t.func_n14;
      if (!t.god.isEmpty()) {
        v.god = YearToDate(t.god);
        if (!v.god) throw RefusedGroupValue{ImotField::kGod};
      }
      v.et = Integer(t.et, ImotField::kEt);
      v.et1 = Integer(t.et1, ImotField::kEt1);
      v.brpom = Integer(t.brpom, ImotField::kBrPom);
    }
  } catch (const RefusedGroupValue& refused) {
    // Values read before the refused field are dropped too. With a bad area and a bad category the
    // area is reported, since it is read first.
    v = ImotGroupValues();
    return refused.field;
  }
  return ImotField::kNone;
}

// The order's number, date and issuer are not applied here: they belong to the order's row, which
// SaveImotGroup handles.
void ApplyImotGroupValues(const ImotGroupValues& v, TSDImotPozemlenData& d) {
  ApplyCommon(v, d);
  Set(v.vidt, d.vidt);
  Set(v.vidt_n14, d.vidt_n14);
  Set(v.ntp, d.ntp);
  Set(v.ntp_n14, d.ntp_n14);
  Set(v.wtype, d.wtype);
  Set(v.zakon, d.zakon);
  if (v.vavod) d.vavod.Set(*v.vavod);
  if (v.regdate) d.regdate.Set(*v.regdate);
  // The outer optional says whether to change the end date, the inner one what to: a date is set,
  // none clears the stored date.
  if (v.enddate) {
    if (*v.enddate)
      d.enddate.Set(**v.enddate);
    else
      d.enddate.Clear();
  }
  Set(v.kat, d.kat);
  Set(v.kvartal, d.kvartal);
  if (v.parcel) d.parcel.Set(*v.parcel);
}

void ApplyImotGroupValues(const ImotGroupValues& v, TSDImotSgradaData& d) {
  ApplyCommon(v, d);
  Set(v.constr, d.constr);
  Set(v.func, d.func);
  Set(v.func_n14, d.func_n14);
  Set(v.god, d.god);
  Set(v.et, d.et);
  Set(v.et1, d.et1);
  Set(v.brpom, d.brpom);
}

int SaveImotGroup(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti, ImotGroupMode mode,
                  const ImotGroupValues& v, std::int32_t ekatte, TDateTime today) {
  const bool land = mode == ImotGroupMode::kLand;
  const std::uint8_t kind = land ? ImotNumber::kLand : ImotNumber::kBuilding;
  CSDImoti& rows = cadaster.Imoti();
  CSDZapovedi& orders = cadaster.Zapovedi();
  std::vector<PlannedImot> planned;
  std::map<std::int32_t, TSDCadZapovedData> changedOrders;
  for (const std::int32_t id : imoti) {
    TSDImotBaseData number;
    rows.GetImotBase(id, number);
    // The kind is derived from the property's number, and the selection may mix kinds; the others
    // stay out of the plan and out of the returned count.
    if (ImotNumber::GetImotKind(number) != kind) continue;
    PlannedImot& p = planned.emplace_back();
    p.id = id;
    if (!land) {
      rows.GetImotSgrada(id, p.building);
      ApplyImotGroupValues(v, p.building);
      continue;
    }
    rows.GetImotPozemlen(id, p.land);
    ApplyImotGroupValues(v, p.land);
    const std::int32_t regdoc = p.land.regdoc;
    // An order already planned is not read again. With orders 7, 7 and none, a new number edits
    // order 7 once and leaves the third property for the new order below.
    if (regdoc == 0 || !ChangesOrder(v) || changedOrders.contains(regdoc)) continue;
    TSDCadZapovedData order;
    orders.GetZapoved(regdoc, order);
    const TSDCadZapovedData stored = order;
    Set(v.zapnum, order.zapnum);
    Set(v.zapdate, order.zapdate);
    Set(v.izdatel, order.izdatel);
    // Orders that already hold the given values are not written.
    if (!(order == stored)) changedOrders.emplace(regdoc, order);
  }
  return semantic::atomically(*cadaster.Database, [&] {
    // Every property that names a changed order sees the change, inside the run or not.
    for (const auto& [id, order] : changedOrders) orders.EditZapoved(id, order);
    std::int32_t newOrder = 0;
    for (PlannedImot& p : planned) {
      if (!land) {
        rows.EditImotSgrada(p.id, p.building, false);
        continue;
      }
      // A date or issuer without a number does not create an order. The row is added at the first
      // land property that needs it, and newOrder then serves the later ones.
      if (p.land.regdoc == 0 && v.zapnum) {
        if (newOrder == 0) {
          TSDCadZapovedData order;
          order.eknm = ekatte;
          order.zapnum = *v.zapnum;
          order.zapdate = v.zapdate.value_or(today);
          order.izdatel = v.izdatel.value_or(0);
          newOrder = orders.AddZapoved(order);
        }
        p.land.regdoc = newOrder;
      }
      // The record is the stored one with the values laid over it, so the fields the run does not
      // mention are written back as they were read.
      rows.EditImotPozemlen(p.id, p.land, false);
    }
    return static_cast<int>(planned.size());
  });
}
