// The copying of a floor scheme into other floors.
#include "app/gui/semantic/floors/multi_copy_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/semantic/floors/check_list_buttons.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

// Offers the schemes of one building as targets for a copy of one source scheme. The first showing
// of the dialog runs FormShow, which queries the schemes, leaves the source out and stores each
// target's ID in its list item. btnDoCopyClick asks for consent, collects the checked IDs through
// CheckedTargets and passes them to CopyFloorGraph in a single call. The dialog is accepted only
// when that call reports success; after an error it stays open with the checks as they were.
TMultiCopyDlg::TMultiCopyDlg(QWidget* owner, std::int32_t sourceId, std::int32_t imotId, CSDCadaster& cadastre)
    : QDialog(owner), sourceId_(sourceId), imotId_(imotId), cadastre_(cadastre) {
  setObjectName("MultiCopyDlg");
  setWindowTitle("Копиране на схеми");
  lbCopyFrom = new QLabel(this);
  lbCopyFrom->setObjectName("lbCopyFrom");
  clbDest = new QListWidget(this);
  clbDest->setObjectName("clbDest");
  const CheckListButtons checks = MakeCheckListButtons(this, clbDest);
  btnAllCheck = checks.btnAllCheck, btnAllUncheck = checks.btnAllUncheck, btnAllInvert = checks.btnAllInvert;
  btnDoCopy = new QPushButton("Копирай", this);
  btnDoCopy->setObjectName("btnDoCopy");
  btnDoCopy->setDefault(true);
  Button2 = new QPushButton("Отказ", this);
  Button2->setObjectName("Button2");
  connect(btnDoCopy, &QPushButton::clicked, this, [this] { btnDoCopyClick(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  auto* checkRow = new QHBoxLayout;
  for (QPushButton* b : {btnAllCheck, btnAllUncheck, btnAllInvert}) checkRow->addWidget(b);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnDoCopy);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbCopyFrom);
  layout->addWidget(clbDest, 1);
  layout->addLayout(checkRow);
  layout->addLayout(buttons);
}

TMultiCopyDlg::~TMultiCopyDlg() = default;

void TMultiCopyDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window gets this event each time it is shown again. Filling the list just once keeps the
  // checks that the user has made.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TMultiCopyDlg::FormShow() {
  clbDest->clear();
  try {
    const std::string number = cadastre_.numberText(imotId_);
    const std::unique_ptr<db::Query> floors = cadastre_.Floors().QueryFloorsOfSgrada(imotId_);
    // Without a list there is nothing to copy into, so the dialog closes itself as cancelled.
    if (!floors) return reject();
    std::string source;
    for (bool more = floors->first(); more; more = floors->next()) {
      const std::int32_t id = static_cast<std::int32_t>(floors->fieldByName("ID").asInt());
      const QString name = QString::fromStdString(floors->fieldByName("Name").asString());
      // The source cannot be its own target. Its row only supplies the name for the label.
      if (id == sourceId_) {
        source = name.toStdString();
        continue;
      }
      FillCheckList(clbDest, {name}, false);
      // Relies on FillCheckList having appended the one name at the end; the ID goes onto that
      // last item, where CheckedTargets reads it.
      clbDest->item(clbDest->count() - 1)->setData(Qt::UserRole, id);
    }
    lbCopyFrom->setText(QString::fromStdString("Копиране от " + number + " " + source));
  } catch (const std::exception&) {
    reject();
  }
}

std::vector<std::int32_t> TMultiCopyDlg::CheckedTargets() const {
  std::vector<std::int32_t> targets;
  for (int i = 0; i < clbDest->count(); ++i)
    if (clbDest->item(i)->checkState() == Qt::Checked) targets.push_back(clbDest->item(i)->data(Qt::UserRole).toInt());
  return targets;
}

void TMultiCopyDlg::btnDoCopyClick() {
  if (MessageBoxes::Show("При копирането ще се изтрие всичко в етажната схема цел. Желаете ли да продължите ?",
                         "Копиране на етажна схема",
                         MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) != MessageBoxes::IDYES)
    return;
  const std::vector<std::int32_t> targets = CheckedTargets();
  // With nothing checked no copy is started, and the dialog stays open.
  if (targets.empty()) return;
  bool copied = false;
  try {
    copied = cadastre_.Floors().CopyFloorGraph(sourceId_, targets);
  } catch (const std::exception&) {
    // An exception and a false result end in the same error message.
    copied = false;
  }
  if (!copied) {
    MessageBoxes::Show("Грешка при копирането", windowTitle().toStdString(), MessageBoxes::MB_OK);
    return;
  }
  MessageBoxes::Show("Успешно копирани " + std::to_string(targets.size()) + " етажни схеми",
                     windowTitle().toStdString(), MessageBoxes::MB_OK);
  accept();
}
