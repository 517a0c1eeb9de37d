// The record sheets' fields: the controls of the kinds and the conversions of their texts.
#include "app/gui/semantic/common/sheet_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/gui/semantic/common/sheet_controls.h"
#include "formkit/clf_selector.h"
#include "formkit/date_utils.h"

namespace sheets {

namespace {

constexpr int kFirstYear = 1, kLastYear = 9999;

}  // namespace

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

std::optional<double> YearToDate(const QString& text) {
  if (text.trimmed().isEmpty()) return 0.0;
  const std::optional<std::int32_t> year = SheetInteger(text);
  if (!year || *year < kFirstYear || *year > kLastYear) return std::nullopt;
  return formkit::EncodeDate(*year, 1, 1);
}

QString DateToYear(double date) {
  if (date == 0) return QString();
  int year = 0, month = 0, day = 0;
  formkit::DecodeDate(date, year, month, day);
  return QString::number(year);
}

namespace field_controls {

QString Text(const QWidget* edit) {
  if (const auto* note = qobject_cast<const QPlainTextEdit*>(edit)) return note->toPlainText();
  return static_cast<const QLineEdit*>(edit)->text();
}

void SetText(QWidget* edit, const QString& text) {
  if (auto* note = qobject_cast<QPlainTextEdit*>(edit))
    note->setPlainText(text);
  else
    static_cast<QLineEdit*>(edit)->setText(text);
}

std::optional<std::int32_t> Chosen(const QWidget* selector, bool byId) {
  const auto* s = static_cast<const TClfSelector*>(selector);
  return byId ? ChosenId(s) : ChosenNumber(s);
}

void Choose(QWidget* selector, std::int32_t key, bool byId) {
  auto* s = static_cast<TClfSelector*>(selector);
  if (byId) {
    Select(s, key);
    return;
  }
  SelectNumber(s, key);
  // A stored code the classifier does not list is shown as it is, not as none.
  if (!s->GetSelectedClfData() && key != 0) {
    s->NumberBox()->setText(QString::number(key));
    s->TextBox()->setText(QStringLiteral("(няма в класификатора)"));
  }
}

void Unchoose(QWidget* selector) { static_cast<TClfSelector*>(selector)->UnselectClf(); }

bool Checked(const QWidget* box) { return static_cast<const QCheckBox*>(box)->isChecked(); }

void SetChecked(QWidget* box, bool checked) { static_cast<QCheckBox*>(box)->setChecked(checked); }

double Day(const QWidget* picker) { return DayOf(static_cast<const QDateEdit*>(picker)->date()); }

void SetDay(QWidget* picker, double day) { static_cast<QDateEdit*>(picker)->setDate(DateOf(day)); }

void SetDayWithBox(const FieldControls& c, std::optional<double> day) {
  SetChecked(c.caption, day.has_value());
  static_cast<QDateEdit*>(c.control)->setDate(day ? DateOf(*day) : QDate::currentDate());
  c.control->setEnabled(day.has_value());
}

int Position(const QWidget* list) { return static_cast<const QComboBox*>(list)->currentIndex(); }

void SetPosition(QWidget* list, int position) { static_cast<QComboBox*>(list)->setCurrentIndex(position); }

QWidget* Make(FieldKind kind, QWidget* parent, const char* name, const char* caption, TClfDataSet* set, double ratio,
              const char* const* items) {
  switch (kind) {
    case FieldKind::kList: {
      auto* list = new QComboBox(parent);
      list->setObjectName(name);
      for (const char* const* item = items; item && *item; ++item) list->addItem(*item);
      return list;
    }
    case FieldKind::kSelector: return Selector(parent, name, set, ratio);
    case FieldKind::kDate: {
      auto* picker = new QDateEdit(parent);
      picker->setObjectName(name);
      picker->setCalendarPopup(true);
      picker->setDisplayFormat("dd.MM.yyyy");
      picker->setDate(QDate::currentDate());
      return picker;
    }
    case FieldKind::kCheck: {
      auto* box = new QCheckBox(caption, parent);
      box->setObjectName(name);
      return box;
    }
    case FieldKind::kNote: {
      auto* note = new QPlainTextEdit(parent);
      note->setObjectName(name);
      return note;
    }
    case FieldKind::kShown:
    case FieldKind::kLocked: {
      QLineEdit* edit = Edit(parent, name);
      edit->setReadOnly(true);
      return edit;
    }
    case FieldKind::kNumber:
    case FieldKind::kText: break;
  }
  return Edit(parent, name);
}

QWidget* MakeCaption(QWidget* parent, const char* caption, const char* boxName) {
  if (boxName) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(boxName);
    return box;
  }
  return caption ? new QLabel(caption, parent) : nullptr;
}

void Clear(FieldKind kind, const FieldControls& c) {
  switch (kind) {
    case FieldKind::kNumber:
    case FieldKind::kText:
    case FieldKind::kShown:
    case FieldKind::kLocked: static_cast<QLineEdit*>(c.control)->clear(); return;
    case FieldKind::kNote: static_cast<QPlainTextEdit*>(c.control)->clear(); return;
    case FieldKind::kSelector: Unchoose(c.control); return;
    case FieldKind::kCheck: SetChecked(c.control, false); return;
    case FieldKind::kList: SetPosition(c.control, -1); return;
    case FieldKind::kDate:
      if (c.caption && qobject_cast<QCheckBox*>(c.caption))
        SetDayWithBox(c, std::nullopt);
      else
        static_cast<QDateEdit*>(c.control)->setDate(QDate::currentDate());
      return;
  }
}

bool Holds(FieldKind kind, const FieldControls& c, bool touched) {
  switch (kind) {
    case FieldKind::kNumber:
    case FieldKind::kText:
    case FieldKind::kNote:
    case FieldKind::kShown:
    case FieldKind::kLocked: return !Text(c.control).isEmpty();
    case FieldKind::kSelector: return static_cast<const TClfSelector*>(c.control)->GetSelectedClfData() != nullptr;
    case FieldKind::kCheck: return static_cast<const QCheckBox*>(c.control)->checkState() != Qt::PartiallyChecked;
    case FieldKind::kList: return Position(c.control) >= 0;
    case FieldKind::kDate:
      if (const auto* box = qobject_cast<const QCheckBox*>(c.caption)) return box->checkState() != Qt::PartiallyChecked;
      return touched;
  }
  return false;
}

bool Enabled(FieldKind kind, const QWidget* control) {
  const auto* edit = qobject_cast<const QLineEdit*>(control);
  return control->isEnabledTo(control->parentWidget()) && (kind == FieldKind::kLocked || !(edit && edit->isReadOnly()));
}

QString State(FieldKind kind, const FieldControls& c) {
  switch (kind) {
    case FieldKind::kNumber:
    case FieldKind::kText:
    case FieldKind::kNote:
    case FieldKind::kShown:
    case FieldKind::kLocked: return Text(c.control);
    case FieldKind::kSelector: {
      const auto* s = static_cast<const TClfSelector*>(c.control);
      const TClfData* entry = s->GetSelectedClfData();
      return (entry ? QString::number(entry->ID) : QString()) + '|' + s->NumberBox()->text();
    }
    case FieldKind::kCheck: return QString::number(static_cast<const QCheckBox*>(c.control)->checkState());
    case FieldKind::kList: return QString::number(Position(c.control));
    case FieldKind::kDate: {
      const auto* box = qobject_cast<const QCheckBox*>(c.caption);
      return QString::number(Day(c.control)) + '|' + (box ? QString::number(box->checkState()) : QString());
    }
  }
  return {};
}

FieldControls Find(const QWidget* sheet, const char* objectName, const char* boxName) {
  FieldControls c;
  c.control = sheet->findChild<QWidget*>(objectName);
  if (!c.control) return c;
  if (boxName) {
    c.caption = sheet->findChild<QWidget*>(boxName);
    return c;
  }
  for (QLabel* label : sheet->findChildren<QLabel*>())
    if (label->buddy() == c.control) c.caption = label;
  return c;
}

}  // namespace field_controls

void AddFormRow(QFormLayout* form, const FieldControls& c) {
  // As a row given its caption's text: the label leads to the control.
  if (auto* label = qobject_cast<QLabel*>(c.caption)) label->setBuddy(c.control);
  if (c.caption)
    form->addRow(c.caption, c.control);
  else
    form->addRow(c.control);
}

}  // namespace sheets
