// TCfgDlg: the program's settings on four tabs. Each showing reads the configuration afresh; OK
// stores the settings only when all of them passed and the file was written, so a refusal, a failed
// save or "Отказ" leave the configuration as it was. The hidden group opens the classifier editor.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/gui/shell/cfg_checks.h"
#include "ui_cfg_dlg.h"

class CConfig;
class CDocManager;
class QLineEdit;

// The form is laid out in cfg_dlg.ui.
class TCfgDlg : public QDialog, public Ui::TCfgDlg {
public:
  TCfgDlg(QWidget* owner, CConfig& config, CDocManager& documents);

  // The panel colour setting (a colour of the desktop world: 0x00BBGGRR, or a system colour) as
  // it is painted, and a chosen colour as it is stored.
  static QColor PaintedColor(int setting);
  static int StoredColor(const QColor& color);

  // The keys held while the dialog comes up; the special group shows only for Ctrl and Shift.
  std::function<Qt::KeyboardModifiers()> KeysHeld;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ConnectForm();
  void FormShow();
  void SetPanelColor(int setting);
  void BrowseMapsRoot();
  void BrowseBundle(QLineEdit* edit);
  void ChooseColor();
  void OKBtnClick();
  TCfgTexts Texts() const;
  std::optional<TCfgRefusal> EnsureFolder(const std::string& folder);
  void Refuse(const TCfgRefusal& refusal);

  int panelColor_ = 0;
  CConfig& config_;
  CDocManager& documents_;
};
