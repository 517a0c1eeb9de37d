// The settings dialogs of the single and the double map frame.
#pragma once

#include <QDialog>

class CDoubleFrame;
class CSimpleFrame;
class QLineEdit;
class QPushButton;

// "Единична рамка": the line width in mm; a width that does not read keeps the dialog open.
class TSimpleFrameDlg : public QDialog {
public:
  explicit TSimpleFrameDlg(CSimpleFrame& frame, QWidget* parent = nullptr);

  QLineEdit* edWidth;
  QPushButton* bnOK;
  QPushButton* bnCancel;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void bnOKClick();
  CSimpleFrame& frame_;
};

// "Двойна рамка": the sheet's number and its neighbours' numbers laid out as a cross.
class TDoubleFrameDlg : public QDialog {
public:
  explicit TDoubleFrameDlg(CDoubleFrame& frame, QWidget* parent = nullptr);

  QLineEdit* edCurrent;
  QLineEdit* edTop;
  QLineEdit* edBottom;
  QLineEdit* edLeft;
  QLineEdit* edRight;
  QPushButton* bnOK;
  QPushButton* bnCancel;

private:
  void bnOKClick();
  CDoubleFrame& frame_;
};
