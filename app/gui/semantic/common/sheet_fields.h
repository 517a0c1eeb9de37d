// The fields of a record sheet as data. A sheet's table gives each field its ID, its control's
// object name, its caption, its kind, how the record's member is shown in the control and read
// back, and the register column that stores it (an entry of the register's column table).
// SheetFields makes the controls of a table in their groups, shows a record, clears, reads back to
// the first refused field and finds the control of a field; what a sheet keeps of its own is which
// fields a kind of record enables, its dictionaries and its save.
#pragma once

#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/core/semantic/common/register_columns.h"
#include "utils/state_val.h"

class QFormLayout;
class QWidget;
class TClfDataSet;

namespace sheets {

// A note is a text of several lines; a shown field is an edit the user cannot change, never read; a
// list offers fixed items, chosen by their place in it; a locked field is an edit the user cannot
// change whose text the save still reads, and refuses as a number would be.
enum class FieldKind { kNumber, kText, kNote, kDate, kSelector, kCheck, kShown, kList, kLocked };

// A decimal integer with an optional sign, blanks around it allowed.
std::optional<std::int32_t> SheetInteger(const QString& text);
// A finite decimal number.
std::optional<double> SheetReal(const QString& text);
// A year as 1 January of it: empty text is no date (0); none for a text that is no year of the
// calendar (1 to 9999).
std::optional<double> YearToDate(const QString& text);
// The year of the date, empty for no date.
QString DateToYear(double date);

// A field's control and its caption (a label, or the check box that says whether a date is set).
struct FieldControls {
  QWidget* control = nullptr;
  QWidget* caption = nullptr;
};

// The widget side of the kinds, for the values below.
namespace field_controls {
// The text of an edit or of a note.
QString Text(const QWidget* edit);
void SetText(QWidget* edit, const QString& text);
std::optional<std::int32_t> Chosen(const QWidget* selector, bool byId);
void Choose(QWidget* selector, std::int32_t key, bool byId);
void Unchoose(QWidget* selector);
bool Checked(const QWidget* box);
void SetChecked(QWidget* box, bool checked);
double Day(const QWidget* picker);
void SetDay(QWidget* picker, double day);
// The picker of a date with its box: the box checked and the picker enabled while a date is set.
void SetDayWithBox(const FieldControls& c, std::optional<double> day);
// The place of the item chosen in a list, -1 for none.
int Position(const QWidget* list);
void SetPosition(QWidget* list, int position);
QWidget* Make(FieldKind kind, QWidget* parent, const char* name, const char* caption, TClfDataSet* set, double ratio,
              const char* const* items);
QWidget* MakeCaption(QWidget* parent, const char* caption, const char* boxName);
void Clear(FieldKind kind, const FieldControls& c);
// Whether the control holds a value a group edit writes: a text, a choice, a box checked or clear;
// a picker only when `touched`.
bool Holds(FieldKind kind, const FieldControls& c, bool touched);
// Whether the field is in use for reading: the control is enabled and, unless the field is locked
// by its kind, an edit's text is not locked; a group hidden or disabled around it does not count.
bool Enabled(FieldKind kind, const QWidget* control);
// What the control shows, to tell a field the user changed from one left as the sheet showed it.
QString State(FieldKind kind, const FieldControls& c);
// The control of that object name under `sheet` with its caption: the box of that name, or the
// label that leads to the control; a null control when the sheet has none of the name.
FieldControls Find(const QWidget* sheet, const char* objectName, const char* boxName);
}  // namespace field_controls

// A row of a sheet's table whose control the sheet lacks: a fault of the sheet, not of the user's
// data, thrown as the sheet is built.
class UnboundField : public std::logic_error {
public:
  explicit UnboundField(const std::string& objectName)
      : std::logic_error("Листът няма поле " + objectName + " за ред от таблицата на полетата си.") {}
};

// How a field passes between its record's member and its control. `read` gives false for a
// control that holds no value of the field; a field without `read` is only shown.
template <class Record>
struct FieldValue {
  FieldKind kind;
  std::function<void(const FieldControls&, const Record&)> show;
  std::function<bool(const FieldControls&, Record&)> read;
  std::function<bool(const Record&, const Record&)> same;  // the member alike in both records
  std::function<void(const Record&, Record&)> copy;        // the member from one record into another
};

// Where a selector without a choice leaves its member.
enum class NoChoice { kZero, kKept };

// The values of the kinds, for a record of type Record whose member belongs to Record or a base.
template <class Record>
struct Values {
  template <class Owner, class T>
  static std::function<bool(const Record&, const Record&)> Same(T Owner::*m) {
    return [m](const Record& a, const Record& b) { return a.*m == b.*m; };
  }
  template <class Owner, class T>
  static std::function<void(const Record&, Record&)> Copy(T Owner::*m) {
    return [m](const Record& from, Record& to) { to.*m = from.*m; };
  }

