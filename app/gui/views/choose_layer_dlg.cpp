// The layer chooser of the copy to another layer and of the emptying of a layer.
#include "app/gui/views/choose_layer_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"

namespace choose_layer {

namespace {
// Choices fills the combo box once, from FormCreate, with each layer's ID as item data, so the
// choice is read back by ID and not by position. From then on, a change of layer decides whether
// the semantic box is available, and a click on that box decides the same for the project box. The
// two remembered fields keep the last marks, so a box that was switched off can get its mark back.
// GetSelectedLayer gives the choice once Execute has returned.
constexpr int kCadastreLids[] = {kCadastreLid, kOldCadastreLid, kProjectCadastreLid, kAuxiliaryCadastreLid};

bool IsCadastre(int lid) {
  return std::find(std::begin(kCadastreLids), std::end(kCadastreLids), lid) != std::end(kCadastreLids);
}
}  // namespace

std::vector<TChoice> Choices(CMapDocument& document, bool withCurrent) {
  std::vector<TChoice> choices;
  TLayers* layers = document.Map.Layers.get();
  if (!layers) return choices;
  const int current = document.CurrentLID();
  for (int i = 0; i < layers->Count(); ++i) {
    const TLayerItem* item = layers->Item(i);
    // An entry without a layer object is left out even when withCurrent is set; the flag lifts
    // only the second test.
    if (!item->Layer() || (item->LID == current && !withCurrent)) continue;
    const int row = GetLayerKindIndex(item->LID);
    choices.push_back({item->LID, row < 0 ? layers->Name(i) : std::string(LayerKindTable[row].name)});
  }
  return choices;
}

bool SemanticCopyAllowed(int targetLid, int currentLid) { return IsCadastre(targetLid) && IsCadastre(currentLid); }

}  // namespace choose_layer

TChooseLayerDlg::TChooseLayerDlg(QWidget* owner, bool deleteMode, CMapDocument& document)
    : QDialog(owner), document_(document) {
  setupUi(this);
  if (deleteMode) bnOK->setText(QStringLiteral("&Изтриване"));
  for (QCheckBox* box : {CopySemDataCheckBox, ProjectCheckBox, cbLineInters}) box->setVisible(!deleteMode);
  resize(width(), deleteMode ? kDeleteModeHeight : kCopyModeHeight);

  connect(cbLayers, &QComboBox::currentIndexChanged, this, [this] { cbLayersChange(); });
  connect(CopySemDataCheckBox, &QCheckBox::clicked, this, [this] { CopySemDataCheckBoxClick(); });
  connect(bnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

void TChooseLayerDlg::FormCreate() {
  // The first item added would change the current index and run cbLayersChange, which could clear
  // the semantic box before its initial mark is read below. The explicit call at the end does that
  // work once.
  const QSignalBlocker quiet(cbLayers);
  for (const choose_layer::TChoice& choice : choose_layer::Choices(document_))
    cbLayers->addItem(QString::fromStdString(choice.name), choice.lid);
  if (cbLayers->count() == 0)
    bnOK->setEnabled(false);
  else
    cbLayers->setCurrentIndex(0);
  semanticRemembered_ = CopySemDataCheckBox->isChecked();
  projectRemembered_ = ProjectCheckBox->isChecked();
  cbLayersChange();
}

void TChooseLayerDlg::cbLayersChange() {
  // A disabled box was unchecked here and not by the user, so its state must not be stored. With
  // current layer 1 and the box checked, going from layer 0 to 5 stores true and clears the box;
  // going on to 2 skips this line and restores the mark.
  if (CopySemDataCheckBox->isEnabled()) semanticRemembered_ = CopySemDataCheckBox->isChecked();
  bnOK->setEnabled(cbLayers->currentIndex() >= 0);
  const bool allowed = choose_layer::SemanticCopyAllowed(GetSelectedLayer(), document_.CurrentLID());
  CopySemDataCheckBox->setChecked(allowed && semanticRemembered_);
  CopySemDataCheckBox->setEnabled(allowed);
}

void TChooseLayerDlg::CopySemDataCheckBoxClick() {
  if (CopySemDataCheckBox->isChecked()) {
    ProjectCheckBox->setEnabled(true);
    ProjectCheckBox->setChecked(projectRemembered_);
    return;
  }
  // The mark must be read before the next line clears it, or checking the semantic box again would
  // always bring back an unchecked project box.
  projectRemembered_ = ProjectCheckBox->isChecked();
  ProjectCheckBox->setChecked(false);
  ProjectCheckBox->setEnabled(false);
}

bool TChooseLayerDlg::Execute(const QString& question) {
  lbCaption->setText(question);
  return exec() == QDialog::Accepted;
}

int TChooseLayerDlg::GetSelectedLayer() const {
  return cbLayers->currentIndex() < 0 ? -1 : cbLayers->currentData().toInt();
}
