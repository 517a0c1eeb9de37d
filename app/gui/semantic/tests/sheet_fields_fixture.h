// The controls of a sheet's field tables made on one bare page, without the sheet: every group of a
// table on the page, the selectors over two small sets (matched by number, and by row ID as the
// window's dictionaries are), entries 1 to 20 in each.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/gui/semantic/cadastre/doc_sheet_fields.h"
#include "app/gui/semantic/cadastre/encumbrance_sheet_fields.h"
#include "app/gui/semantic/cadastre/imot_sheet_fields.h"
#include "app/gui/semantic/cadastre/person_record.h"
#include "app/gui/semantic/cadastre/pravo_sheet_fields.h"
#include "app/gui/semantic/common/geoset_fields.h"
#include "app/gui/semantic/common/sheet_fields.h"
#include "app/gui/semantic/floors/new_sgrada_fields.h"
#include "app/gui/semantic/forestry/podotdel_sheet_fields.h"
#include "app/gui/semantic/regulation/contur_sheet_fields.h"
#include "app/gui/semantic/regulation/order_group.h"
#include "app/gui/semantic/regulation/place_sheet_fields.h"
#include "formkit/clf_data_set.h"

namespace sheet_fields_test {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "sheet_fields_test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

struct TestSets {
  static constexpr int kEntries = 20;
  TClfDataSet byNumber, byId;
  TestSets() {
    byNumber.SetOptions(coUseNumber);
    byId.SetOptions(coUseID | coUseNumber);
    for (int n = 1; n <= kEntries; ++n) {
      const TClfData entry{n, n, QString::number(n), QString(), "запис " + QString::number(n)};
      byNumber.Add(entry);
      byId.Add(entry);
    }
  }
};

// A bare page for the controls of a sheet's tables; `byId` names the selectors over the window's
// dictionaries, matched by row ID.
template <class Id>
struct FieldsPage {
  TestSets sets;
  std::unique_ptr<QWidget> page;
  std::function<bool(Id)> byId;

  explicit FieldsPage(std::function<bool(Id)> dictionary) : byId(std::move(dictionary)) {
    EnsureApplication();
    page = std::make_unique<QWidget>();
  }
  // Makes the controls of every group of each table on the page.
  template <class... Tables>
  void MakeAll(Tables&... tables) {
    const auto set = [this](Id f) { return byId(f) ? &sets.byId : &sets.byNumber; };
    const auto make = [&](auto& fields) {
      std::set<std::string> groups;
      for (const auto& b : fields.Bindings())
        if (groups.insert(b.group).second) fields.Make(b.group, page.get(), set);
    };
    (make(tables), ...);
  }
};

inline bool ImotDictionary(ImotField f) {
  return f == ImotField::kMestnost || f == ImotField::kUlic || f == ImotField::kIzdatel;
}

// The property sheet's tables on one page.
struct ImotFieldsPage : FieldsPage<ImotField> {
  ImotSheetFields fields;

  ImotFieldsPage() : FieldsPage(ImotDictionary) {
    MakeAll(fields.common, fields.land, fields.building, fields.object, fields.order);
  }

