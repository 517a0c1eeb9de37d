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

class CConfig;
class CDocManager;
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TCfgDlg : public QDialog {
public:
  TCfgDlg(QWidget* owner, CConfig& config, CDocManager& documents);

  // The panel colour setting (a colour of the desktop world: 0x00BBGGRR, or a system colour) as
  // it is painted, and a chosen colour as it is stored.
  static QColor PaintedColor(int setting);
  static int StoredColor(const QColor& color);

  // The keys held while the dialog comes up; the special group shows only for Ctrl and Shift.
  std::function<Qt::KeyboardModifiers()> KeysHeld;

  QTabWidget* Pages = nullptr;
  QLineEdit* MapsRootDirEdit = nullptr;
  QPushButton* MapRootBrwose = nullptr;
  QGroupBox* grpSpecial = nullptr;
  QPushButton* ClfBtn = nullptr;
  QLineEdit* edDisplayBundle = nullptr;
  QPushButton* btnOpenDBundle = nullptr;
  QLineEdit* edPrintBundle = nullptr;
  QPushButton* btnOpenPBundle = nullptr;
  QLineEdit* edMinIsectArea = nullptr;
  QFrame* pnColor = nullptr;
  QPushButton* btnDefault = nullptr;
  QCheckBox* cbDrawHint = nullptr;
  QCheckBox* cbCoords = nullptr;
  QLineEdit* edMinPix = nullptr;
  QLineEdit* edMinDx = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildForm();
  static std::pair<QLineEdit*, QPushButton*> BrowseRows(QGridLayout* grid, int row, const char* label, const char* edit,
                                                        const char* button);
  QWidget* MapTab();
  QWidget* BundlesTab();
  QWidget* IntersectionsTab();
  QWidget* ViewTab();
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
