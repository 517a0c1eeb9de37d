// The map attributes dialog.
#include "app/gui/shell/map_props_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <array>
#include <initializer_list>
#include <utility>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/map_props_checks.h"
#include "app/gui/shell/wait_cursor.h"
#include "layerstore/layer.h"
#include "utils/message_box.h"

namespace {

// Runs one form in three modes, fixed in the constructor from layerParams and the document's
// state. The constructor fills the combo boxes first and then shows the attributes and layer
// values, since selecting a row needs the rows to exist. On OK the texts go through CheckMapProps,
// which writes into the document itself; a refusal returns the user to the edit concerned, while a
// pass stores the user attributes and lets Finish save, create or fill the importer's record. The
// dialog is accepted only if Finish succeeds.
constexpr int kTolerancePrecision = 15;  // significant digits of a layer's tolerance

QString Qs(const std::string& text) { return QString::fromStdString(text); }
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// The 'g' format drops trailing zeros and turns to an exponent for small values: 0.001 shows as
// "0.001", 1e-7 as "1e-07".
QString ToleranceText(double value) { return QString::number(value, 'g', kTolerancePrecision); }

template <std::size_t N>
void Fill(QComboBox* list, const std::array<int, N>& values, std::string (*text)(int)) {
  for (const int value : values) list->addItem(Qs(text(value)));
}

}  // namespace

// A non-null layerParams decides for the import mode whatever the document's state; only without
// it does Opened() count. The dialog keeps both pointers and the reference to the configuration,
// so what they refer to must outlive it.
TMapPropsDlg::TMapPropsDlg(QWidget* owner, TLayerCreatePrms* layerParams, CMapDocument* document, CConfig& config)
    : QDialog(owner),
      Document(document),
      LayerParams(layerParams),
      Config(config),
      mode_(layerParams          ? Mode::ImportMap
            : document->Opened() ? Mode::OpenMap
                                 : Mode::NewMap) {
  setupUi(this);
  setWindowTitle("Атрибути на карта");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  ConnectFields();
  FillLists();
  // An imported map takes this path too, so its attributes appear together with the default layer
  // values set below.
  if (mode_ != Mode::NewMap) ShowAttributes();
  if (mode_ == Mode::OpenMap) {
    ShowLayerParameters();
  } else {
    setWindowTitle("Атрибути на нова карта");
    ShowLayerValues(TLayerCreatePrms{});
  }
}

