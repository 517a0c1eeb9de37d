// TMultiCopyDlg: the dialog "Копиране на схеми" that copies the graphics of one floor scheme into
// the checked other schemes of its building, all of them in one transaction.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class CSDCadaster;
class QLabel;
class QListWidget;
class QPushButton;

class TMultiCopyDlg : public QDialog {
public:
  TMultiCopyDlg(QWidget* owner, std::int32_t sourceId, std::int32_t imotId, CSDCadaster& cadastre);
  ~TMultiCopyDlg() override;

  // Lists the building's other schemes; a failure closes the dialog.
  void FormShow();
  // Asks first; the success message comes only after the copy stood.
  void btnDoCopyClick();
  std::vector<std::int32_t> CheckedTargets() const;

  QLabel* lbCopyFrom = nullptr;
  QListWidget* clbDest = nullptr;
  QPushButton *btnAllCheck = nullptr, *btnAllUncheck = nullptr, *btnAllInvert = nullptr, *btnDoCopy = nullptr,
              *Button2 = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::int32_t sourceId_;
  std::int32_t imotId_;
  CSDCadaster& cadastre_;
  bool shown_ = false;
};
