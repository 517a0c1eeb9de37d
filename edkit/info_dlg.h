// TInfoDlg: the layer, kind, user object, number and type of the primitive under the cursor, as
// the information command fills it. The form fits its width to the longest value.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TInfoDlg : public QDialog {
public:
  explicit TInfoDlg(QWidget* owner);

  // The width that shows the widest value with the captions' margin on both sides, at least 1.3
  // times the OK button.
  static int FitWidth(int valueLeft, int widestValue, int margin, int buttonWidth);

  QLabel* lbsType;
  QLabel* lbLayer;
  QLabel* lbPrimitive;
  QLabel* lbUserIndex;
  QLabel* lbInfo;
  QLabel* lbType;
  QPushButton* OKBtn;

  void FormShow();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