void TMapPropsDlg::ConnectFields() {
  // Digits only; a postcode is empty or has all four, which OK checks.
  edPKod->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*"), edPKod));
  connect(OKBtn, &QPushButton::clicked, this, &TMapPropsDlg::OnOK);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TMapPropsDlg::FillLists() {
  Fill(cbScale, kLayerScales, MapScaleText);
  Fill(cbClrBits, kRasterColorCounts, MapColorCountText);
  Fill(cbScanDpi, kScanResolutions, MapScanDpiText);
}

// ShowAttributes and OnOK pair these edits with Document->UserAttributes by index alone, so
// swapping two of them would show and store texts under the wrong attribute.
std::array<QLineEdit*, CMapDocAttributes::kUserAttributeNames.size()> TMapPropsDlg::UserAttributeEdits() const {
  // In the order of the document's user attributes.
  return {edMunName, edMunCode, edRegionName, edRegionCode, edCoordSys, edMapDescr, edFirmName, edFirmRegNum};
}

void TMapPropsDlg::ShowAttributes() {
  // The zone too for an imported map, which the exchange file may give: OK would else set it to none.
  if (Document->Zona != 0) edZona->setText(QString::number(Document->Zona));
  edMapName->setText(Qs(Document->Name));
  // A code of 0 leaves the edit empty, so OK asks for a code instead of refusing a zero the user
  // never typed.
  if (Document->EKNM != 0) edMapCode->setText(QString::number(Document->EKNM));
  const auto edits = UserAttributeEdits();
  for (std::size_t i = 0; i < edits.size(); ++i) edits[i]->setText(Qs(Document->UserAttributes[i]));
  edPKod->setText(Qs(Document->PostCode));
}

void TMapPropsDlg::ShowLayerValues(const TLayerCreatePrms& prms) {
  edDistEps->setText(ToleranceText(prms.DistanceEps));
  edColEps->setText(ToleranceText(prms.ColinearEps));
  // A value its list does not offer gives index -1, which leaves the combo box without a
  // selection.
  cbScale->setCurrentIndex(FindMapScaleIndex(prms.Scale));
  cbClrBits->setCurrentIndex(FindMapColorCountIndex(prms.ColorsCount));
  cbScanDpi->setCurrentIndex(FindMapScanDpiIndex(prms.ScanDPI));
}

void TMapPropsDlg::ShowLayerParameters() {
  if (const TLayer* layer = Document->CurrentLayer) {
    ShowLayerValues({layer->Get_Scale(), layer->Get_DistanceEps(), layer->Get_ColinearEps(),
                     static_cast<int>(layer->Get_RasterScanDPI().x), layer->Get_RasterColorsCount()});
  } else {
    for (QComboBox* list : {cbScale, cbClrBits, cbScanDpi}) list->setCurrentIndex(-1);
  }
  for (QWidget* field : std::initializer_list<QWidget*>{edDistEps, edColEps, cbScale, cbClrBits, cbScanDpi})
    field->setEnabled(false);
}

void TMapPropsDlg::OnOK() {
  // The document is passed as the attribute record, so the checks store straight into it, and
  // cancelling after a refused OK does not undo what they stored.
  const TMapPropsOutcome checked = CheckMapProps({Text(edMapName), Text(edMapCode), Text(edDistEps), Text(edColEps),
                                                  Text(edPKod), Text(edZona), mode_ != Mode::OpenMap},
                                                 *Document);
  if (const auto* refusal = std::get_if<TMapPropsRefusal>(&checked)) {
    Refuse(*refusal);
    return;
  }
  const auto edits = UserAttributeEdits();
  for (std::size_t i = 0; i < edits.size(); ++i) Document->UserAttributes[i] = Text(edits[i]);
  if (Finish(std::get<std::optional<TMapPropsTolerances>>(checked))) accept();
}

void TMapPropsDlg::Refuse(const TMapPropsRefusal& refusal) {
  using Reaction = TMapPropsRefusal::Reaction;
  QLineEdit* edit = EditOf(refusal.Edit);
  switch (refusal.How) {
    case Reaction::Notice:
      MessageBoxes::Show(refusal.Text, "Внимание", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
      break;
    case Reaction::ErrorBox: ShowErrorBox(EMapDocument(refusal.Text), kSeverityError); break;
    case Reaction::EmptyAndBeep:
      edit->clear();
      QApplication::beep();
      break;
    case Reaction::Beep: QApplication::beep(); break;
  }
  // Focus comes after the message, because a modal box holds it while open. Selecting all lets the
  // next keystroke replace the refused text.
  edit->setFocus();
  edit->selectAll();
}

QLineEdit* TMapPropsDlg::EditOf(TMapPropsEdit edit) const {
  switch (edit) {
    case TMapPropsEdit::Name: return edMapName;
    case TMapPropsEdit::Code: return edMapCode;
    case TMapPropsEdit::DistEps: return edDistEps;
    case TMapPropsEdit::ColEps: return edColEps;
    case TMapPropsEdit::PostCode: return edPKod;
    case TMapPropsEdit::Zona: return edZona;
  }
  // Reached only by a value outside the enumerators; it keeps the function from ending without a
  // result.
  return edMapName;
}

bool TMapPropsDlg::Finish(const std::optional<TMapPropsTolerances>& tolerances) {
  try {
    switch (mode_) {
      case Mode::OpenMap: WriteOpenMap(); break;
      // Dereferencing is valid here and for a new map: OnOK sets NewLayers in both modes, and
      // CheckMapProps then passes only with tolerances filled in.
      case Mode::ImportMap: *LayerParams = ChosenLayerParams(*tolerances); break;
      case Mode::NewMap: {
        const TLayerCreatePrms prms = ChosenLayerParams(*tolerances);
        // Destroyed when the block is left, by an exception too, so it is gone before the handler
        // below shows its error box.
        const WaitCursor wait;
        Document->Create(&prms);
        break;
      }
    }
  } catch (const std::exception& e) {
    // Any failure of the map's making is the user's to see, not the event loop's.
    ShowErrorBox(e, kSeverityError);
    return false;
  }
  return true;
}

void TMapPropsDlg::WriteOpenMap() {
  Document->SaveAttributes();
  CBaseMapAttr* known = Config.FindOpenMap(Document->Path);
  // A map the configuration does not list has no entry to bring up to date; its attributes are
  // already saved.
  if (!known) return;
  known->Name = Document->Name;
  known->EKNM = Document->EKNM;
  // The attributes are written: the dialog closes all the same, the list keeps the new name in memory.
  if (!Config.Save())
    ShowErrorBox(EMapDocument("Грешка при запис на конфигурацията.\n" + Config.ErrorText()), kSeverityError);
}

// The combo boxes were filled from these same arrays in order, so a row number is also the array
// index: row 2 of cbScale means kLayerScales[2]. Sorting a list or inserting a row would break
// this. The tolerances come from the checks, already parsed and within their limits.
TLayerCreatePrms TMapPropsDlg::ChosenLayerParams(const TMapPropsTolerances& tolerances) const {
  TLayerCreatePrms prms;
  prms.Scale = kLayerScales[static_cast<std::size_t>(cbScale->currentIndex())];
  prms.DistanceEps = tolerances.Distance;
  prms.ColinearEps = tolerances.Colinear;
  prms.ScanDPI = kScanResolutions[static_cast<std::size_t>(cbScanDpi->currentIndex())];
  prms.ColorsCount = kRasterColorCounts[static_cast<std::size_t>(cbClrBits->currentIndex())];
  return prms;
}
