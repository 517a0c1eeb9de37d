// The order group of the contour sheet and of the place editor: the order's number, code, issuer
// (picked by its row ID from the regulation window's issuers) and date, bound by one table, shown
// from the order's row and read back as the order the orders' table writes.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/core/semantic/regulation/regulation_records.h"
#include "app/gui/semantic/common/sheet_fields.h"

class CSDRegulacia;
class QGroupBox;
class QPushButton;
class QWidget;
class TClfDataSet;

enum class OrderField { kNone, kNomer, kKod, kIzdatel, kDate };

// The sheet the group stands in, which names the group's date.
enum class OrderSheet { kContour, kPlace };

const sheets::FieldTable<TSDZapovedData, OrderField>& OrderFields(OrderSheet sheet);

struct OrderGroup {
  using Fields = sheets::SheetFields<TSDZapovedData, OrderField>;

  QGroupBox* group = nullptr;
  QPushButton* ToNomenButton = nullptr;
  std::shared_ptr<const Fields> fields;  // the order's controls, each reached by its row
  std::optional<TSDZapovedData> stored;  // the order the last Show read, none for no order

  // `issuers` may be null (no list to pick from).
  static OrderGroup Make(QWidget* parent, const char* groupName, const QString& title, OrderSheet sheet,
                         TClfDataSet* issuers);
  // The order's fields; an order that cannot be read (none, ID 0) shows as none with today's date.
  void Show(CSDRegulacia& regulacia, std::int32_t orderId);
  // The order as the group holds it, the code 0 when it is no number: the stored order with the
  // fields the user changed, or a new one. None while there is no order and the user entered none
  // (no number, code or issuer: the date alone, today's as shown, is no order).
  std::optional<TSDZapovedData> Record(std::int32_t eknm) const;
};
