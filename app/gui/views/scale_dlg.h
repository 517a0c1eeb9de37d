// TScaleDlg: a view-scale denominator other than the fixed ones of the map view. It stays open,
// with a beep, until the denominator lies between 100 and 200000.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace view_scale {
inline constexpr int kMinimum = 100;
inline constexpr int kMaximum = 200000;
inline constexpr int kUnreadable = -1;
// The denominator as typed; kUnreadable when the text is no integer.
int Parse(const QString& text);
bool Acceptable(int scale);
}  // namespace view_scale

class TScaleDlg : public QDialog {
public:
  explicit TScaleDlg(QWidget* owner);

  int Scale = 0;

  QLabel* Label1;
  QLineEdit* edScale;
  QPushButton* bnOK;
  QPushButton* btCancel;

  void FormShow();
  void bnOKClick();

protected:
  void showEvent(QShowEvent* event) override;
};