  QWidget* Control(ImotField f) const { return fields.Control(f); }
  void Type(ImotField f, const QString& text) const { static_cast<QLineEdit*>(Control(f))->setText(text); }
  void Choose(ImotField f, int entry) const { sheets::field_controls::Choose(Control(f), entry, ImotDictionary(f)); }
  void Pick(ImotField f, double day) const { sheets::field_controls::SetDay(Control(f), day); }
  void Check(ImotField f, bool checked) const { static_cast<QCheckBox*>(Control(f))->setChecked(checked); }
  // The end of the entry into possession: its box and its date.
  void EndOn(double day) const {
    static_cast<QCheckBox*>(fields.land.Caption(ImotField::kVavodEnd))->setChecked(true);
    Control(ImotField::kVavodEnd)->setEnabled(true);
    Pick(ImotField::kVavodEnd, day);
  }
};

// The right sheet's tables on one page; the issuers are a dictionary of the window.
struct PravoFieldsPage : FieldsPage<PravoField> {
  PravoSheetFields fields;
  PravoFieldsPage() : FieldsPage([](PravoField f) { return f == PravoField::kIzdatel; }) {
    MakeAll(fields.right, fields.doc);
  }
};

// The documents of a restriction or an easement on one page; the issuers are a dictionary of the
// window.
struct DocFieldsPage : FieldsPage<DocField> {
  sheets::SheetFields<TSDDocData, DocField> reg{RegDocFields()}, end{EndDocFields()};
  DocFieldsPage() : FieldsPage([](DocField f) { return f == DocField::kIzdatel; }) { MakeAll(reg, end); }
};

// The easement's own group on one page.
struct ServFieldsPage : FieldsPage<ServField> {
  sheets::SheetFields<TSDServData, ServField> fields{ServFields()};
  ServFieldsPage() : FieldsPage([](ServField) { return false; }) { MakeAll(fields); }
};

// The restriction's own group on one page.
struct OgrFieldsPage : FieldsPage<OgrField> {
  sheets::SheetFields<TSDOgrData, OgrField> fields{OgrFields()};
  OgrFieldsPage() : FieldsPage([](OgrField) { return false; }) { MakeAll(fields); }
};

// The place editor's table on one page.
struct PlaceFieldsPage : FieldsPage<PlaceField> {
  sheets::SheetFields<TSDPriMestoData, PlaceField> fields{PlaceFields()};
  PlaceFieldsPage() : FieldsPage([](PlaceField) { return false; }) { MakeAll(fields); }
};

// The geodetic-point dialog's table on one page.
struct GeosetFieldsPage : FieldsPage<GeosetField> {
  sheets::SheetFields<TSDGeosetData, GeosetField> fields{GeosetFields()};
  GeosetFieldsPage() : FieldsPage([](GeosetField) { return false; }) { MakeAll(fields); }
};

// The regulation contour's table on one page.
struct ConturFieldsPage : FieldsPage<ConturField> {
  sheets::SheetFields<TSDRegConturiData, ConturField> fields{ConturFields()};
  ConturFieldsPage() : FieldsPage([](ConturField) { return false; }) { MakeAll(fields); }
};

// The order group's tables of the contour sheet and of the place editor on one page; the issuers are
// a dictionary of the window.
struct OrderFieldsPage : FieldsPage<OrderField> {
  sheets::SheetFields<TSDZapovedData, OrderField> contour{OrderFields(OrderSheet::kContour)},
      place{OrderFields(OrderSheet::kPlace)};
  OrderFieldsPage() : FieldsPage([](OrderField f) { return f == OrderField::kIzdatel; }) { MakeAll(contour, place); }
  const sheets::SheetFields<TSDZapovedData, OrderField>& Of(OrderSheet sheet) const {
    return sheet == OrderSheet::kPlace ? place : contour;
  }
};

// The owner's table on one page; the places, streets and owners are dictionaries of the window.
struct PersonFieldsPage : FieldsPage<PersonField> {
  sheets::SheetFields<TSDPersonData, PersonField> fields{PersonFields()};
  PersonFieldsPage()
      : FieldsPage([](PersonField f) {
          return f == PersonField::kMestnost || f == PersonField::kUlic || f == PersonField::kSperson;
        }) {
    MakeAll(fields);
  }
  void Type(PersonField f, const QString& text) const { fields.ControlAs<QLineEdit>(f)->setText(text); }
};

// The sub-compartment's table on one page.
struct PodotdelFieldsPage : FieldsPage<PodotdelField> {
  sheets::SheetFields<TSDPodotdelData, PodotdelField> fields{PodotdelFields()};
  PodotdelFieldsPage() : FieldsPage([](PodotdelField) { return false; }) { MakeAll(fields); }
};

// The new-building wizard's building fields on one page.
struct NewSgradaFieldsPage : FieldsPage<ImotField> {
  sheets::SheetFields<TSDImotSgradaData, ImotField> fields{NewSgradaFields()};
  NewSgradaFieldsPage() : FieldsPage([](ImotField) { return false; }) { MakeAll(fields); }
};

}  // namespace sheet_fields_test
