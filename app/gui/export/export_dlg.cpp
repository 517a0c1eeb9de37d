/*
 * Runs the export dialog: it collects the file kind, name, target layer, extent and layer
 * settings, turns them into an ExportRequest and hands that to RunExport. The position in the kind
 * box is also the index into the format table, whose entry decides which options are offered.
 * Picking a window closes the dialog for a while, and a state field shared by showEvent, the
 * button handlers and the outer loop tells a pick from a cancel or a finished export. Failures and
 * the exporter's reported errors are shown while the dialog stays open.
 */
#include "app/gui/export/export_dlg.h"

#include <QElapsedTimer>
#include <QTime>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/core/document/doc_manager.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/long_run.h"
#include "app/core/document/map_document.h"
#include "app/core/export/common_export.h"
#include "app/gui/export/layer_export_settings_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "formkit/better_group_box.h"
#include "formkit/progress_mngr_form.h"
#include "layerstore/map.h"
#include "shapecore/selected_prims.h"
#include "utils/exception.h"
#include "utils/message_box.h"
#include "utils/pulse.h"
#include "utils/user_prompts.h"

namespace {

constexpr const char* kDone = "Експортирането е завършено успешно.";
constexpr const char* kWrittenFile = "\nЗаписан е файлът ";
constexpr int kCadastreLids[] = {0, 1, 2, 18};

constexpr const char* kTitle = "Експорт на данни";

// Boxes titled as the dialog, not by the program's name.
void Tell(const std::string& text) { MessageBoxes::Show(text, kTitle, MessageBoxes::MB_OK); }

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// "name|*.ext" as the file dialogs of Qt take it: "name (*.ext)".
QString QtFilter(const std::string& filter) {
  // Without a bar find gives npos and npos + 1 wraps to 0, so "*.cad" would become "*.cad
  // (*.cad)".
  const std::size_t bar = filter.find('|');
  return QString::fromStdString(filter.substr(0, bar) + " (" + filter.substr(bar + 1) + ")");
}

bool SameText(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

std::size_t ErrorCount(const TImportErrorsDlg& errors) {
  const TImportErrorLists& lists = errors.Lists;
  return static_cast<std::size_t>(lists.SynErrors.Count() + lists.GraphErrors.Count() + lists.SemErrors.Count());
}

}  // namespace

const std::span<const ExportFormat> TExportDlg::kKinds = ExportFormats();

TExportDlg::TExportDlg(QWidget* owner, CDocManager& documents, const CSelectedPrims* selection)
    : QDialog(owner), documents_(documents), selection_(selection) {
  setupUi(this);
  setWindowTitle(Text(kTitle));
  for (TBetterGroupBox* group : {GroupBox1, GroupBox2}) {
    group->SetShowEnableBtn(false);
    group->SetShowMinimizeBtn(false);
  }

  // The lambda reads title, filter and extension when it is called, so it follows the kind chosen
  // at that moment. A cancelled dialog gives an empty name.
  AskSaveName = [this] {
    QFileDialog save(this, QString::fromStdString(SaveTitle), {}, QtFilter(SaveFilter));
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setDefaultSuffix(QString::fromStdString(SaveExtension));
    return save.exec() == QDialog::Accepted && !save.selectedFiles().isEmpty()
               ? save.selectedFiles().front().toStdString()
               : std::string();
  };
  ShowLayerSettings = [](TLayerExportSettingsDlg& dialog) { return dialog.exec(); };
  ShowErrors = [](TImportErrorsDlg& dialog) { dialog.exec(); };

  // The boxes are filled before the signals are connected, so no handler runs on a half-filled
  // form. FormCreate calls cbTypeChange itself, and the updates at the end bring the buttons in
  // line with the filled boxes.
  FormCreate();
  connect(cbType, &QComboBox::currentIndexChanged, this, [this] { cbTypeChange(); });
  connect(edFile, &QLineEdit::textChanged, this, [this] { edFileChange(); });
  connect(cbCadLayer, &QComboBox::currentIndexChanged, this, [this] { acExportUpdate(); });
  for (QRadioButton* radio : {rbExportWhole, rbExportWindow, rbExportSelected})
    connect(radio, &QRadioButton::toggled, this, [this] {
      acExportUpdate();
      acSelectWindowUpdate();
    });
  connect(BrowseBtn, &QPushButton::clicked, this, [this] { BrowseBtnClick(); });
  connect(btnLayerSettings, &QPushButton::clicked, this, [this] { btnLayerSettingsClick(); });
  connect(bnSelectWindow, &QPushButton::clicked, this, [this] { acSelectWindowExecute(); });
  connect(ExportBtn, &QPushButton::clicked, this, [this] {
    if (acExportExecute()) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  acExportUpdate();
  acSelectWindowUpdate();
}

TExportDlg::~TExportDlg() = default;

void TExportDlg::FormCreate() {
  for (const ExportFormat& format : kKinds) cbType->addItem(Text(format.name), static_cast<int>(format.kind));
  cbType->setCurrentIndex(0);
  cbTypeChange();
  // Without a document, or with none of these layers in it, the box stays empty at index -1, which
  // keeps the export button disabled.
  if (CMapDocument* document = documents_.Document.get())
    for (const int lid : kCadastreLids)
      if (document->Map.GetLayer(lid)) cbCadLayer->addItem(Text(LayerKindTable[lid].name), lid);
  cbCadLayer->setCurrentIndex(cbCadLayer->count() > 0 ? 0 : -1);
}

void TExportDlg::showEvent(QShowEvent* event) {
  // Each showing clears the state, so a pick made earlier is not taken for a new one when the user
  // then cancels.
  state_ = kShown;
  QDialog::showEvent(event);
}

const ExportFormat& TExportDlg::Kind() const {
  return kKinds[static_cast<std::size_t>(std::max(cbType->currentIndex(), 0))];
}

void TExportDlg::cbTypeChange() {
  const ExportFormat& kind = Kind();
  SaveExtension = kind.extension;
  SaveFilter = kind.filter;
  SaveTitle = kind.title;
  cbRotate->setEnabled(kind.rotateArrows);
  cbHistoryFilter->setEnabled(kind.historyFilter);
  const bool offered = kind.markedObjects && selection_ && selection_->Count() > 0;
  // A marked-objects choice about to be hidden falls back to the whole map, or a button no longer
  // visible would stay checked.
  if (!offered && rbExportSelected->isChecked()) rbExportWhole->setChecked(true);
  rbExportSelected->setVisible(offered);
  acExportUpdate();
}

void TExportDlg::edFileChange() {
  const std::string extension = std::filesystem::path(edFile->text().toStdString()).extension().string();
  // An extension that already fits the chosen kind changes nothing, so kinds sharing one are not
  // swapped. Otherwise the first kind with it is taken, and the changed index brings cbTypeChange
  // along.
  if (!extension.empty() && !SameText(extension, std::string(".") + Kind().extension)) {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
      if (SameText(extension, std::string(".") + kKinds[i].extension)) {
        cbType->setCurrentIndex(static_cast<int>(i));
        break;
      }
  }
  acExportUpdate();
}

void TExportDlg::BrowseBtnClick() {
  const std::string chosen = AskSaveName();
  if (chosen.empty()) return;
  edFile->setText(QString::fromStdString(chosen));
  confirmedName_ = chosen;
}

void TExportDlg::btnLayerSettingsClick() {
  TLayerExportSettingsDlg settings(this);
  if (LayerSettings) settings.Flags = *LayerSettings;
  if (ShowLayerSettings(settings) == QDialog::Accepted) LayerSettings = settings.Flags;
}

void TExportDlg::acExportUpdate() {
  const bool extent = rbExportWhole->isChecked() || (rbExportWindow->isChecked() && windowPicked_) ||
                      (rbExportSelected->isChecked() && selection_ && selection_->Count() > 0);
  ExportBtn->setEnabled(!edFile->text().isEmpty() && cbCadLayer->currentIndex() >= 0 && extent);
}

void TExportDlg::acSelectWindowUpdate() { bnSelectWindow->setEnabled(rbExportWindow->isChecked()); }

void TExportDlg::acSelectWindowExecute() {
  // Set before reject() ends the exec() in Execute, which reads it next.
  state_ = kPickWindow;
  reject();
}

// Loops for as long as the dialog closes for a window pick. A failed pick clears windowPicked_, so
// an earlier window is no longer exported; any other closing ends the loop, and the result is true
// only after a written file.
bool TExportDlg::Execute() {
  do {
    exec();
    if (state_ != kPickWindow) break;
    if (OnSelectWindow) {
      TUWindow picked{};
      windowPicked_ = OnSelectWindow(*this, picked);
      if (windowPicked_) window_ = picked;
      acExportUpdate();
    }
  } while (true);
  return state_ == kExported;
}

ExportRequest TExportDlg::Request() const {
  ExportRequest r;
  r.Kind = Kind().kind;
  r.File = edFile->text().toStdString();
  r.Flags = {cbHistoryFilter->isChecked(), LayerSettings};
  r.TargetLid = cbCadLayer->currentIndex() >= 0 ? cbCadLayer->currentData().toInt() : -1;
  r.RotateArrows = cbRotate->isChecked();
  r.VisFilter = cbVisFilter->isChecked();
  if (Kind().markedObjects && rbExportSelected->isChecked()) r.Selection = selection_;
  // Points into the dialog, so the request must not outlive it. The pointer stays null when no
  // window is chosen.
  if (rbExportWindow->isChecked() && windowPicked_) r.Window = &window_;
  return r;
}

// Returns true only when RunExport reports a written file; every other way out leaves the dialog
// open for another try.
bool TExportDlg::acExportExecute() {
  const ExportFormat& format = Kind();
  if (!format.write) {
    Tell(kExportNotSupported);
    return false;
  }
  CMapDocument* document = documents_.Document.get();
  if (!document) return false;
  const ExportRequest request = Request();
  // With an error code exists does not throw; a failed check counts as no file and asks nothing.
  std::error_code error;
  // The save dialog asked about a name it gave; one typed in is asked about here.
  if (request.File != confirmedName_ && std::filesystem::exists(request.File, error) &&
      MessageBoxes::Show(request.File + " вече съществува.\nИскате ли да го замените?", SaveTitle,
                         MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONWARNING) != MessageBoxes::IDYES)
    return false;

  TMProgressMngr progress(this, true);
  TImportErrorsDlg errors(this, request.File);
  errors.SetTimeCaption("Време за експорт:");
  QElapsedTimer clock;
  clock.start();
  std::string failure;
  bool written = false;
  {
    // The views keep what they show while the export reads the map and lets the events through.
    const CLongRun run(*document);
    progress.Show();
    try {
      written = RunExport(request, *document, &progress, &errors.ErrorMngr);
    } catch (const EUserBreak& stop) {
      // A stop is told in its own words, without the failure prefix.
      failure = stop.what();
    } catch (const std::exception& e) {
      failure = ErrorText(e, kExportFailurePrefix);
    }
    // Reached after a failure too, since both handlers only note the text.
    progress.Hide();
  }
  // 65000 ms read as 00:01:05; the clock face starts over after 24 hours.
  errors.SetImportTime(QTime(0, 0).addMSecs(static_cast<int>(clock.elapsed())).toString("HH:mm:ss").toStdString());
  if (!failure.empty()) Tell(failure);
  // The list is shown after a failure and after a success alike, whenever one of its three parts
  // has an entry.
  if (ErrorCount(errors) > 0) ShowErrors(errors);
  if (!written) return false;
  // Every kind says where its file went, after the list of what its exporter reported.
  Tell(std::string(kDone) + kWrittenFile + request.File);
  state_ = kExported;
  return true;
}
