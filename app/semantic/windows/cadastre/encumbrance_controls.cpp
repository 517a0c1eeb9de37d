// The common controls of the restriction and easement sheets.
#include "app/semantic/windows/cadastre/encumbrance_controls.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "app/semantic/cadastre/imot_address.h"
#include "app/semantic/cadastre/imot_number.h"
#include "app/semantic/cadastre/sd_cadaster.h"
#include "app/semantic/windows/common/sheet_controls.h"
#include "formkit/clf_selector.h"
#include "utils/qt_text.h"

namespace encumbrance {

namespace {

// The zero of the day numbers.
const QDate kDayZero(1899, 12, 30);
constexpr double kSelectorRatio = 0.2;

std::string Utf8(const QLineEdit* edit) { return edit->text().toStdString(); }

// Takes the window colour as the edit's background, so that a field the user cannot type in looks
// different while its text can still be selected and copied.
QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
  QLineEdit* edit = sheets::Edit(parent, name);
  edit->setReadOnly(true);
  QPalette grey = edit->palette();
  grey.setColor(QPalette::Base, edit->palette().color(QPalette::Window));
  edit->setPalette(grey);
  return edit;
}

}  // namespace

// The cast drops the time of day: 2.75 becomes 2 and gives 1 January 1900, two days after the zero
// date.
QDate DateOfDay(double day) { return kDayZero.addDays(static_cast<qint64>(day)); }
// The inverse of DateOfDay for whole days; the result has no fraction, so a time of day does not
// survive a trip through a picker.
double DayOfDate(const QDate& date) { return static_cast<double>(kDayZero.daysTo(date)); }
double Today() { return DayOfDate(QDate::currentDate()); }

QDateEdit* DatePicker(QWidget* parent, const char* name) {
  auto* picker = new QDateEdit(parent);
  picker->setObjectName(name);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat("dd.MM.yyyy");
  // A stored day number of 0 must be a date the picker accepts, because it would otherwise be
  // moved to the nearest allowed one and read back changed.
  picker->setMinimumDate(kDayZero);
  picker->setDate(QDate::currentDate());
  return picker;
}

void SetDay(QDateEdit* picker, double day) { picker->setDate(DateOfDay(day)); }
double Day(const QDateEdit* picker) { return DayOfDate(picker->date()); }

ImotHeader MakeImotHeader(QWidget* parent, const QString& caption) {
  ImotHeader h;
  h.group = new QGroupBox(caption, parent);
  h.group->setObjectName("grpImot");
  // Both edits and the button belong to the group box, so hiding or deleting the group takes them
  // along.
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
  // The record is read into a local before either edit is touched, so when that read throws the
  // header still shows what it had.
  TSDImotCommonData imot;
  cadaster.Imoti().GetImotCommon(imotId, imot);
  header.edImotNomer->setText(QtText(ImotNumber::ImotNumberToStr(imot)));
  header.edImotAddr->setText(QtText(ImotNumber::GetAddressText(imot, cadaster.Mestnosti(), cadaster.Ulici())));
}

void ClearImotHeader(const ImotHeader& header) {
  header.edImotNomer->clear();
  header.edImotAddr->clear();
}

// The issuer is taken by ID and the document type by number, the same pairing Show uses. Changing
// one side alone would select a different entry on the next display.
DocFields DocControls::Fields() const {
  DocFields f;
  f.izdatel = sheets::SelectedId(izdatel);
  f.doctype = SelectedNumber(doctype);
  f.docnum = Utf8(docnum);
  f.doctom = Utf8(doctom);
  f.docdelo = Utf8(docdelo);
  f.docreg = Utf8(docreg);
  f.docbook = Utf8(docbook);
  f.docdate = Day(docdate);
  return f;
}

void DocControls::Show(const TSDDocData& doc) const {
  sheets::Select(izdatel, doc.izdatel);
  SelectNumber(doctype, doc.doctype);
  docnum->setText(QtText(doc.docnum));
  doctom->setText(QtText(doc.doctom));
  docdelo->setText(QtText(doc.docdelo));
  docreg->setText(QtText(doc.docreg));
  docbook->setText(QtText(doc.docbook));
  SetDay(docdate, doc.docdate);
}

// A date picker cannot be empty, so the caller says which day stands for a cleared document.
void DocControls::Clear(double day) const {
  izdatel->UnselectClf();
  doctype->UnselectClf();
  for (QLineEdit* edit : {docnum, doctom, docdelo, docreg, docbook}) edit->clear();
  SetDay(docdate, day);
}

DocControls MakeDocControls(QGroupBox* group, const DocControlNames& names, TClfDataSet* issuers,
                            TClfDataSet* doctypes) {
  DocControls c;
  c.izdatel = sheets::Selector(group, names.izdatel, issuers, kSelectorRatio);
  c.doctype = sheets::Selector(group, names.doctype, doctypes, kSelectorRatio);
  c.docnum = sheets::Edit(group, names.docnum);
  // Made between the number and the volume because Qt's default Tab order follows the order of
  // creation, and this keeps it in step with the rows below.
  c.docdate = DatePicker(group, names.docdate);
  c.doctom = sheets::Edit(group, names.doctom);
  c.docdelo = sheets::Edit(group, names.docdelo);
  c.docreg = sheets::Edit(group, names.docreg);
  c.docbook = sheets::Edit(group, names.docbook);
  // The issuer and the kind take whole rows; the shorter fields go two to a row, so that the
  // record sheets fit the height of a small screen.
  auto* layout = new QGridLayout(group);
  // Puts the caption in the given column and the widget in the next one. Captions stand in columns
  // 0 and 2, fields in 1 and 3; a span of 3 from column 1 therefore reaches the right edge.
  const auto field = [&](int row, int column, const char* caption, QWidget* widget, int span = 1) {
    layout->addWidget(new QLabel(caption, group), row, column);
    layout->addWidget(widget, row, column + 1, 1, span);
  };
  field(0, 0, "Издател : ", c.izdatel, 3);
  field(1, 0, "Тип на документа:", c.doctype, 3);
  field(2, 0, "Номер:", c.docnum);
  field(2, 2, "Дата:", c.docdate);
  field(3, 0, "Том:", c.doctom);
  field(3, 2, "Дело:", c.docdelo);
  field(4, 0, "Регистър:", c.docreg);
  field(4, 2, "Книга:", c.docbook);
  // Only the two field columns stretch, by equal shares, and the captions keep their natural
  // width.
  layout->setColumnStretch(1, 1);
  layout->setColumnStretch(3, 1);
  return c;
}

// With 0 standing for no choice, an entry numbered 0 could not be told from an empty selector.
std::int32_t SelectedNumber(const TClfSelector* selector) {
  const TClfData* entry = selector->GetSelectedClfData();
  return entry ? entry->Number : 0;
}

void SelectNumber(TClfSelector* selector, std::int32_t number) {
  if (number == 0) {
    selector->UnselectClf();
    return;
  }
  // The key carries the number alone; its other members keep their defaults, so the set behind the
  // selector has to be one that is searched by number.
  TClfData key;
  key.Number = number;
  selector->SelectClf(key);
}

}  // namespace encumbrance
