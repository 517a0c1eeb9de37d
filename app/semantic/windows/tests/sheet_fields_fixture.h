// The controls of a sheet's field tables made on one bare page, without the sheet: every group of a
// table on the page, the selectors over two small sets (matched by number, and by row ID as the
// window's dictionaries are), entries 1 to 20 in each.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

#include <memory>
#include <set>
#include <string>

#include "app/semantic/windows/cadastre/imot_sheet_fields.h"
#include "app/semantic/windows/cadastre/pravo_sheet_fields.h"
#include "app/semantic/windows/common/sheet_fields.h"
#include "app/semantic/windows/regulation/contur_sheet_fields.h"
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

// Makes the controls of every group of the table on the page.
template <class Record, class Id>
void MakeAll(sheets::SheetFields<Record, Id>& fields, QWidget* page,
             const typename sheets::SheetFields<Record, Id>::Sets& sets) {
  std::set<std::string> groups;
  for (const auto& b : fields.Bindings())
    if (groups.insert(b.group).second) fields.Make(b.group, page, sets);
}

// The property sheet's tables on one page; the window's dictionaries are matched by row ID.
struct ImotFieldsPage {
  TestSets sets;
  std::unique_ptr<QWidget> page;
  ImotSheetFields fields;

  ImotFieldsPage() {
    EnsureApplication();
    page = std::make_unique<QWidget>();
    const auto set = [this](ImotField f) {
      return f == ImotField::kMestnost || f == ImotField::kUlic || f == ImotField::kIzdatel ? &sets.byId
                                                                                            : &sets.byNumber;
    };
    MakeAll(fields.common, page.get(), set);
    MakeAll(fields.land, page.get(), set);
    MakeAll(fields.building, page.get(), set);
    MakeAll(fields.object, page.get(), set);
    MakeAll(fields.order, page.get(), set);
  }

  QWidget* Control(ImotField f) const { return fields.Control(f); }
  void Type(ImotField f, const QString& text) const { static_cast<QLineEdit*>(Control(f))->setText(text); }
  void Choose(ImotField f, int entry) const {
    sheets::field_controls::Choose(Control(f), entry,
                                   f == ImotField::kMestnost || f == ImotField::kUlic || f == ImotField::kIzdatel);
  }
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
struct PravoFieldsPage {
  TestSets sets;
  std::unique_ptr<QWidget> page;
  PravoSheetFields fields;

  PravoFieldsPage() {
    EnsureApplication();
    page = std::make_unique<QWidget>();
    const auto set = [this](PravoField f) { return f == PravoField::kIzdatel ? &sets.byId : &sets.byNumber; };
    MakeAll(fields.right, page.get(), set);
    MakeAll(fields.doc, page.get(), set);
  }
};

// The regulation contour's table on one page.
struct ConturFieldsPage {
  TestSets sets;
  std::unique_ptr<QWidget> page;
  sheets::SheetFields<TSDRegConturiData, ConturField> fields{ConturFields()};

  ConturFieldsPage() {
    EnsureApplication();
    page = std::make_unique<QWidget>();
    MakeAll(fields, page.get(), [this](ConturField) { return &sets.byNumber; });
  }
};

}  // namespace sheet_fields_test
