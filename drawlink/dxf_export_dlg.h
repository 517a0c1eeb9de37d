// TExportDXFDlg: the export of a map, or of the current view's window, to a DXF file, with the
// correspondence list, its new-layer and new-primitive forms and the export settings.
#pragma once

#include <QComboBox>

#include <filesystem>
#include <functional>
#include <optional>

#include "drawlink/dxf_pair_dlgs.h"
#include "drawlink/dxf_run_dlg.h"
#include "drawlink/dxf_settings.h"
#include "utils/coordinates.h"

class TMap;

namespace drawlink {

class TExportDXFDlg : public TDXFRunDlg {
public:
  // The world window of the current map view; none when there is no view.
  using ViewWindow = std::function<std::optional<TUWindow>()>;
  static constexpr int kWholeMap = 0, kCurrentWindow = 1;
  static constexpr const char* kDxfFilters = "ACAD DXF file (*.dxf);;DXF Reference Table (*.drt);;All files (*.*)";

  TExportDXFDlg(QWidget* owner, TMap* map, ViewWindow viewWindow = {},
                std::filesystem::path iniFile = DxfSettingsPath());

  QPushButton *butSaveAs, *btnNewLayer, *btnNewPrim;
  QComboBox* WindowComboBox;
  TDXFNewLayerDLG* DXFNewLayerDLG;
  TDXFNewPrimDLG* DXFNewPrimDLG;
  TDXFExpSettings* DXFExpSettings;

  void butSaveAsClick();
  void btnImpExpClick();

private:
  TMap* map_;
  ViewWindow viewWindow_;
};

}  // namespace drawlink
