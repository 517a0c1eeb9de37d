// "Печатен преглед": a printed map laid on a paper sheet of a standard or custom size, in
// landscape or portrait, zoomed as the user likes; nothing is printed from here.
#pragma once

#include <QDialog>
#include <QImage>

#include <optional>
#include <vector>

#include "app/reports/word/report_services.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

// A sheet's short and long side in mm; for the custom sheet its height and width.
struct TSheetFormat {
  const char* name;
  int first;
  int second;
};

// The red outline of the sheet and its ticks every 10 mm along the top and the left edge, in dots
// of a density.
struct TSheetOutline {
  int width = 0, height = 0;
  std::vector<int> topTicks, leftTicks;  // x of the top ticks, y of the left ones
};
TSheetOutline SheetOutline(int first, int second, bool landscape, double dotsPerMmX, double dotsPerMmY);

// The preview's picture: the map at its offsets and, with a sheet, the sheet's outline.
QImage PreviewPicture(const TMetafile& map, double leftMm, double topMm, const std::optional<TSheetOutline>& sheet,
                      double dotsPerMmX, double dotsPerMmY);

class TPrintPreviewDlg : public QDialog {
public:
  static constexpr int kCustom = 5;

  TPrintPreviewDlg(QWidget* owner, double leftMm, double topMm);

  // The map picture that the caller prints into before showing the form.
  TMetafile& Metafile() { return metafile_; }

  void DrawSheet();

  QAction* acExit;
  QAction* acZoomIn;
  QAction* acZoomOut;
  QAction* acSheet;
  QComboBox* cbPageFormats;
  QComboBox* cbLandscape;
  QLineEdit* edWidth;
  QLineEdit* edHeight;
  QScrollArea* ScrollBox;
  QLabel* imgPreview;

  // The current picture, as the image shows it before zooming.
  const QImage& Picture() const { return picture_; }
  int CustomWidth() const { return formats_[kCustom].second; }
  int CustomHeight() const { return formats_[kCustom].first; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormShow();
  void cbPageFormatsChange();
  void edSizeChange(QLineEdit* edit, int& field);
  void Zoom(double factor);
  void ShowPicture(QImage picture);
  void Refit();

  double left_, top_;
  double dotsPerMmX_, dotsPerMmY_;
  TSheetFormat formats_[6];
  TMetafile metafile_;
  QImage picture_;
};