  // An integer; `blankZero` shows 0 as an empty edit. Anything but an integer is refused.
  template <class Owner, class T>
  static FieldValue<Record> Integer(T Owner::*m, bool blankZero = false) {
    return {FieldKind::kNumber,
            [m, blankZero](const FieldControls& c, const Record& r) {
              field_controls::SetText(c.control, blankZero && r.*m == 0 ? QString() : QString::number(r.*m));
            },
            [m](const FieldControls& c, Record& r) {
              const std::optional<std::int32_t> v = SheetInteger(field_controls::Text(c.control));
              if (v) r.*m = static_cast<T>(*v);
              return v.has_value();
            },
            Same(m), Copy(m)};
  }

  // An integer, 0 for a text that is no integer.
  template <class Owner, class T>
  static FieldValue<Record> Lenient(T Owner::*m) {
    return {FieldKind::kNumber,
            [m](const FieldControls& c, const Record& r) { field_controls::SetText(c.control, QString::number(r.*m)); },
            [m](const FieldControls& c, Record& r) {
              r.*m = static_cast<T>(SheetInteger(field_controls::Text(c.control)).value_or(0));
              return true;
            },
            Same(m), Copy(m)};
  }

  // Shown only: the register keeps it apart from the sheet.
  template <class Owner, class T>
  static FieldValue<Record> Shown(T Owner::*m) {
    return {FieldKind::kNumber,
            [m](const FieldControls& c, const Record& r) { field_controls::SetText(c.control, QString::number(r.*m)); },
            nullptr, Same(m), Copy(m)};
  }

  // The value shown in an edit the user cannot change.
  static FieldValue<Record> ReadOnly(FieldValue<Record> value) {
    value.kind = FieldKind::kShown;
    value.read = nullptr;
    return value;
  }
  // The value in an edit the user cannot change, read back as the value reads it.
  static FieldValue<Record> Locked(FieldValue<Record> value) {
    value.kind = FieldKind::kLocked;
    return value;
  }
  // The value shown in an edit the user may type over, which the sheet does not read.
  static FieldValue<Record> Unread(FieldValue<Record> value) {
    value.read = nullptr;
    return value;
  }

  // An optional integer, empty for an empty edit; a text that is no integer is refused, or with
  // `unknownWhenNoNumber` taken as not known.
  template <class Owner>
  static FieldValue<Record> MaybeInteger(PartVals::StateVal<std::int32_t> Owner::*m, bool unknownWhenNoNumber) {
    return {FieldKind::kNumber,
            [m](const FieldControls& c, const Record& r) {
              field_controls::SetText(c.control, (r.*m).IsEmpty() ? QString() : QString::number((r.*m).Value()));
            },
            [m, unknownWhenNoNumber](const FieldControls& c, Record& r) {
              const QString text = field_controls::Text(c.control);
              const std::optional<std::int32_t> v = SheetInteger(text);
              if (!text.isEmpty() && v)
                (r.*m).Set(*v);
              else if (text.isEmpty() || unknownWhenNoNumber)
                (r.*m).Clear();
              else
                return false;
              return true;
            },
            Same(m), Copy(m)};
  }

  // A finite decimal number, shown with all its digits.
  template <class Owner>
  static FieldValue<Record> Real(double Owner::*m) {
    return {FieldKind::kNumber,
            [m](const FieldControls& c, const Record& r) {
              field_controls::SetText(c.control, QString::number(r.*m, 'g', 15));
            },
            [m](const FieldControls& c, Record& r) {
              const std::optional<double> v = SheetReal(field_controls::Text(c.control));
              if (v) r.*m = *v;
              return v.has_value();
            },
            Same(m), Copy(m)};
  }

  // A date held as the year alone.
  template <class Owner>
  static FieldValue<Record> Year(double Owner::*m) {
    return {FieldKind::kNumber,
            [m](const FieldControls& c, const Record& r) { field_controls::SetText(c.control, DateToYear(r.*m)); },
            [m](const FieldControls& c, Record& r) {
              const std::optional<double> v = YearToDate(field_controls::Text(c.control));
              if (v) r.*m = *v;
              return v.has_value();
            },
            Same(m), Copy(m)};
  }

