// TExportDlg: the export of the open map to an exchange file. It takes the file name and kind, the
// cadastre layer, the options and the extent (the whole map, a window picked on the map, or for a
// format that writes them the marked objects), all as the kind's row of the export formats offers
// them, runs the kind's writer with a progress window that can stop it
// and shows what the exporter reported in the errors list. A failed or stopped run leaves no file
// and the dialog open with its message. While the user picks a window the dialog is hidden;
// Execute shows it again.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/core/export/export_flags.h"
#include "app/core/export/export_formats.h"
#include "app/core/export/export_run.h"
#include "ui_export_dlg.h"
#include "utils/coordinates.h"

class CDocManager;
class CMapDocument;
class CSelectedPrims;
class TImportErrorsDlg;
class TLayerExportSettingsDlg;

// The form is laid out in export_dlg.ui.
class TExportDlg : public QDialog, public Ui::TExportDlg {
public:
  // The formats in the order of cbType.
  static const std::span<const ExportFormat> kKinds;

  static constexpr int kShown = 1, kPickWindow = 2, kExported = 0;

  TExportDlg(QWidget* owner, CDocManager& documents, const CSelectedPrims* selection);
  ~TExportDlg() override;

  // Shows the dialog until it ends otherwise than by a pick of a window; true when a run ended well.
  bool Execute();

  const ExportFormat& Kind() const;
  int State() const { return state_; }
  bool WindowPicked() const { return windowPicked_; }
  const TUWindow& Window() const { return window_; }
  // The options a run of the dialog's state hands to the exporter.
  ExportRequest Request() const;

  // The save dialog's default extension, filter and title for the kind.
  std::string SaveExtension, SaveFilter, SaveTitle;
  // The per-layer settings once the user confirmed them.
  std::optional<CadastreLayerFlags> LayerSettings;

  // Fills the window the user picks on the map; false when none was picked.
  std::function<bool(TExportDlg&, TUWindow&)> OnSelectWindow;
  // The save dialog (empty: cancelled), the per-layer settings shown modally and the errors list
  // of a run; tests replace them.
  std::function<std::string()> AskSaveName;
  std::function<int(TLayerExportSettingsDlg&)> ShowLayerSettings;
  std::function<void(TImportErrorsDlg&)> ShowErrors;

  void BrowseBtnClick();
  void btnLayerSettingsClick();
  void acSelectWindowExecute();
  // The run; false when the dialog stays open (a refusal, a failure or a stop, told already).
  bool acExportExecute();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormCreate();
  void cbTypeChange();
  void edFileChange();
  void acExportUpdate();
  void acSelectWindowUpdate();

  CDocManager& documents_;
  const CSelectedPrims* selection_;
  int state_ = kShown;
  bool windowPicked_ = false;
  TUWindow window_{};
  // The name the save dialog asked about; a name typed otherwise is asked about by the run.
  std::string confirmedName_;
};
