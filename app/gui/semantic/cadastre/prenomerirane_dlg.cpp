// The renumbering of a cadastral district.
#include "app/gui/semantic/cadastre/prenomerirane_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "utils/message_box.h"

namespace {

// A district number: a whole number that fits the column, else none.
std::optional<std::uint32_t> DistrictOf(const QLineEdit& edit) {
  bool ok = false;
  const uint value = edit.text().trimmed().toUInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

TPrenomeriraneDlg::TPrenomeriraneDlg(QWidget* owner, CMapDocument& document, std::function<void()> renumbered)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), renumbered_(std::move(renumbered)) {
  const ServedCadastre served = CadastreOfDocument(document);
  if (!served.direct) throw ESemanticData("Невалиден обект за семантични данни.");
  cadaster_ = served.cadaster;
  setObjectName("PrenomeriraneDlg");
  setWindowTitle("Преномериране");

  auto* frame = new QGroupBox("Кадастрален район:", this);
  auto* fields = new QFormLayout(frame);
  edOldRaion = new QLineEdit(frame);
  edOldRaion->setObjectName("edOldRaion");
  edNewRaion = new QLineEdit(frame);
  edNewRaion->setObjectName("edNewRaion");
  fields->addRow("Стар номер:", edOldRaion);
  fields->addRow("Нов номер:", edNewRaion);
  chkImoti = new QCheckBox("Преномериране на имоти", this);
  chkImoti->setObjectName("chkImoti");
  chkImoti->setToolTip("Последоватлено преномериране на имотите в района");
  chkImoti->setEnabled(false);

  acOK = new QAction("OK", this);
  acOK->setObjectName("acOK");
  bnOK = new QPushButton("OK", this);
  bnOK->setObjectName("bnOK");
  bnOK->setDefault(true);
  bnCancel = new QPushButton("Отказ", this);
  bnCancel->setObjectName("bnCancel");
  connect(bnOK, &QPushButton::clicked, acOK, &QAction::trigger);
  connect(acOK, &QAction::changed, this, [this] { bnOK->setEnabled(acOK->isEnabled()); });
  connect(acOK, &QAction::triggered, this, [this] { OK(); });
  connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QLineEdit* edit : {edOldRaion, edNewRaion}) connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOK(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bnOK);
  buttons->addWidget(bnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(chkImoti);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  UpdateOK();
}

void TPrenomeriraneDlg::UpdateOK() { acOK->setEnabled(!edOldRaion->text().isEmpty() && !edNewRaion->text().isEmpty()); }

void TPrenomeriraneDlg::OK() {
  if (!acOK->isEnabled()) return;
  std::optional<std::uint32_t> numbers[2];
  QLineEdit* edits[2] = {edOldRaion, edNewRaion};
  for (int i = 0; i < 2; ++i) {
    numbers[i] = DistrictOf(*edits[i]);
    if (!numbers[i]) {
      edits[i]->clear();
      edits[i]->setFocus();
      QApplication::beep();
      return;
    }
  }
  try {
    cadaster_->Imoti().RenumberDistrict(*numbers[0], *numbers[1]);
  } catch (const ESemanticData& error) {
    MessageBoxes::Show(error.what(), "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
    return;
  }
  if (renumbered_) renumbered_();
  accept();
}
