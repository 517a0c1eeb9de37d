// The controls the restriction and easement sheets make alike: the property header with its go-to
// button, a date picker that also holds the zero date, and a group of document controls read into
// and filled from a document.
#pragma once

#include <QDate>

#include <cstdint>

#include "app/semantic/windows/cadastre/encumbrance_fields.h"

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

// A picker of whole dates in a drop-down, down to the zero date.
QDateEdit* DatePicker(QWidget* parent, const char* name);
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

// The object names of one group of document controls.
struct DocControlNames {
  const char *izdatel, *doctype, *docnum, *docdate, *doctom, *docdelo, *docreg, *docbook;
};
inline constexpr DocControlNames kRegDocNames = {"clfIzdatel", "clfDocType",  "edDocnum",   "DocDateDTP",
                                                 "DocTomEdit", "DocDeloEdit", "DocRegEdit", "DocBookEdit"};
inline constexpr DocControlNames kEndDocNames = {"clfEndIzdatel", "clfEnddoctype",  "edEndDocnum",   "EndDocDateDTP",
                                                 "EndDocTomEdit", "EndDocDeloEdit", "EndDocRegEdit", "EndDocBookEdit"};

struct DocControls {
  TClfSelector* izdatel = nullptr;
  TClfSelector* doctype = nullptr;
  QLineEdit* docnum = nullptr;
  QDateEdit* docdate = nullptr;
  QLineEdit *doctom = nullptr, *docdelo = nullptr, *docreg = nullptr, *docbook = nullptr;

  DocFields Fields() const;
  void Show(const TSDDocData& doc) const;
  // Nothing selected, every edit empty, the date given.
  void Clear(double day) const;
};
// The controls laid out in `group`; issuers by ID, document types by number.
DocControls MakeDocControls(QGroupBox* group, const DocControlNames& names, TClfDataSet* issuers,
                            TClfDataSet* doctypes);

// The number of the selector's entry; 0 for none.
std::int32_t SelectedNumber(const TClfSelector* selector);
// Selects the entry of the number; 0 selects none.
void SelectNumber(TClfSelector* selector, std::int32_t number);

}  // namespace encumbrance
