// TLayerExportSettingsDlg: for each of the four cadastre layers, whether the CADASTER block of a
// CAD4 export writes it and in which output mode (normal, history, project). The records are
// public: the export dialog writes its settings into them before the dialog shows and reads them
// back after OK.
#pragma once

#include <QDialog>

#include <array>

#include "app/core/export/export_flags.h"

class QPushButton;
class QRadioButton;
class TBetterGroupBox;

class TLayerExportSettingsDlg : public QDialog {
public:
  explicit TLayerExportSettingsDlg(QWidget* owner);

  // Real, old, new and auxiliary cadastre.
  CadastreLayerFlags Flags = kDefaultCadastreLayerFlags;

  // The groups and their radio buttons (normal, history, project), in the order of the records.
  std::array<TBetterGroupBox*, 4> Groups{};
  std::array<std::array<QRadioButton*, 3>, 4> Modes{};
  QPushButton* Button1 = nullptr;
  QPushButton* btnOK = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormShow();
  void btnOKClick();
};