  template <class Owner>
  static FieldValue<Record> Text(std::string Owner::*m) {
    return {FieldKind::kText,
            [m](const FieldControls& c, const Record& r) {
              field_controls::SetText(c.control, QString::fromStdString(r.*m));
            },
            [m](const FieldControls& c, Record& r) {
              r.*m = field_controls::Text(c.control).toStdString();
              return true;
            },
            Same(m), Copy(m)};
  }

  // A selector over a classifier, matched by the entry's number.
  template <class Owner>
  static FieldValue<Record> ByNumber(std::int32_t Owner::*m, NoChoice none) {
    return {FieldKind::kSelector,
            [m](const FieldControls& c, const Record& r) { field_controls::Choose(c.control, r.*m, false); },
            [m, none](const FieldControls& c, Record& r) {
              const std::optional<std::int32_t> v = field_controls::Chosen(c.control, false);
              if (v || none == NoChoice::kZero) r.*m = v.value_or(0);
              return true;
            },
            Same(m), Copy(m)};
  }

  // An optional entry of a classifier, matched by its number: none chosen is empty, or with
  // `noneIsZero` the number 0.
  template <class Owner>
  static FieldValue<Record> MaybeByNumber(PartVals::StateVal<std::int32_t> Owner::*m, bool noneIsZero = false) {
    return {FieldKind::kSelector,
            [m](const FieldControls& c, const Record& r) {
              if ((r.*m).IsEmpty())
                field_controls::Unchoose(c.control);
              else
                field_controls::Choose(c.control, (r.*m).Value(), false);
            },
            [m, noneIsZero](const FieldControls& c, Record& r) {
              if (const std::optional<std::int32_t> v = field_controls::Chosen(c.control, false))
                (r.*m).Set(*v);
              else if (noneIsZero)
                (r.*m).Set(0);
              else
                (r.*m).Clear();
              return true;
            },
            Same(m), Copy(m)};
  }

  // A selector over a dictionary, matched by the entry's row ID; `noEntry` is the member's none.
  template <class Owner>
  static FieldValue<Record> ById(std::int32_t Owner::*m, std::int32_t noEntry) {
    return {FieldKind::kSelector,
            [m, noEntry](const FieldControls& c, const Record& r) {
              field_controls::Choose(c.control, r.*m == noEntry ? 0 : r.*m, true);
            },
            [m, noEntry](const FieldControls& c, Record& r) {
              r.*m = field_controls::Chosen(c.control, true).value_or(noEntry);
              return true;
            },
            Same(m), Copy(m)};
  }

  // A box for a flag that may be unstated; the sheet writes what the box shows.
  template <class Owner>
  static FieldValue<Record> Check(PartVals::StateVal<bool> Owner::*m) {
    return {FieldKind::kCheck,
            [m](const FieldControls& c, const Record& r) {
              field_controls::SetChecked(c.control, !(r.*m).IsEmpty() && (r.*m).Value());
            },
            [m](const FieldControls& c, Record& r) {
              (r.*m).Set(field_controls::Checked(c.control));
              return true;
            },
            Same(m), Copy(m)};
  }

  template <class Owner>
  static FieldValue<Record> Check(bool Owner::*m) {
    return {FieldKind::kCheck,
            [m](const FieldControls& c, const Record& r) { field_controls::SetChecked(c.control, r.*m); },
            [m](const FieldControls& c, Record& r) {
              r.*m = field_controls::Checked(c.control);
              return true;
            },
            Same(m), Copy(m)};
  }

  // An optional place in a list: none chosen is empty.
  template <class Owner>
  static FieldValue<Record> Position(PartVals::StateVal<std::int32_t> Owner::*m) {
    return {FieldKind::kList,
            [m](const FieldControls& c, const Record& r) {
              field_controls::SetPosition(c.control, (r.*m).IsEmpty() ? -1 : (r.*m).Value());
            },
            [m](const FieldControls& c, Record& r) {
              const int position = field_controls::Position(c.control);
              if (position < 0)
                (r.*m).Clear();
              else
                (r.*m).Set(position);
              return true;
            },
            Same(m), Copy(m)};
  }

  // A text of several lines.
  template <class Owner>
  static FieldValue<Record> Note(std::string Owner::*m) {
    FieldValue<Record> value = Text(m);
    value.kind = FieldKind::kNote;
    return value;
  }

  // A day number in a date picker.
  template <class Owner>
  static FieldValue<Record> Day(double Owner::*m) {
    return {FieldKind::kDate, [m](const FieldControls& c, const Record& r) { field_controls::SetDay(c.control, r.*m); },
            [m](const FieldControls& c, Record& r) {
              r.*m = field_controls::Day(c.control);
              return true;
            },
            Same(m), Copy(m)};
  }

