// The controls the restriction and easement sheets make alike: the property header with its go-to
// button, a date picker that also holds the zero date, and a group of document controls made from
// the document's table.
#pragma once

#include <QDate>

#include <cstdint>
#include <vector>

#include "app/gui/semantic/cadastre/doc_sheet_fields.h"
#include "app/gui/semantic/cadastre/encumbrance_fields.h"

class CSDCadaster;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;
class TClfDataSet;
class TClfSelector;

namespace encumbrance {

// Day numbers and the pickers' dates.
QDate DateOfDay(double day);
double DayOfDate(const QDate& date);
double Today();

// A picker that goes down to the zero date, which the group modes use for "not set".
void AllowZeroDate(QDateEdit* picker);
void SetDay(QDateEdit* picker, double day);
double Day(const QDateEdit* picker);

// "Имот" (or the caption given) with the number, the address and ">>".
struct ImotHeader {
  QGroupBox* group = nullptr;
  QLineEdit* edImotNomer = nullptr;
  QLineEdit* edImotAddr = nullptr;
  QPushButton* ToImotPageBtn = nullptr;
};
ImotHeader MakeImotHeader(QWidget* parent, const QString& caption);
// The property's number and address; a failed read passes on.
void ShowImotHeader(const ImotHeader& header, CSDCadaster& cadaster, std::int32_t imotId);
void ClearImotHeader(const ImotHeader& header);

// A group of document controls made from the document's table; the members name its controls.
struct DocControls {
  explicit DocControls(const sheets::FieldTable<TSDDocData, DocField>& table) : fields(table) {}

  sheets::SheetFields<TSDDocData, DocField> fields;  // each control reached by its row

  // The document the controls give, switched off or not; what the sheet does not show (EKATTE,
  // code, registration date, comment) is kept from `stored` (a new document: all empty).
  TSDDocData Read(const TSDDocData& stored = {}) const;
  // The fields a group edit writes: a choice, a text typed, a date other than the zero date.
  std::vector<DocField> SetFields() const;
  void Show(const TSDDocData& doc) const;
  // Nothing selected, every edit empty, the date given.
  void Clear(double day) const;
};
// The controls laid out in `group`; issuers by ID, document types by number.
void MakeDocControls(DocControls& controls, QGroupBox* group, TClfDataSet* issuers, TClfDataSet* doctypes);

// The number of the selector's entry; 0 for none.
std::int32_t SelectedNumber(const TClfSelector* selector);
// Selects the entry of the number; 0 selects none.
void SelectNumber(TClfSelector* selector, std::int32_t number);

}  // namespace encumbrance
