// The order group and its binding table.
#include "app/gui/semantic/regulation/order_group.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <string_view>

#include "app/core/semantic/regulation/regulation_columns.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "formkit/clf_selector.h"

namespace {

using D = TSDZapovedData;
using F = OrderField;

constexpr double kIssuerRatio = 0.3;
constexpr const char* kOrderGroup = "order";

// Both sheets bind the same four fields to the same columns; the object name of the date control
// is the only difference.
sheets::FieldTable<D, F> Table(const char* dateName) {
  using V = sheets::Values<D>;
  const auto column = [](std::string_view name) { return sheets::ColumnOf(semantic::regZapovedColumns(), name); };
  return {
      {F::kNomer, kOrderGroup, "NomerEdit", "Номер", V::Text(&D::docnum), column("DOCNUM")},
      {F::kKod, kOrderGroup, "KodEdit", "Код", V::Lenient(&D::doccod), column("DOCCOD")},
      {F::kIzdatel, kOrderGroup, "clfIzdatel", "Издател", V::ById(&D::izdatel, 0), column("IZDATEL"), kIssuerRatio},
      {F::kDate, kOrderGroup, dateName, "Дата", V::Day(&D::regdate), column("REGDATE")},
  };
}

}  // namespace

// Both tables are made on the first call and live until the program ends, so the returned
// reference stays valid. kPlace gets the table with "DocDateDTP", kContour the one with
// "RegDateDTP".
const sheets::FieldTable<D, F>& OrderFields(OrderSheet sheet) {
  static const sheets::FieldTable<D, F> contour = Table("RegDateDTP"), place = Table("DocDateDTP");
  return sheet == OrderSheet::kPlace ? place : contour;
}

// The controls are made first, since the layout and the tab order below ask for them by id. The
// fields stay modifiable only while the group is built; the finished group keeps them through a
// pointer to const.
OrderGroup OrderGroup::Make(QWidget* parent, const char* groupName, const QString& title, OrderSheet sheet,
                            TClfDataSet* issuers) {
  OrderGroup g;
  g.group = new QGroupBox(title, parent);
  g.group->setObjectName(groupName);
  auto fields = std::make_shared<Fields>(OrderFields(sheet));
  // The issuer is the only field here picked from a list, so the callback ignores which field
  // asks.
  fields->Make(kOrderGroup, g.group, [issuers](F) { return issuers; });
  fields->Attach(g.group);
  g.ToNomenButton = new QPushButton(">>", g.group);
  g.ToNomenButton->setObjectName("ToNomenButton");
  g.ToNomenButton->setToolTip("Редактиране на издатели");
  auto* layout = new QFormLayout(g.group);
  // The form's rows follow the table's order. Only the issuer is laid out by hand, because it
  // shares its row with the button.
  for (const sheets::FieldBinding<D, F>& b : fields->Bindings()) {
    if (b.id != F::kIzdatel) {
      sheets::AddFormRow(layout, {fields->Control(b.id), fields->Caption(b.id)});
      continue;
    }
    // The issuer with the button to the issuers' list beside it.
    auto* issuer = new QHBoxLayout;
    issuer->addWidget(fields->Control(F::kIzdatel), 1);
    issuer->addWidget(g.ToNomenButton);
    layout->addRow(fields->Caption(b.id), issuer);
  }
  // The button beside the issuer is reached before the date.
  QWidget::setTabOrder(g.ToNomenButton, fields->Control(F::kDate));
  g.fields = std::move(fields);
  return g;
}

// Clears the stored order before anything else, so a failed read cannot leave the previous order
// behind for Record to return.
void OrderGroup::Show(CSDRegulacia& regulacia, std::int32_t orderId) {
  stored.reset();
  if (orderId > 0) {
    try {
      TSDZapovedData order;
      regulacia.Zapovedi().GetZapoved(orderId, order);
      fields->Show(order);
      // Set only after the fields have taken the order, so an exception from either step leaves no
      // stored order and ends in the cleared group.
      stored = order;
      return;
    } catch (const std::exception&) {
      // An order that cannot be read shows as none.
    }
  }
  // Reached both for an ID of 0 or below and after a failed read.
  fields->Clear();
}

// With a stored order, eknm is not used: the order keeps its own, and only a new order takes the
// argument.
std::optional<TSDZapovedData> OrderGroup::Record(std::int32_t eknm) const {
  if (stored) {
    // Works on a copy, so stored remains as read and a second call starts from it again.
    TSDZapovedData order = *stored;
    fields->ReadChanged(order);
    return order;
  }
  // Spaces alone do not count as typed. The code is tested as text, so "abc" counts as an entry
  // although it is read as 0.
  const auto typed = [this](F field) { return !fields->ControlAs<QLineEdit>(field)->text().trimmed().isEmpty(); };
  const bool entered =
      typed(F::kNomer) || typed(F::kKod) || sheets::SelectedId(fields->ControlAs<TClfSelector>(F::kIzdatel)) != 0;
  if (!entered) return std::nullopt;
  TSDZapovedData order;
  order.eknm = eknm;
  fields->Read(order);
  return order;
}
