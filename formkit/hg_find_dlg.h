// TfrmHGFindDlg: the small find window of the hint grid. It searches the chosen column from the
// current row on; Enter finds the next match, Esc stops a running search or closes the window.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

class TDBHintGrid;

class TfrmHGFindDlg : public QDialog {
public:
  static constexpr int kStatusStepMs = 250;

  TfrmHGFindDlg(QWidget* owner, TDBHintGrid* grid);

  void ShowIt();  // modeless, and returns when the window is closed
  void DoSearch();
  void SetSimpleShow(bool simple);
  bool SimpleShow() const { return simpleShow_; }

  QLabel* lColName;
  QComboBox* cbColumns;
  QLabel* lSrchText;
  QLineEdit* edText;
  QRadioButton* rbContianing;
  QRadioButton* rbStarting;
  QCheckBox* cbMatch;
  QLabel* lStatus;
  QToolButton* sbSimpleShow;
  QTimer* Timer1;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void InitForm();
  void Timer1Timer();
  void cbMatchClick();
  void placeAtCurrentCell();

  TDBHintGrid* grid_;
  bool simpleShow_ = true;
  bool initialised_ = false;
  bool dragging_ = false;
  QPoint dragStart_;
};
