// The order group.
#include "app/semantic/windows/regulation/order_group.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/semantic/regulation/regulation_records.h"
#include "app/semantic/regulation/sd_regulacia.h"
#include "app/semantic/windows/common/record_boxes.h"
#include "app/semantic/windows/common/sheet_controls.h"
#include "formkit/clf_selector.h"

namespace {

constexpr double kIssuerRatio = 0.3;

}  // namespace

// Qt parentage owns the widgets: the group belongs to `parent`, the controls to the group. The
// returned structure holds pointers to them, so a copy refers to the same controls. `issuers` may
// be null, as when the contour sheet has no regulation window.
OrderGroup OrderGroup::Make(QWidget* parent, const char* groupName, const QString& title, const char* dateName,
                            TClfDataSet* issuers) {
  OrderGroup g;
  g.group = new QGroupBox(title, parent);
  g.group->setObjectName(groupName);
  g.NomerEdit = sheets::Edit(g.group, "NomerEdit");
  g.KodEdit = sheets::Edit(g.group, "KodEdit");
  g.clfIzdatel = sheets::Selector(g.group, "clfIzdatel", issuers, kIssuerRatio);
  g.ToNomenButton = new QPushButton(">>", g.group);
  g.ToNomenButton->setObjectName("ToNomenButton");
  g.ToNomenButton->setToolTip("Редактиране на издатели");
  g.date = new QDateEdit(g.group);
  g.date->setObjectName(dateName);
  g.date->setCalendarPopup(true);
  g.date->setDisplayFormat("dd.MM.yyyy");
  auto* issuer = new QHBoxLayout;
  issuer->addWidget(g.clfIzdatel, 1);
  issuer->addWidget(g.ToNomenButton);
  auto* layout = new QFormLayout(g.group);
  layout->addRow("Номер", g.NomerEdit);
  layout->addRow("Код", g.KodEdit);
  layout->addRow("Издател", issuer);
  layout->addRow("Дата", g.date);
  return g;
}

// An ID of 0 or less is not looked up. The record is read completely before a box is touched, so
// the boxes show either the whole order or the blank state, not a mixture.
void OrderGroup::Show(CSDRegulacia& regulacia, std::int32_t orderId) const {
  TSDZapovedData order;
  bool read = false;
  if (orderId > 0) {
    try {
      regulacia.Zapovedi().GetZapoved(orderId, order);
      read = true;
    } catch (const std::exception&) {
      // An order that cannot be read shows as none.
    }
  }
  if (read) {
    NomerEdit->setText(QString::fromStdString(order.docnum));
    KodEdit->setText(QString::number(order.doccod));
    sheets::Select(clfIzdatel, order.izdatel);
    date->setDate(boxes::DateOfDay(order.regdate));
  } else {
    NomerEdit->clear();
    KodEdit->clear();
    clfIzdatel->UnselectClf();
    // The date box is not blanked but set to today, and Record() reads it back: an order saved
    // without touching the date gets today's.
    date->setDate(QDate::currentDate());
  }
}

// Collects the boxes without the order's ID, which Save() takes separately. No box can refuse
// here, unlike the contour's own number parts, which the sheet reads with boxes::Strict.
TSDZapovedData OrderGroup::Record(std::int32_t eknm) const {
  TSDZapovedData order;
  order.eknm = eknm;
  order.doccod = boxes::Lenient(KodEdit);
  order.docnum = NomerEdit->text().toStdString();
  order.regdate = boxes::DayNumber(date->date());
  order.izdatel = sheets::SelectedId(clfIzdatel);
  return order;
}

// Returns the ID the owner must store: with orderId 0 it is the one AddZapoved gives, with orderId
// 12 order 12 is rewritten and 12 comes back. It opens no transaction itself; the contour sheet
// calls it inside one.
std::int32_t OrderGroup::Save(CSDRegulacia& regulacia, std::int32_t orderId, const TSDZapovedData& order) {
  if (orderId == 0) return regulacia.Zapovedi().AddZapoved(order);
  regulacia.Zapovedi().EditZapoved(orderId, order);
  return orderId;
}
