// TGotoViewCoordDlg: the pair of coordinates a map view is centred on, in the surveyors' axes (X
// the northing, Y the easting). It stays open, with a beep, until both numbers read.
#pragma once

#include <QDialog>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace goto_coords {
// A coordinate as typed; none when the text is no number.
std::optional<double> Parse(const QString& text);
// The text an edit shows for the point: empty unless both coordinates are non-zero.
QString Shown(double value, double other);
}  // namespace goto_coords

class TGotoViewCoordDlg : public QDialog {
public:
  explicit TGotoViewCoordDlg(QWidget* owner);

  double X = 0;
  double Y = 0;

  QGroupBox* GroupBox1;
  QLineEdit* edXCoord;
  QLineEdit* edYCoord;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void FormShow();
  void OKBtnClick();

protected:
  void showEvent(QShowEvent* event) override;
};
