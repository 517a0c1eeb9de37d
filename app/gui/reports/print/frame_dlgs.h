// The settings dialogs of the single and the double map frame.
#pragma once

#include <QDialog>

#include "app/gui/reports/print/frame_sheet_numbers.h"

class QLineEdit;
class QPushButton;

// "Единична рамка": the line width in mm; a width that does not read keeps the dialog open.
class TSimpleFrameDlg : public QDialog {
public:
  explicit TSimpleFrameDlg(double& lineWidthMm, QWidget* parent = nullptr);

  QLineEdit* edWidth;
  QPushButton* bnOK;
  QPushButton* bnCancel;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void bnOKClick();
  double& lineWidthMm_;
};

// "Двойна рамка": the sheet's number and its neighbours' numbers laid out as a cross.
class TDoubleFrameDlg : public QDialog {
public:
  explicit TDoubleFrameDlg(FrameSheetNumbers& numbers, QWidget* parent = nullptr);

  QLineEdit* edCurrent;
  QLineEdit* edTop;
  QLineEdit* edBottom;
  QLineEdit* edLeft;
  QLineEdit* edRight;
  QPushButton* bnOK;
  QPushButton* bnCancel;

private:
  void bnOKClick();
  FrameSheetNumbers& numbers_;
};
