// The common controls of the restriction and easement sheets.
#include "app/gui/semantic/cadastre/encumbrance_controls.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "formkit/clf_selector.h"
#include "utils/qt_text.h"

namespace encumbrance {

namespace {

// The zero of the day numbers.
const QDate kDayZero(1899, 12, 30);

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
  QLineEdit* edit = sheets::Edit(parent, name);
  edit->setReadOnly(true);
  QPalette grey = edit->palette();
  grey.setColor(QPalette::Base, edit->palette().color(QPalette::Window));
  edit->setPalette(grey);
  return edit;
}

}  // namespace

QDate DateOfDay(double day) { return kDayZero.addDays(static_cast<qint64>(day)); }
double DayOfDate(const QDate& date) { return static_cast<double>(kDayZero.daysTo(date)); }
double Today() { return DayOfDate(QDate::currentDate()); }

void AllowZeroDate(QDateEdit* picker) { picker->setMinimumDate(kDayZero); }

void SetDay(QDateEdit* picker, double day) { picker->setDate(DateOfDay(day)); }
double Day(const QDateEdit* picker) { return DayOfDate(picker->date()); }

ImotHeader MakeImotHeader(QWidget* parent, const QString& caption) {
  ImotHeader h;
  h.group = new QGroupBox(caption, parent);
  h.group->setObjectName("grpImot");
  h.edImotNomer = ReadOnlyEdit(h.group, "edImotNomer");
  h.edImotAddr = ReadOnlyEdit(h.group, "edImotAddr");
  h.ToImotPageBtn = new QPushButton(">>", h.group);
  h.ToImotPageBtn->setObjectName("ToImotPageBtn");
  h.ToImotPageBtn->setToolTip("Към страницата с данните за имота");
  auto* number = new QHBoxLayout;
  number->addWidget(h.edImotNomer);
  number->addWidget(h.ToImotPageBtn);
  auto* layout = new QFormLayout(h.group);
  layout->addRow("Номер:", number);
  layout->addRow("Адрес:", h.edImotAddr);
  return h;
}

void ShowImotHeader(const ImotHeader& header, CSDCadaster& cadaster, std::int32_t imotId) {
  TSDImotCommonData imot;
  cadaster.Imoti().GetImotCommon(imotId, imot);
  header.edImotNomer->setText(QtText(ImotNumber::ImotNumberToStr(imot)));
  header.edImotAddr->setText(QtText(ImotNumber::GetAddressText(imot, cadaster.Mestnosti(), cadaster.Ulici())));
}

void ClearImotHeader(const ImotHeader& header) {
  header.edImotNomer->clear();
  header.edImotAddr->clear();
}

TSDDocData DocControls::Read(const TSDDocData& stored) const {
  TSDDocData doc = stored;
  fields.ReadAll(doc);
  return doc;
}

std::vector<DocField> DocControls::SetFields() const {
  TSDDocData values;
  std::vector<DocField> set;
  // A group edit starts the picker at the zero date, which sets nothing.
  const QDateEdit* docdate = fields.ControlAs<QDateEdit>(DocField::kDocDate);
  fields.ReadSet(values, set, [docdate](DocField) { return Day(docdate) != kZeroDate; });
  return set;
}

void DocControls::Show(const TSDDocData& doc) const { fields.Show(doc); }

void DocControls::Clear(double day) const {
  fields.Clear();
  SetDay(fields.ControlAs<QDateEdit>(DocField::kDocDate), day);
}

void MakeDocControls(DocControls& c, QGroupBox* group, TClfDataSet* issuers, TClfDataSet* doctypes) {
  c.fields.Make("doc", group, [&](DocField f) { return f == DocField::kIzdatel ? issuers : doctypes; });
  c.fields.Attach(group);
  AllowZeroDate(c.fields.ControlAs<QDateEdit>(DocField::kDocDate));
  // The issuer and the kind take whole rows; the shorter fields go two to a row, so that the
  // record sheets fit the height of a small screen.
  auto* layout = new QGridLayout(group);
  const auto field = [&](int row, int column, DocField f, int span = 1) {
    layout->addWidget(c.fields.Caption(f), row, column);
    layout->addWidget(c.fields.Control(f), row, column + 1, 1, span);
  };
  field(0, 0, DocField::kIzdatel, 3);
  field(1, 0, DocField::kDocType, 3);
  field(2, 0, DocField::kDocnum);
  field(2, 2, DocField::kDocDate);
  field(3, 0, DocField::kDocTom);
  field(3, 2, DocField::kDocDelo);
  field(4, 0, DocField::kDocReg);
  field(4, 2, DocField::kDocBook);
  layout->setColumnStretch(1, 1);
  layout->setColumnStretch(3, 1);
}

std::int32_t SelectedNumber(const TClfSelector* selector) {
  const TClfData* entry = selector->GetSelectedClfData();
  return entry ? entry->Number : 0;
}

void SelectNumber(TClfSelector* selector, std::int32_t number) {
  if (number == 0) {
    selector->UnselectClf();
    return;
  }
  TClfData key;
  key.Number = number;
  selector->SelectClf(key);
}

}  // namespace encumbrance
