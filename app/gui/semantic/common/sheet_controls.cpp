// The sheets' common controls.
#include "app/gui/semantic/common/sheet_controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <cmath>

#include "app/core/semantic/common/clf_data_set.h"
#include "formkit/clf_data_set.h"
#include "formkit/clf_selector.h"
#include "platform/db/query.h"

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
  selector->UnselectClf();
  selector->SelectClf(key);
}

void FillFromClassifier(const semantic::TClfDataSet* classifier, TClfDataSet& set) {
  set.SetOptions(coUseNumber);
  if (!classifier) return;
  for (const semantic::TClfData& entry : classifier->entries)
    set.Add({entry.id, entry.number, QString::fromStdString(entry.code), QString::fromStdString(entry.prefix),
             QString::fromStdString(entry.name)});
}

bool IsEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

std::optional<std::int32_t> ChosenId(const TClfSelector* selector) {
  const TClfData* entry = selector->GetSelectedClfData();
  return entry ? std::optional<std::int32_t>(entry->ID) : std::nullopt;
}

std::optional<std::int32_t> ChosenNumber(const TClfSelector* selector) {
  const TClfData* entry = selector->GetSelectedClfData();
  return entry ? std::optional<std::int32_t>(entry->Number) : std::nullopt;
}

std::optional<bool> BoxState(const QCheckBox* box) {
  if (box->checkState() == Qt::PartiallyChecked) return std::nullopt;
  return box->isChecked();
}

// Day 0 of the tables is 30.12.1899, the Julian day 2415019.
constexpr std::int64_t kJulianOfDayZero = 2415019;

QDate DateOf(double day) { return QDate::fromJulianDay(static_cast<std::int64_t>(std::floor(day)) + kJulianOfDayZero); }

double DayOf(const QDate& date) { return static_cast<double>(date.toJulianDay() - kJulianOfDayZero); }

QMenu* ResultsMenu(QAbstractItemView* grid, QWidget* parent, std::initializer_list<QAction*> rowActions,
                   QAction* refresh, const std::function<void()>& update) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("mnuImoti");
  menu->addActions(QList<QAction*>(rowActions));
  menu->setDefaultAction(*rowActions.begin());
  menu->addSeparator();
  menu->addAction(refresh);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                   [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
  QObject::connect(menu, &QMenu::aboutToShow, menu, update);
  return menu;
}

std::int32_t RowValue(db::Query* rows, const char* column) {
  if (!rows || rows->isEmpty()) return 0;
  return static_cast<std::int32_t>(rows->fieldByName(column).asInt());
}

bool Reopen(db::Query& rows, const std::function<void(const std::exception&)>& failed) {
  try {
    rows.close();
    rows.open();
    return true;
  } catch (const std::exception& e) {
    if (failed) failed(e);
    rows.close();
    return false;
  }
}

}  // namespace sheets
