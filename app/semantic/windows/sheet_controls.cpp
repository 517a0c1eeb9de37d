// The sheets' common controls.
#include "app/semantic/windows/sheet_controls.h"

#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

#include "app/semantic/clf_data_set.h"
#include "formkit/clf_data_set.h"
#include "formkit/clf_selector.h"

namespace sheets {

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

TClfSelector* Selector(QWidget* parent, const char* name, TClfDataSet* set, double ratio) {
  auto* selector = new TClfSelector(parent);
  selector->setObjectName(name);
  selector->SetClfDataSet(set);
  selector->SetNumberTextRatio(ratio);
  return selector;
}

void Select(TClfSelector* selector, std::int32_t id) {
  if (id == 0) {
    selector->UnselectClf();
    return;
  }
  TClfData key;
  key.ID = id;
  selector->SelectClf(key);
}

// Mirrors Select: 0 stands for no choice in both directions, so a stored ID can go into the
// selector and come back unchanged.
std::int32_t SelectedId(const TClfSelector* selector) {
  const TClfData* entry = selector->GetSelectedClfData();
  return entry ? entry->ID : 0;
}

std::int32_t SelectedNumber(const TClfSelector* selector) {
  const TClfData* entry = selector->GetSelectedClfData();
  return entry ? entry->Number : 0;
}

void SelectNumber(TClfSelector* selector, std::int32_t number) {
  TClfData key;
  key.Number = number;
  // Cleared first, so that a number without an entry does not leave the previous choice standing.
  selector->UnselectClf();
  selector->SelectClf(key);
}

void FillFromClassifier(const semantic::TClfDataSet* classifier, TClfDataSet& set) {
  // Set before the null check, so a set left empty for want of a classifier has the same options
  // as a filled one.
  set.SetOptions(coUseNumber);
  if (!classifier) return;
  for (const semantic::TClfData& entry : classifier->entries)
    set.Add({entry.id, entry.number, QString::fromStdString(entry.code), QString::fromStdString(entry.prefix),
             QString::fromStdString(entry.name)});
}

// Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested. The
// cast is valid only after the type check.
bool IsEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Day 0 of the tables is 30.12.1899, the Julian day 2415019.
constexpr std::int64_t kJulianOfDayZero = 2415019;

// Rounds down, so a time of day is dropped: 1.75 gives day 1, 31.12.1899. Before day zero it still
// goes to the earlier day: -0.5 gives -1, 29.12.1899.
QDate DateOf(double day) { return QDate::fromJulianDay(static_cast<std::int64_t>(std::floor(day)) + kJulianOfDayZero); }

// The inverse of DateOf for whole days: 31.12.1899 gives 1.0.
double DayOf(const QDate& date) { return static_cast<double>(date.toJulianDay() - kJulianOfDayZero); }

}  // namespace sheets
