// The binding tables of the record sheets (the property, the right, the easement, the restriction
// and their documents, the owner, the regulation contour and its order, the place editor, the forestry
// sub-compartment and the new-building wizard), every binding of every table: a record shown reads
// back as the same record and a field shown only shows its text, cleared controls read the empty
// record (or refuse an empty text where the field must hold a value), each refused field points at
// its own control, a group edit writes the fields the user set and no other, and every column of a
// register the sheet edits is bound once or named here as not on the sheet.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "app/gui/semantic/cadastre/encumbrance_controls.h"
#include "app/gui/semantic/cadastre/imot_sheet_fields.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/semantic/tests/sheet_fields_fixture.h"
#include "formkit/clf_selector.h"
#include "formkit/date_utils.h"
#include "utils/calendar.h"

namespace sheet_fields_test {

namespace {

// One table of a sheet with its controls made: a sample with a value of its own in every field,
// what the cleared controls read into the sample, the fields that refuse an empty text and a
// text that is no value of theirs, and the texts the fields the sheet does not read show.
template <class Record, class Id>
struct TableCase {
  const char* name;
  const sheets::SheetFields<Record, Id>& fields;
  Record sample;
  std::function<Record(Record cleared, double today)> cleared;
  std::set<Id> refusedEmpty, refusedWrong;
  std::map<Id, QString> shown = {};
};

bool IsOfKind(const QWidget* control, sheets::FieldKind kind) {
  switch (kind) {
    case sheets::FieldKind::kNumber:
    case sheets::FieldKind::kText: {
      const auto* edit = qobject_cast<const QLineEdit*>(control);
      return edit && !edit->isReadOnly();
    }
    case sheets::FieldKind::kShown:
    case sheets::FieldKind::kLocked: {
      const auto* edit = qobject_cast<const QLineEdit*>(control);
      return edit && edit->isReadOnly();
    }
    case sheets::FieldKind::kNote: return qobject_cast<const QPlainTextEdit*>(control) != nullptr;
    case sheets::FieldKind::kDate: return qobject_cast<const QDateEdit*>(control) != nullptr;
    case sheets::FieldKind::kSelector: return dynamic_cast<const TClfSelector*>(control) != nullptr;
    case sheets::FieldKind::kCheck: return qobject_cast<const QCheckBox*>(control) != nullptr;
    case sheets::FieldKind::kList: return qobject_cast<const QComboBox*>(control) != nullptr;
  }
  return false;
}

// An edit whose text the sheet reads, locked or not.
bool IsEdit(sheets::FieldKind kind) {
  return kind == sheets::FieldKind::kNumber || kind == sheets::FieldKind::kText || kind == sheets::FieldKind::kLocked;
}

double Today() { return sheets::DayOf(QDate::currentDate()); }

// A building with a value of its own in every field.
TSDImotSgradaData SampleBuilding() {
  TSDImotSgradaData building;
  building.constr = 1;
  building.func = 2;
  building.func_n14 = 3;
  building.god = formkit::EncodeDate(1985, 1, 1);
  building.et = 4;
  building.et1 = 1;
  building.brpom = 12;
  return building;
}

// The property sheet: the number and texts of every kind, the land property's group and order, the
// building's and the self-contained object's groups.
template <class Check>
void ForEachImotTable(const ImotFieldsPage& page, const Check& check) {
  using F = ImotField;
  using Common = TSDImotCommonData;
  Common common;
  common.eknm = 68134;
  common.identm = 12;
  common.identi = 345;
  common.identn = 2;
  common.identa = 7;
  common.mestnost = 4;
  common.ulic = 5;
  common.addrnum = "5А";
  common.addrblok = "14";
  common.addrvhod = "Б";
  common.addret = 3;
  common.addrap = "9";
  common.vids = 2;
  common.docarea = 120.5;
  common.comment = "бележка";
  common.oldident = "12.345";
  check(TableCase<Common, F>{"common",
                             page.fields.common,
                             common,
                             [](Common c, double) {
                               c.mestnost = c.ulic = kNoDictionaryEntry;
                               c.addrnum = c.addrblok = c.addrvhod = c.addrap = c.comment = c.oldident = "";
                               // Nothing chosen keeps the kind of ownership.
                               return c;
                             },
                             {F::kRaion, F::kImot, F::kSgrada, F::kAp, F::kAddrEt, F::kDocarea},
                             {F::kRaion, F::kImot, F::kSgrada, F::kAp, F::kAddrEt, F::kDocarea},
                             {{F::kEknm, "68134"}}});

  using Land = TSDImotPozemlenData;
  Land land;
  land.vidt = 1;
  land.ntp = 3;
  land.vidt_n14 = 4;
  land.ntp_n14 = 6;
  land.kat = 3;
  land.kvartal.Set(17);
  land.parcel.Set(4);
  land.zakon = 7;
  land.wtype = 8;
  land.vavod.Set(true);
  land.regdate.Set(45000);
  land.enddate.Set(45600);
  check(TableCase<Land, F>{"land",
                           page.fields.land,
                           land,
                           [](Land c, double today) {
                             c.vidt = c.ntp = c.vidt_n14 = c.ntp_n14 = c.zakon = c.wtype = 0;
                             c.kvartal.Clear();
                             c.parcel.Clear();
                             c.vavod.Set(false);
                             c.regdate.Set(today);
                             c.enddate.Clear();
                             return c;
                           },
                           {F::kKat},
                           {F::kKat, F::kParcel}});

  using Building = TSDImotSgradaData;
  const Building building = SampleBuilding();
  check(TableCase<Building, F>{"building",
                               page.fields.building,
                               building,
                               [](Building c, double) {
                                 c.constr = c.func = c.func_n14 = 0;
                                 c.god = 0;
                                 return c;
                               },
                               {F::kEt, F::kEt1, F::kBrPom},
                               {F::kGod, F::kEt, F::kEt1, F::kBrPom}});

  using Object = TSDImotApData;
  Object object;
  object.prednaz = 9;
  object.bret = 2;
  check(TableCase<Object, F>{
      "object", page.fields.object, object, [](Object c, double) { return c; }, {F::kBrEt}, {F::kBrEt}});

  using Order = TSDCadZapovedData;
  Order order;
  order.zapnum = "З-1";
  order.izdatel = 8;
  order.zapdate = 45500;
  check(TableCase<Order, F>{"order",
                            page.fields.order,
                            order,
                            [](Order c, double today) {
                              c.zapnum = "";
                              c.izdatel = 0;
                              c.zapdate = today;
                              return c;
                            },
                            {},
                            {}});
}

// A document's table, as the right's and the encumbrances' documents have it.
template <class Id>
TableCase<TSDDocData, Id> DocCase(const char* name, const sheets::SheetFields<TSDDocData, Id>& fields) {
  TSDDocData doc;
  doc.izdatel = 8;
  doc.doctype = 4;
  doc.docnum = "12";
  doc.docdate = 45010;
  doc.doctom = "I";
  doc.docdelo = "7";
  doc.docreg = "рег";
  doc.docbook = "кн";
  return {name,
          fields,
          doc,
          [](TSDDocData c, double today) {
            c.izdatel = c.doctype = 0;
            c.docnum = c.doctom = c.docdelo = c.docreg = c.docbook = "";
            c.docdate = today;
            return c;
          },
          {},
          {}};
}

// The right sheet: the right with its notes, and its document.
template <class Check>
void ForEachPravoTable(const PravoFieldsPage& page, const Check& check) {
  using F = PravoField;
  TSDPravoData right;
  right.pravotype = 3;
  right.vids = 2;
  right.pridobivane.Set(5);
  right.chpart.Set(1);
  right.znpart.Set(3.5);
  right.docarea.Set(42.25);
  right.dop = true;
  right.proj = true;
  right.regdate = 45000;
  right.enddate.Set(45600);
  right.comment = "бележка\nвтори ред";
  check(TableCase<TSDPravoData, F>{"right",
                                   page.fields.right,
                                   right,
                                   [](TSDPravoData c, double today) {
                                     c.pravotype = c.vids = 0;
                                     c.pridobivane.Clear();
                                     c.chpart.Clear();
                                     c.znpart.Clear();
                                     c.docarea.Clear();
                                     c.dop = c.proj = false;
                                     c.regdate = today;
                                     c.enddate.Clear();
                                     c.comment = "";
                                     return c;
                                   },
                                   {},
                                   {F::kChPart, F::kZnPart, F::kDocarea}});
  check(DocCase("document", page.fields.doc));
}

// The documents of the restriction and easement sheets.
template <class Check>
void ForEachEncumbranceDocTable(const DocFieldsPage& page, const Check& check) {
  check(DocCase("registration document", page.reg));
  check(DocCase("cancellation document", page.end));
}

// The easement's own group.
template <class Check>
void ForEachServTable(const ServFieldsPage& page, const Check& check) {
  using F = ServField;
  TSDServData serv;
  serv.servtype.Set(3);
  serv.width.Set(2.5);
  serv.area.Set(120.75);
  serv.regdate.Set(45000);
  serv.enddate.Set(45600);
  check(TableCase<TSDServData, F>{"easement",
                                  page.fields,
                                  serv,
                                  [](TSDServData c, double today) {
                                    // No type chosen is type 0; the pickers always hold a day.
                                    c.servtype.Set(0);
                                    c.width.Clear();
                                    c.area.Clear();
                                    c.regdate.Set(today);
                                    c.enddate.Set(today);
                                    return c;
                                  },
                                  {},
                                  {F::kWidth, F::kArea}});
}

// The restriction's own group.
template <class Check>
void ForEachOgrTable(const OgrFieldsPage& page, const Check& check) {
  TSDOgrData ogr;
  ogr.ogrtype.Set(3);
  ogr.status.Set(2);
  ogr.regdate.Set(45000);
  ogr.enddate.Set(45600);
  check(TableCase<TSDOgrData, OgrField>{"restriction",
                                        page.fields,
                                        ogr,
                                        [](TSDOgrData c, double today) {
                                          // No type chosen is type 0, no state chosen none.
                                          c.ogrtype.Set(0);
                                          c.status.Clear();
                                          c.regdate.Set(today);
                                          c.enddate.Set(today);
                                          return c;
                                        },
                                        {},
                                        {}});
}

// The owner sheet.
template <class Check>
void ForEachPersonTable(const PersonFieldsPage& page, const Check& check) {
  using F = PersonField;
  using D = TSDPersonData;
  D person;
  person.subtype = 2;
  person.name = "Строител ООД";
  person.person = "121212121";
  person.country = "BG";
  person.eknm = "68134";
  person.zip = 1000;
  person.mestnost = 3;
  person.ulic = 4;
  person.addrnum = "5А";
  person.addrblok = "14";
  person.addrvhod = "Б";
  person.addret = -1;
  person.addrap = "9";
  person.fulladdr = "гр. София, ул. Витоша 1";
  person.dead = true;
  person.sperson = 6;
  person.firmreg = "ф.д. 12/2004";
  person.tel = "02 123";
  person.email = "a@b.bg";
  person.comment = "бележка";
  check(TableCase<D, F>{"owner",
                        page.fields,
                        person,
                        [](D c, double) {
                          c.subtype = c.zip = c.mestnost = c.ulic = c.addret = c.sperson = 0;
                          c.country = c.eknm = c.addrnum = c.addrblok = c.addrvhod = c.addrap = c.fulladdr = "";
                          c.firmreg = c.tel = c.email = c.comment = "";
                          c.dead = false;
                          return c;
                        },
                        {F::kName, F::kNumber},
                        {F::kZip, F::kAddrEt}});
}

// The regulation contour.
template <class Check>
void ForEachConturTable(const ConturFieldsPage& page, const Check& check) {
  using F = ConturField;
  TSDRegConturiData contur;
  contur.eknm = 68134;
  contur.regnum = 12;
  contur.regkv = 3;
  contur.regpar = 4;
  contur.regnn = 2;
  contur.otr = 5;
  contur.nzastr = 6;
  contur.hzastr = 7;
  contur.comment = "ъгъл";
  check(TableCase<TSDRegConturiData, F>{"contour",
                                        page.fields,
                                        contur,
                                        [](TSDRegConturiData c, double) {
                                          c.otr = c.nzastr = c.hzastr = 0;
                                          c.comment = "";
                                          return c;
                                        },
                                        {F::kRegnum, F::kRegkv, F::kRegpar, F::kRegNN},
                                        {F::kRegnum, F::kRegkv, F::kRegpar, F::kRegNN},
                                        {{F::kEknm, "68134"}}});
}

// The order group of a regulation sheet.
template <class Check>
void ForEachOrderTable(const OrderFieldsPage& page, OrderSheet sheet, const Check& check) {
  using F = OrderField;
  TSDZapovedData order;
  order.docnum = "З-1";
  order.doccod = 7;
  order.izdatel = 8;
  order.regdate = 45500;
  check(TableCase<TSDZapovedData, F>{sheet == OrderSheet::kPlace ? "place's order" : "contour's order",
                                     page.Of(sheet),
                                     order,
                                     [](TSDZapovedData c, double today) {
                                       c.docnum = "";
                                       // A code that is no number is 0.
                                       c.doccod = c.izdatel = 0;
                                       c.regdate = today;
                                       return c;
                                     },
                                     {},
                                     {}});
}

// The place editor: its number is locked, and still refused when it is no integer.
template <class Check>
void ForEachPlaceTable(const PlaceFieldsPage& page, const Check& check) {
  using F = PlaceField;
  TSDPriMestoData place;
  place.pri_num = 2;
  place.status = 3;
  check(TableCase<TSDPriMestoData, F>{"place",
                                      page.fields,
                                      place,
                                      [](TSDPriMestoData c, double) {
                                        c.status = 0;
                                        return c;
                                      },
                                      {F::kNumber},
                                      {F::kNumber}});
}

// The forestry sub-compartment.
template <class Check>
void ForEachPodotdelTable(const PodotdelFieldsPage& page, const Check& check) {
  using F = PodotdelField;
  using D = TSDPodotdelData;
  D podotdel;
  podotdel.DL = "12";
  podotdel.OTDEL = 34;
  podotdel.PODOTDEL = "а";
  int code = 0;
  for (OptionalInt D::*m : {&D::VT, &D::VIDGORA, &D::VIDPOD, &D::PROIZHOD, &D::PREDNA, &D::DVID})
    (podotdel.*m).Set(++code);
  double measure = 10;
  for (OptionalDouble D::*m : {&D::WASR, &D::WISO, &D::DIAM, &D::ZAPAS, &D::DOCAREA})
    (podotdel.*m).Set(measure += 0.25);
  check(
      TableCase<D, F>{"sub-compartment",
                      page.fields,
                      podotdel,
                      [](D c, double) {
                        c.DL = c.PODOTDEL = "";
                        // A classifier without a choice is 0, a measurement without a text none.
                        for (OptionalInt D::*m : {&D::VT, &D::VIDGORA, &D::VIDPOD, &D::PROIZHOD, &D::PREDNA, &D::DVID})
                          (c.*m).Set(0);
                        for (OptionalDouble D::*m : {&D::WASR, &D::WISO, &D::DIAM, &D::ZAPAS, &D::DOCAREA})
                          (c.*m).Clear();
                        return c;
                      },
                      {F::kOtdel},
                      {F::kOtdel, F::kWasr, F::kWiso, F::kDiam, F::kZapas, F::kDocArea}});
}

// The new-building wizard: the building's codes by their names in the cadastre classifier, the
// year and the count of premises shown, the floor counts read.
template <class Check>
void ForEachNewSgradaTable(const NewSgradaFieldsPage& page, const Check& check) {
  using F = ImotField;
  using Building = TSDImotSgradaData;
  const Building building = SampleBuilding();
  const auto name = [](int type, int code) { return QString::fromStdString(CadastreClf().GetDescr(type, code)); };
  check(TableCase<Building, F>{"new building",
                               page.fields,
                               building,
                               [](Building c, double) { return c; },
                               {F::kEt, F::kEt1},
                               {F::kEt, F::kEt1},
                               {{F::kConstr, name(5, 1)},
                                {F::kFunc, name(6, 2)},
                                {F::kFuncN14, name(15, 3)},
                                {F::kGod, "1985"},
                                {F::kBrPom, "12"}}});
}

// The day of 1 January of the year, as the register holds a year of construction.
double FirstOfYear(int year) { return static_cast<double>(calendar::DayOfDate({year, 1, 1})); }

// The geodetic point: the year of construction held as 1 January of it, the precisions to the
// millimetre, the ways by number.
template <class Check>
void ForEachGeosetTable(const GeosetFieldsPage& page, const Check& check) {
  using F = GeosetField;
  TSDGeosetData point;
  point.nomer = "R7";
  point.descr = "на ъгъла";
  point.ono = "стар 1";
  point.postr = FirstOfYear(1985);
  point.mx.Set(0.125);
  point.my.Set(2.5);
  point.mh.Set(0.013);
  point.mst.Set(2);
  point.msg.Set(3);
  point.izravnena = point.cen = true;
  check(TableCase<TSDGeosetData, F>{"geodetic point",
                                    page.fields,
                                    point,
                                    [](TSDGeosetData, double) { return TSDGeosetData{}; },
                                    {},
                                    {F::kPostr, F::kMx, F::kMy, F::kMh}});
}

class SheetFieldsTest : public ::testing::Test {
protected:
  // Every table of every converted sheet.
  template <class Check>
  void ForEachTable(const Check& check) {
    ForEachImotTable(imot, check);
    ForEachPravoTable(pravo, check);
    ForEachEncumbranceDocTable(docs, check);
    ForEachServTable(serv, check);
    ForEachOgrTable(ogr, check);
    ForEachPersonTable(person, check);
    ForEachConturTable(contur, check);
    ForEachPlaceTable(place, check);
    ForEachPodotdelTable(podotdel, check);
    ForEachNewSgradaTable(newSgrada, check);
    ForEachGeosetTable(geoset, check);
    for (const OrderSheet sheet : {OrderSheet::kContour, OrderSheet::kPlace}) ForEachOrderTable(order, sheet, check);
  }
  ImotFieldsPage imot;
  PravoFieldsPage pravo;
  DocFieldsPage docs;
  ServFieldsPage serv;
  OgrFieldsPage ogr;
  PersonFieldsPage person;
  ConturFieldsPage contur;
  PlaceFieldsPage place;
  PodotdelFieldsPage podotdel;
  NewSgradaFieldsPage newSgrada;
  GeosetFieldsPage geoset;
  OrderFieldsPage order;
};

TEST_F(SheetFieldsTest, AShownRecordReadsBackAsTheSameRecord) {
  ForEachTable([](const auto& c) {
    SCOPED_TRACE(c.name);
    using Record = std::remove_cvref_t<decltype(c.sample)>;
    for (const auto& b : c.fields.Bindings()) {
      QWidget* control = c.fields.Control(b.id);
      ASSERT_NE(control, nullptr) << b.objectName;
      EXPECT_EQ(control->objectName(), b.objectName);
      EXPECT_TRUE(IsOfKind(control, b.value.kind)) << b.objectName;
      // A sample field at its empty value would let a field that is never read pass.
      EXPECT_FALSE(b.value.same(c.sample, Record{})) << b.objectName << ": the sample has no value of its own";
    }
    c.fields.Show(c.sample);
    Record read;
    EXPECT_EQ(c.fields.Read(read), std::nullopt);
    for (const auto& b : c.fields.Bindings()) {
      if (b.value.read) {
        EXPECT_TRUE(b.value.same(read, c.sample)) << b.objectName;
      } else {
        // A field shown only has its text here, and the text is no empty one.
        ASSERT_TRUE(c.shown.contains(b.id)) << b.objectName << ": no text to show";
        EXPECT_FALSE(c.shown.at(b.id).isEmpty()) << b.objectName;
        EXPECT_EQ(sheets::field_controls::Text(c.fields.Control(b.id)), c.shown.at(b.id)) << b.objectName;
      }
    }
  });
}

TEST_F(SheetFieldsTest, ClearedControlsReadTheEmptyRecordOrRefuseAnEmptyText) {
  ForEachTable([](const auto& c) {
    SCOPED_TRACE(c.name);
    c.fields.Show(c.sample);
    c.fields.Clear();
    const auto expected = c.cleared(c.sample, Today());
    for (const auto& b : c.fields.Bindings()) {
      if (!b.value.read) continue;
      auto read = c.sample;
      const bool taken = c.fields.ReadField(b.id, read);
      EXPECT_EQ(taken, !c.refusedEmpty.contains(b.id)) << b.objectName;
      if (taken) {
        EXPECT_TRUE(b.value.same(read, expected)) << b.objectName;
      }
    }
  });
}

TEST_F(SheetFieldsTest, EachRefusedFieldPointsAtItsOwnControl) {
  // The sheet finds the control among all its tables.
  const auto sheetControl = [this](const auto& fields, auto id) -> QWidget* {
    if constexpr (std::is_same_v<decltype(id), ImotField>)
      return static_cast<const void*>(&fields) == &newSgrada.fields ? newSgrada.fields.Control(id)
                                                                    : imot.fields.Control(id);
    else if constexpr (std::is_same_v<decltype(id), PravoField>)
      return pravo.fields.Control(id);
    else  // a sheet of one table
      return fields.Control(id);
  };
  ForEachTable([&](const auto& c) {
    SCOPED_TRACE(c.name);
    for (const auto& b : c.fields.Bindings()) {
      if (!b.value.read || !IsEdit(b.value.kind)) continue;
      c.fields.Show(c.sample);
      auto* edit = c.fields.template ControlAs<QLineEdit>(b.id);
      edit->setText("?");
      auto read = c.sample;
      const auto refused = c.fields.Read(read);
      if (!c.refusedWrong.contains(b.id)) {
        EXPECT_EQ(refused, std::nullopt) << b.objectName;
        continue;
      }
      ASSERT_EQ(refused, b.id) << b.objectName;
      EXPECT_EQ(c.fields.Control(*refused), edit);
      EXPECT_EQ(sheetControl(c.fields, *refused), edit);
    }
  });
}

TEST_F(SheetFieldsTest, AGroupEditWritesWhatTheUserSetAndLeavesTheRest) {
  ForEachTable([](const auto& c) {
    SCOPED_TRACE(c.name);
    using Record = std::remove_cvref_t<decltype(c.sample)>;
    using Id = std::remove_cvref_t<decltype(c.fields.Bindings().front().id)>;
    // As a group edit starts: empty, nothing chosen, the boxes undetermined, the pickers untouched.
    c.fields.Clear();
    for (const auto& b : c.fields.Bindings())
      for (QWidget* w : {c.fields.Control(b.id), c.fields.Caption(b.id)})
        if (auto* box = qobject_cast<QCheckBox*>(w)) box->setCheckState(Qt::PartiallyChecked);
    Record values;
    std::vector<Id> set;
    ASSERT_EQ(c.fields.ReadSet(values, set, [](Id) { return false; }), std::nullopt);
    EXPECT_TRUE(set.empty()) << set.size() << " fields set";
    Record record = c.sample;
    sheets::ApplyFields(c.fields.Bindings(), values, set, record);
    for (const auto& b : c.fields.Bindings()) EXPECT_TRUE(b.value.same(record, c.sample)) << b.objectName;

    // Every field set, the pickers touched: the sample goes into an empty record whole.
    c.fields.Show(c.sample);
    ASSERT_EQ(c.fields.ReadSet(values, set, [](Id) { return true; }), std::nullopt);
    record = Record{};
    sheets::ApplyFields(c.fields.Bindings(), values, set, record);
    for (const auto& b : c.fields.Bindings()) {
      if (b.value.read) {
        EXPECT_TRUE(b.value.same(record, c.sample)) << b.objectName;
      }
    }
  });
}

// A register's column table as the entries a binding can point at.
struct RegisterTable {
  std::string name;
  std::vector<std::pair<const void*, std::string>> columns;
};

template <class Record>
RegisterTable Register(const char* name, const semantic::Columns<Record>& columns) {
  RegisterTable t{name, {}};
  for (const semantic::Column<Record>& c : columns) t.columns.emplace_back(&c, std::string(c.name));
  return t;
}

TEST_F(SheetFieldsTest, EveryColumnOfTheSheetsRegistersIsBoundOnceOrNamedAsNotOnTheSheet) {
  struct Sheet {
    const char* name;
    std::vector<RegisterTable> registers;
    // The columns the sheet does not show, as "table.column".
    std::set<std::string> notOnSheet;
    std::vector<const void*> bound;
    std::vector<std::string> objectNames;
    std::set<int> ids = {};
  };
  Sheet property{"property",
                 {Register("number", semantic::imotNumberColumns()), Register("area", semantic::imotAreaColumns()),
                  Register("common", semantic::imotCommonColumns()), Register("land", semantic::imotLandColumns()),
                  Register("building", semantic::imotBuildingColumns()),
                  Register("object", semantic::imotObjectColumns()), Register("order", semantic::zapovedColumns())},
                 // The polygon's area, the order's ID (the save keeps it), the building's legality (its
                 // own dialog), and the order's map, code and end, which the save sets or keeps.
                 {"area.GRAREA", "land.REGDOC", "building.LEGAL", "building.LEGALZAP", "order.EKNM", "order.ZAPCODE",
                  "order.ENDDATE"},
                 {},
                 {}};
  Sheet right{
      "right",
      {Register("right", semantic::pravoColumns()), Register("document", semantic::docColumns())},
      // The property, the owner and the documents the right names; the periods, number, kind of
      // data and origin the exchange formats bring; the document's map, code and comment, and
      // its registration, which the save takes from the right's coming into force.
      {"right.IMOT_ID", "right.PERSON_ID", "right.REGDOC", "right.ENDDOC", "right.SROK", "right.VNUM", "right.DATATYPE",
       "right.PROIZHOD", "document.EKNM", "document.DOCCOD", "document.REGDATE", "document.COMMENT"},
      {},
      {}};
  Sheet regulation{
      "contour",
      {Register("contour", semantic::regConturColumns()), Register("link", semantic::regConturLinkColumns())},
      // The order group's ID, the dates and the measure the exchange formats bring, and the
      // polygon's area and ID.
      {"contour.regzap", "contour.regdate", "contour.enddate", "contour.codmer", "link.grarea", "link.gr_id"},
      {},
      {}};
  // The wizard writes the floor counts alone; the legality is the property's.
  Sheet wizard{"new building",
               {Register("building", semantic::imotBuildingColumns())},
               {"building.LEGAL", "building.LEGALZAP"},
               {},
               {}};
  // The old number and the origin the exchange formats bring.
  Sheet owner{"owner", {Register("owner", semantic::personColumns())}, {"owner.Vnum", "owner.Proizhod"}, {}, {}};
  // The properties are typed as numbers or taken from the list; the documents have groups of their own.
  Sheet easement{"easement",
                 {Register("easement", semantic::servitutColumns())},
                 {"easement.IMOT_ID", "easement.IMOT_ID1", "easement.REGDOC", "easement.ENDDOC"},
                 {},
                 {}};
  Sheet restriction{"restriction",
                    {Register("restriction", semantic::ogrColumns())},
                    {"restriction.IMOT_ID", "restriction.REGDOC", "restriction.ENDDOC"},
                    {},
                    {}};
  // The document's map, code and comment, and its registration, which the sheets do not show.
  const std::set<std::string> unshownOfDocument = {"document.EKNM", "document.DOCCOD", "document.REGDATE",
                                                   "document.COMMENT"};
  Sheet regDoc{"registration document", {Register("document", semantic::docColumns())}, unshownOfDocument, {}, {}};
  Sheet endDoc{"cancellation document", {Register("document", semantic::docColumns())}, unshownOfDocument, {}, {}};
  // The EKATTE box the contour and the property show, the contour, the property and the order the
  // place belongs to (the order has its group), and its area, which the overlay measures.
  Sheet placeSheet{"place",
                   {Register("place", semantic::priMestoColumns())},
                   {"place.eknm", "place.reg_id", "place.cad_id", "place.doc_id", "place.area"},
                   {},
                   {}};
  // The map comes from the contour or the place.
  Sheet contourOrder{"contour's order", {Register("order", semantic::regZapovedColumns())}, {"order.EKNM"}, {}, {}};
  Sheet placeOrder{"place's order", {Register("order", semantic::regZapovedColumns())}, {"order.EKNM"}, {}, {}};
  Sheet forestry{"sub-compartment",
                 {Register("podotdel", semantic::podotdelColumns())},
                 // The polygon's area and the periods the exchange formats bring.
                 {"podotdel.grarea", "podotdel.REGDATE", "podotdel.ENDDATE"},
                 {},
                 {}};
  // The signal the exchange formats bring.
  Sheet point{"geodetic point", {Register("point", semantic::geosetColumns())}, {"point.SGN"}, {}, {}};
  const auto collect = [](Sheet& sheet) {
    return [&sheet](const auto& c) {
      for (const auto& b : c.fields.Bindings()) {
        EXPECT_TRUE(sheet.ids.insert(static_cast<int>(b.id)).second) << b.objectName << ": an ID of two fields";
        sheet.bound.push_back(b.column);
        sheet.objectNames.emplace_back(b.objectName);
      }
    };
  };
  ForEachImotTable(imot, collect(property));
  ForEachPravoTable(pravo, collect(right));
  ForEachConturTable(contur, collect(regulation));
  ForEachPlaceTable(place, collect(placeSheet));
  ForEachPodotdelTable(podotdel, collect(forestry));
  ForEachNewSgradaTable(newSgrada, collect(wizard));
  ForEachGeosetTable(geoset, collect(point));
  ForEachPersonTable(person, collect(owner));
  ForEachServTable(serv, collect(easement));
  ForEachOgrTable(ogr, collect(restriction));
  ForEachEncumbranceDocTable(
      docs, [&](const auto& c) { collect(std::string_view(c.name) == "registration document" ? regDoc : endDoc)(c); });
  ForEachOrderTable(order, OrderSheet::kContour, collect(contourOrder));
  ForEachOrderTable(order, OrderSheet::kPlace, collect(placeOrder));
  for (const Sheet& sheet : {property, right, owner, easement, restriction, regDoc, endDoc, regulation, placeSheet,
                             forestry, wizard, contourOrder, placeOrder, point}) {
    SCOPED_TRACE(sheet.name);
    std::map<const void*, int> bindings;
    for (const void* column : sheet.bound) ++bindings[column];
    std::set<const void*> known;
    for (const RegisterTable& r : sheet.registers)
      for (const auto& [column, name] : r.columns) {
        known.insert(column);
        const std::string qualified = r.name + "." + name;
        const int count = bindings.contains(column) ? bindings.at(column) : 0;
        if (sheet.notOnSheet.contains(qualified))
          EXPECT_EQ(count, 0) << qualified << " is bound and named as not on the sheet";
        else
          EXPECT_EQ(count, 1) << qualified << " has no binding of its own";
      }
    for (const void* column : sheet.bound) EXPECT_TRUE(known.contains(column)) << "a binding outside the registers";
    for (const std::string& name : sheet.notOnSheet) {
      bool named = false;
      for (const RegisterTable& r : sheet.registers)
        for (const auto& c : r.columns) named = named || r.name + "." + c.second == name;
      EXPECT_TRUE(named) << name << " is no column of the registers";
    }
    std::set<std::string> names;
    for (const std::string& name : sheet.objectNames) EXPECT_TRUE(names.insert(name).second) << name;
  }
}

// The document group of a restriction or an easement: a save keeps what the group does not show,
// and a group edit writes the fields typed or chosen and a date other than the zero date it starts at.
TEST(EncumbranceDocControls, ASaveKeepsWhatTheGroupDoesNotShowAndAGroupEditOnlyWhatWasSet) {
  EnsureApplication();
  TestSets sets;
  QGroupBox group;
  encumbrance::DocControls doc{RegDocFields()};
  encumbrance::MakeDocControls(doc, &group, &sets.byId, &sets.byNumber);
  TSDDocData stored;
  stored.eknm = 68134;
  stored.doccod = 7;
  stored.regdate = 39000;
  stored.comment = "бележка";
  stored.izdatel = 3;
  stored.doctype = 1;
  stored.docnum = "12";
  stored.doctom = "I";
  stored.docdate = 40000;
  doc.Show(stored);
  semwin_test::Named<QLineEdit>(group, "edDocnum")->setText("99");
  semwin_test::Named<QLineEdit>(group, "DocTomEdit")->clear();
  semwin_test::Named<TClfSelector>(group, "clfIzdatel")->UnselectClf();
  group.setEnabled(false);  // a cancellation group switched off reads alike
  const TSDDocData saved = doc.Read(stored);
  EXPECT_EQ(saved.eknm, 68134);
  EXPECT_EQ(saved.doccod, 7);
  EXPECT_EQ(saved.regdate, 39000);
  EXPECT_EQ(saved.comment, "бележка");
  EXPECT_EQ(saved.doctype, 1);
  EXPECT_EQ(saved.izdatel, 0) << "no issuer chosen is none";
  EXPECT_EQ(saved.docnum, "99");
  EXPECT_EQ(saved.doctom, "") << "an emptied edit empties the field";
  EXPECT_EQ(saved.docdate, 40000);
  EXPECT_EQ(doc.Read().eknm, 0) << "a new document has nothing of its own";

  group.setEnabled(true);
  doc.Clear(encumbrance::kZeroDate);
  EXPECT_TRUE(doc.SetFields().empty());
  semwin_test::Named<QLineEdit>(group, "DocBookEdit")->setText("K");
  sheets::field_controls::Choose(semwin_test::Named<TClfSelector>(group, "clfDocType"), 5, false);
  EXPECT_EQ(doc.SetFields(), (std::vector<DocField>{DocField::kDocType, DocField::kDocBook}));
  encumbrance::SetDay(semwin_test::Named<QDateEdit>(group, "DocDateDTP"), 45000);
  EXPECT_EQ(doc.SetFields(), (std::vector<DocField>{DocField::kDocType, DocField::kDocDate, DocField::kDocBook}));
}

// The year of construction: typed, 1 January of it; shown, the year; empty, no date. A stored day
// within the year shows its year and reads back as 1 January when read whole, but stays as stored
// when the user left the field as shown.
TEST_F(SheetFieldsTest, APointsYearIsTheFirstOfJanuaryAndAYearLeftAsShownKeepsItsDay) {
  const auto& fields = geoset.fields;
  auto* year = fields.ControlAs<QLineEdit>(GeosetField::kPostr);
  TSDGeosetData record;
  year->setText("1985");
  ASSERT_TRUE(fields.ReadField(GeosetField::kPostr, record));
  EXPECT_EQ(record.postr, FirstOfYear(1985));
  fields.Show(record);
  EXPECT_EQ(year->text(), "1985");

  TSDGeosetData march;
  march.postr = FirstOfYear(1990) + 31 + 28 + 14;  // 15 March 1990
  fields.Show(march);
  EXPECT_EQ(year->text(), "1990");
  TSDGeosetData kept = march;
  ASSERT_EQ(fields.ReadChanged(kept), std::nullopt);
  EXPECT_EQ(kept.postr, march.postr) << "left as shown";
  TSDGeosetData whole = march;
  ASSERT_EQ(fields.Read(whole), std::nullopt);
  EXPECT_EQ(whole.postr, FirstOfYear(1990));

  year->clear();
  ASSERT_TRUE(fields.ReadField(GeosetField::kPostr, record));
  EXPECT_EQ(record.postr, 0) << "an empty year stores no date";
  fields.Show(record);
  EXPECT_EQ(year->text(), "");
}

// The precisions show three decimals; the value older writers store for "none" reads as none.
TEST_F(SheetFieldsTest, APointsPrecisionsShowThreeDecimalsAndTheSentinelIsNoValue) {
  const auto& fields = geoset.fields;
  const auto edit = [&](GeosetField f) { return fields.ControlAs<QLineEdit>(f); };
  TSDGeosetData record;
  record.mx.Set(0.0125);
  fields.Show(record);
  EXPECT_EQ(edit(GeosetField::kMx)->text(), "0.013");
  EXPECT_EQ(edit(GeosetField::kMy)->text(), "");
  TSDGeosetData kept = record;
  ASSERT_EQ(fields.ReadChanged(kept), std::nullopt);
  EXPECT_EQ(kept.mx.Value(), 0.0125) << "left as shown";

  const struct {
    GeosetField field;
    OptionalDouble TSDGeosetData::*member;
    const char* typed;
    std::optional<double> read;
  } cases[] = {{GeosetField::kMx, &TSDGeosetData::mx, "0.02", 0.02},
               {GeosetField::kMy, &TSDGeosetData::my, "100000000", std::nullopt},  // the stored "none"
               {GeosetField::kMh, &TSDGeosetData::mh, "", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    edit(c.field)->setText(c.typed);
    TSDGeosetData read;
    (read.*c.member).Set(99);
    ASSERT_TRUE(fields.ReadField(c.field, read));
    EXPECT_EQ((read.*c.member).IsEmpty(), !c.read.has_value());
    if (c.read) {
      EXPECT_EQ((read.*c.member).Value(), *c.read);
    }
  }
}

// A save of the point stops at the first field that holds no value of its own, in the order year,
// precision in X, in Y, in H.
TEST_F(SheetFieldsTest, APointsFieldThatIsNoNumberIsNamed) {
  using F = GeosetField;
  const struct {
    const char *year, *mx, *my, *mh;
    std::optional<F> refused;
  } cases[] = {
      {"19x5", "", "", "", F::kPostr},  {"0", "", "", "", F::kPostr}, {"", "a", "", "", F::kMx},
      {"", "", "0,5", "", F::kMy},      {"", "", "", "--1", F::kMh},  {"2001", "1", "2", "3", std::nullopt},
      {"19x5", "a", "", "", F::kPostr},
  };
  const auto& fields = geoset.fields;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "|" + c.mx + "|" + c.my + "|" + c.mh);
    fields.Clear();
    for (const auto& [field, text] : {std::pair{F::kPostr, c.year}, {F::kMx, c.mx}, {F::kMy, c.my}, {F::kMh, c.mh}})
      fields.ControlAs<QLineEdit>(field)->setText(text);
    TSDGeosetData record;
    EXPECT_EQ(fields.Read(record), c.refused);
  }
}

// The ways are the numbers of the entries chosen; none chosen, and a stored code that stands for
// none, is none.
TEST_F(SheetFieldsTest, APointsWaysAreTheirNumbersAndTheMissingCodeIsNone) {
  using F = GeosetField;
  const auto& fields = geoset.fields;
  TSDGeosetData shown;
  shown.mst.Set(3);
  shown.msg.Set(kNoCode);
  fields.Show(shown);
  TSDGeosetData record;
  ASSERT_EQ(fields.Read(record), std::nullopt);
  EXPECT_EQ(record.mst.Value(), 3);
  EXPECT_TRUE(record.msg.IsEmpty());
  sheets::field_controls::Unchoose(fields.Control(F::kMst));
  ASSERT_EQ(fields.Read(record), std::nullopt);
  EXPECT_TRUE(record.mst.IsEmpty());
}

// A sheet whose own layout made the controls: each row reaches its control by object name and its
// caption by the label that leads to it, and reads and shows through them; a row whose control the
// sheet lacks is a fault of the sheet, named as the sheet is built.
TEST_F(SheetFieldsTest, RowsReachTheControlsOfTheirNamesAndOneWithoutItsControlIsAFault) {
  TestSets sets;
  const struct {
    const char* what;
    bool number, status;
    const char* missing;  // the control the fault names, null for none
  } cases[] = {{"every control made", true, true, nullptr},
               {"no status selector", true, false, "clfStatus"},
               {"no number edit", false, true, "PMNumberEdit"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget sheet;
    QLineEdit* number = c.number ? sheets::Edit(&sheet, "PMNumberEdit") : nullptr;
    auto* caption = new QLabel("Номер", &sheet);
    caption->setBuddy(number);
    TClfSelector* status = c.status ? sheets::Selector(&sheet, "clfStatus", &sets.byNumber, 0.2) : nullptr;
    sheets::SheetFields<TSDPriMestoData, PlaceField> fields(PlaceFields());
    if (c.missing) {
      try {
        fields.Attach(&sheet);
        ADD_FAILURE() << "bound without its control";
      } catch (const sheets::UnboundField& e) {
        EXPECT_NE(std::string(e.what()).find(c.missing), std::string::npos) << e.what();
      }
      continue;
    }
    fields.Attach(&sheet);
    EXPECT_EQ(fields.Control(PlaceField::kNumber), number);
    EXPECT_EQ(fields.Caption(PlaceField::kNumber), caption);
    EXPECT_EQ(fields.Control(PlaceField::kStatus), status);
    TSDPriMestoData place;
    place.pri_num = 7;
    place.status = 3;
    fields.Show(place);
    EXPECT_EQ(number->text(), "7");
    TSDPriMestoData read;
    ASSERT_EQ(fields.Read(read), std::nullopt);
    EXPECT_EQ(read.pri_num, 7);
    EXPECT_EQ(read.status, 3);
    // Bound once: a second pass over the same sheet binds nothing twice.
    fields.Attach(&sheet);
    number->setText("8");
    ASSERT_EQ(fields.Read(read), std::nullopt);
    EXPECT_EQ(read.pri_num, 8);
  }
}

}  // namespace

}  // namespace sheet_fields_test
