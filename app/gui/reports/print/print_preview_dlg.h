// "Печатен преглед": a printed map laid on a paper sheet of a standard or custom size, in
// landscape or portrait, zoomed as the user likes; nothing is printed from here. It opens at the
// picture's own size on the smallest standard sheet that holds the map.
#pragma once

#include <QDialog>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

#include "app/gui/reports/word/report_services.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QToolBar;

// A sheet's short and long side in mm; for the custom sheet its height and width.
struct TSheetFormat {
  const char* name;
  int first;
  int second;
};

// The red outline of the sheet and its ticks every 10 mm along the top and the left edge, inside the
// sheet, in dots of a density.
struct TSheetOutline {
  int width = 0, height = 0;
  std::vector<int> topTicks, leftTicks;  // x of the top ticks, y of the left ones
};
TSheetOutline SheetOutline(int first, int second, bool landscape, double dotsPerMmX, double dotsPerMmY);

// The sheet a preview opens on: the smallest standard format that holds a print of that size in mm,
// landscape when it fits so, else portrait; the largest in the print's own orientation when none does.
struct TSheetChoice {
  int format;
  bool landscape;
};
TSheetChoice FittingSheet(double widthMm, double heightMm);

// A sheet as the preview lays it: its format and orientation and, for "Друг", its custom height
// (first) and width (second), in mm.
struct TPreviewSheet {
  int format;
  bool landscape;
  int first, second;
};
TPreviewSheet StandardSheet(const TSheetChoice& choice);
// The sheet's width and height in mm as it lies.
QSizeF LaidSize(const TPreviewSheet& sheet);
// As the user reads it: "А4 пейзаж", "Друг 300 x 526 мм портрет".
QString SheetText(const TPreviewSheet& sheet);
// The standard sheet whose size that is, to a millimetre, as it lies; none for another size.
std::optional<TPreviewSheet> StandardSheetOf(double widthMm, double heightMm);
// The printer takes the sheet's size and orientation.
void PutSheetOnPrinter(const TPreviewSheet& sheet, QPrinter& printer);

// The preview's picture: the map at its offsets on the sheet's outline, with a margin round both.
QImage PreviewPicture(const TMetafile& map, double leftMm, double topMm, const TSheetOutline& sheet, double dotsPerMmX,
                      double dotsPerMmY);

class TPrintPreviewDlg : public QDialog {
public:
  static constexpr int kCustom = 5;

  TPrintPreviewDlg(QWidget* owner, double leftMm, double topMm);

  // The map picture that the caller prints into before showing the form.
  TMetafile& Metafile() { return metafile_; }
  // The sheet the map is laid on; none while no format is chosen.
  std::optional<TPreviewSheet> Sheet() const;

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
  // The image's size over the picture's.
  double ZoomFactor() const { return zoom_; }
  int CustomWidth() const { return formats_[kCustom].second; }
  int CustomHeight() const { return formats_[kCustom].first; }

  // Shown, the form takes its picture and sheet and a size that shows them, up to most of the screen.
  void setVisible(bool visible) override;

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
  double zoom_ = 1;
  QToolBar* toolbar_ = nullptr;
};