  // An optional day in a picker that always holds one: an empty member leaves the picker as it is,
  // and the sheet writes what the picker shows.
  template <class Owner>
  static FieldValue<Record> SetDay(PartVals::StateVal<double> Owner::*m) {
    return {FieldKind::kDate,
            [m](const FieldControls& c, const Record& r) {
              if (!(r.*m).IsEmpty()) field_controls::SetDay(c.control, (r.*m).Value());
            },
            [m](const FieldControls& c, Record& r) {
              (r.*m).Set(field_controls::Day(c.control));
              return true;
            },
            Same(m), Copy(m)};
  }

  // An optional day whose caption is a check box: checked, the picker's day; clear, none.
  template <class Owner>
  static FieldValue<Record> DayWithBox(PartVals::StateVal<double> Owner::*m) {
    return {FieldKind::kDate,
            [m](const FieldControls& c, const Record& r) {
              field_controls::SetDayWithBox(c, (r.*m).IsEmpty() ? std::nullopt : std::optional((r.*m).Value()));
            },
            [m](const FieldControls& c, Record& r) {
              if (field_controls::Checked(c.caption))
                (r.*m).Set(field_controls::Day(c.control));
              else
                (r.*m).Clear();
              return true;
            },
            Same(m), Copy(m)};
  }
};

// The register column of a field: the entry of the register's column table of that name. A name
// the table lacks is a fault of the sheet's table, thrown as its table is first built.
template <class Owner>
const void* ColumnOf(const semantic::Columns<Owner>& table, std::string_view name) {
  for (const semantic::Column<Owner>& c : table)
    if (c.name == name) return &c;
  throw std::logic_error("no register column " + std::string(name));
}

template <class Record, class Id>
struct FieldBinding {
  Id id;
  const char* group;       // the object name of the group the control stands in
  const char* objectName;  // the control's
  const char* caption;     // null: none of its own (a check box says it itself)
  FieldValue<Record> value;
  const void* column;                  // the entry of a register's column table that stores the field
  double ratio = 0;                    // a selector's share of its number part
  const char* boxName = nullptr;       // a date whose caption is a check box, checked while it is set
  const char* const* items = nullptr;  // a list's, up to a null
};

template <class Record, class Id>
using FieldTable = std::vector<FieldBinding<Record, Id>>;

// Another table's bindings under the IDs of a sheet of its own, its controls in `group`.
template <class Record, class Id, class From, class IdOf>
FieldTable<Record, Id> Retagged(const FieldTable<Record, From>& from, const char* group, const IdOf& idOf) {
  FieldTable<Record, Id> table;
  for (const FieldBinding<Record, From>& b : from)
    table.push_back({idOf(b.id), group, b.objectName, b.caption, b.value, b.column, b.ratio, b.boxName, b.items});
  return table;
}

// The laying out of a group's fields as the rows of a form, caption and control.
void AddFormRow(QFormLayout* form, const FieldControls& c);

// The fields of `set` from `values` into the record, the others left as they are.
template <class Record, class Id>
void ApplyFields(const FieldTable<Record, Id>& table, const Record& values, const std::vector<Id>& set,
                 Record& record) {
  for (const FieldBinding<Record, Id>& b : table)
    for (const Id id : set)
      if (id == b.id) b.value.copy(values, record);
}

template <class Record, class Id>
class SheetFields {
public:
  using Binding = FieldBinding<Record, Id>;
  // The dictionary of a selector, null for none.
  using Sets = std::function<TClfDataSet*(Id)>;

  explicit SheetFields(const FieldTable<Record, Id>& table) : table_(table) {}

  // Makes the controls of the fields of `group`, in the table's order, as children of `parent`.
  void Make(const char* group, QWidget* parent, const Sets& sets = {}) {
    for (const Binding& b : table_) {
      if (std::string_view(b.group) != group) continue;
      FieldControls c;
      c.caption =
          field_controls::MakeCaption(parent, b.value.kind == FieldKind::kCheck ? nullptr : b.caption, b.boxName);
      c.control =
          field_controls::Make(b.value.kind, parent, b.objectName, b.caption,
                               sets && b.value.kind == FieldKind::kSelector ? sets(b.id) : nullptr, b.ratio, b.items);
      made_.push_back({&b, c});
    }
  }

  // The rows Make did not make reach their controls under `sheet` by object name, each looked up
  // once as the sheet is built (the sheet's layout or a designer's form made them). A row the sheet
  // has no control for throws UnboundField: every row of the table is bound once this returns.
  void Attach(const QWidget* sheet) {
    for (const Binding& b : table_) {
      if (Has(b.id)) continue;
      const FieldControls c = field_controls::Find(sheet, b.objectName, b.boxName);
      if (!c.control) throw UnboundField(b.objectName);
      made_.push_back({&b, c});
    }
  }

