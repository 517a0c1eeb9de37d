// TMapInfoDlg: "За тази карта", where a known map lies on the disk, and the repair of the layer
// databases of every layer folder it holds. The map need not be open; the open map is refused,
// since its layers are in use.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "app/gui/shell/shell_windows.h"

class CDocManager;
class QLineEdit;
class QPushButton;

// The layer folders of a map folder (ending in the separator), in the order of the layer kinds;
// a folder named like no layer kind is not among them.
std::vector<RepairLayer> MapRepairLayers(const std::string& mapPath);

class TMapInfoDlg : public QDialog {
public:
  TMapInfoDlg(QWidget* owner, const std::string& path, const CDocManager& documents, ShellWindows& windows);

private:
  void RepairDB();

  std::string MapPath;
  const CDocManager& documents_;
  ShellWindows& windows_;
  QLineEdit* edPath;
  QPushButton* bnRepairDB;
};