  const FieldTable<Record, Id>& Bindings() const { return table_; }
  // Null for a field of another table or not made yet.
  QWidget* Control(Id id) const { return Find(id).control; }
  QWidget* Caption(Id id) const { return Find(id).caption; }
  template <class W>
  W* ControlAs(Id id) const {
    return static_cast<W*>(Control(id));
  }
  bool Has(Id id) const { return Control(id) != nullptr; }

  void Show(const Record& record) const {
    for (const Made& m : made_) m.binding->value.show(m.controls, record);
    shown_.clear();
    for (const Made& m : made_) shown_.push_back(field_controls::State(m.binding->value.kind, m.controls));
  }
  void Clear() const {
    for (const Made& m : made_) field_controls::Clear(m.binding->value.kind, m.controls);
    shown_.clear();
  }
  // Reads the controls the user can change into the record in the table's order; the first refused field
  // ends it, the record keeping what was read before it.
  std::optional<Id> Read(Record& record) const {
    for (const Made& m : made_) {
      // A date with its box is read by the box, whose clearing disables the picker.
      const QWidget* own = m.binding->boxName ? m.controls.caption : m.controls.control;
      if (!m.binding->value.read || !field_controls::Enabled(m.binding->value.kind, own)) continue;
      if (!m.binding->value.read(m.controls, record)) return m.binding->id;
    }
    return std::nullopt;
  }
  // As Read, into the record the last Show showed, passing by the fields whose controls still show
  // what it put there: a value the controls cannot hold (a code the classifier does not list, a
  // date shown as its year, a number's last digits) stays as stored.
  std::optional<Id> ReadChanged(Record& record) const {
    for (std::size_t i = 0; i < made_.size(); ++i) {
      const Made& m = made_[i];
      const QWidget* own = m.binding->boxName ? m.controls.caption : m.controls.control;
      if (!m.binding->value.read || !field_controls::Enabled(m.binding->value.kind, own)) continue;
      if (i < shown_.size() && shown_[i] == field_controls::State(m.binding->value.kind, m.controls)) continue;
      if (!m.binding->value.read(m.controls, record)) return m.binding->id;
    }
    return std::nullopt;
  }
  // What the user set for a group edit, read into `values` and listed in `set`: a field left as the
  // edit started it (an empty edit, no choice, an undetermined box, a picker `touched` does not
  // name) is passed by. The first refused field ends it.
  std::optional<Id> ReadSet(Record& values, std::vector<Id>& set, const std::function<bool(Id)>& touched) const {
    for (const Made& m : made_) {
      const Binding& b = *m.binding;
      const QWidget* own = b.boxName ? m.controls.caption : m.controls.control;
      if (!b.value.read || !field_controls::Enabled(m.binding->value.kind, own) ||
          !field_controls::Holds(b.value.kind, m.controls, touched && touched(b.id)))
        continue;
      if (!b.value.read(m.controls, values)) return b.id;
      set.push_back(b.id);
    }
    return std::nullopt;
  }
  // Whether the user gave a field a value, as ReadSet tells it: a date alone, as the sheet shows it
  // at first, is none.
  bool Entered() const {
    Record values;
    std::vector<Id> set;
    ReadSet(values, set, {});
    return !set.empty();
  }
  // Every field, enabled or not; none is refused.
  void ReadAll(Record& record) const {
    for (const Made& m : made_)
      if (m.binding->value.read) m.binding->value.read(m.controls, record);
  }
  // The one field alone, enabled or not.
  bool ReadField(Id id, Record& record) const {
    for (const Made& m : made_)
      if (m.binding->id == id) return !m.binding->value.read || m.binding->value.read(m.controls, record);
    return true;
  }
  // The rows of a form for the fields of `group`, in the table's order.
  void AddRows(QFormLayout* form, const char* group) const {
    for (const Made& m : made_)
      if (std::string_view(m.binding->group) == group) AddFormRow(form, m.controls);
  }

private:
  struct Made {
    const Binding* binding;
    FieldControls controls;
  };
  FieldControls Find(Id id) const {
    for (const Made& m : made_)
      if (m.binding->id == id) return m.controls;
    return {};
  }

  const FieldTable<Record, Id>& table_;
  std::vector<Made> made_;
  mutable std::vector<QString> shown_;  // each control's state as the last Show left it
};

}  // namespace sheets
