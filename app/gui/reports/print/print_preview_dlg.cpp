// The print preview: the map picture, the sheet's outline and the zoom.
#include "app/gui/reports/print/print_preview_dlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QSvgRenderer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/gui/reports/print/device_measure.h"
#include "app/gui/shell/number_text.h"

namespace {

// The names begin with the Cyrillic capital А.
constexpr TSheetFormat kFormats[] = {{"А4", 210, 297}, {"А3", 297, 420},  {"А2", 420, 594},
                                     {"А1", 594, 841}, {"А0", 841, 1189}, {"Друг", 526, 526}};
// Indexes up to this one are standard sheets, from smallest to largest, and the next is the custom
// size. The index also serves as the format number in the combo box and in the sheet structures,
// so the order must not change.
constexpr int kLargestStandard = 4;
// The white round the sheet and the map, in mm.
constexpr double kSheetMarginMm = 10;
// In pixels of the picture, whatever the density, while the spacing of the ticks is in
// millimetres.
constexpr int kTickLength = 10;
constexpr double kTickMm = 10;
// The share of the screen the form may take at most.
constexpr double kScreenShare = 0.9;

}  // namespace

// f and g are dots per millimetre across and down, and sizes are cut to whole pixels. With f = 4
// an upright 210 mm sheet is 840 wide with ticks at 40, 80 and so on to 800; the strict comparison
// leaves out a tick on the far edge.
TSheetOutline SheetOutline(int first, int second, bool landscape, double f, double g) {
  const int widthMm = landscape ? second : first, heightMm = landscape ? first : second;
  TSheetOutline outline{static_cast<int>(f * widthMm), static_cast<int>(g * heightMm), {}, {}};
  for (int i = 1; kTickMm * i < widthMm; ++i) outline.topTicks.push_back(static_cast<int>(kTickMm * f * i));
  for (int i = 1; kTickMm * i < heightMm; ++i) outline.leftTicks.push_back(static_cast<int>(kTickMm * g * i));
  return outline;
}

// The first sheet that holds the print wins, and landscape is tried before portrait. A print of
// 100 x 100 gets the first format in landscape; 200 x 280 is too high for that and gets the same
// format in portrait.
TSheetChoice FittingSheet(double widthMm, double heightMm) {
  for (int i = 0; i <= kLargestStandard; ++i) {
    const TSheetFormat& format = kFormats[i];
    if (widthMm <= format.second && heightMm <= format.first) return {i, true};
    if (widthMm <= format.first && heightMm <= format.second) return {i, false};
  }
  // No sheet holds the print: the largest is returned, laid along the longer side, so callers
  // cannot take the result as proof of a fit.
  return {kLargestStandard, widthMm >= heightMm};
}

TPreviewSheet StandardSheet(const TSheetChoice& choice) {
  const TSheetFormat& format = kFormats[choice.format];
  return {choice.format, choice.landscape, format.first, format.second};
}

// `first` and `second` are the upright width and height; landscape swaps them, so 210 x 297 is
// laid as 297 x 210.
QSizeF LaidSize(const TPreviewSheet& sheet) {
  return sheet.landscape ? QSizeF(sheet.second, sheet.first) : QSizeF(sheet.first, sheet.second);
}

QString SheetText(const TPreviewSheet& sheet) {
  const QString orientation = sheet.landscape ? "пейзаж" : "портрет";
  if (sheet.format != TPrintPreviewDlg::kCustom) return QString("%1 %2").arg(kFormats[sheet.format].name, orientation);
  const QSizeF laid = LaidSize(sheet);
  return QString("%1 %2 x %3 мм %4")
      .arg(kFormats[sheet.format].name)
      .arg(laid.width())
      .arg(laid.height())
      .arg(orientation);
}

// A difference under 1 mm on each side is allowed, for sizes that went through rounding: 209.6 x
// 297.3 is found as 210 x 297, while 211 x 297 is not.
std::optional<TPreviewSheet> StandardSheetOf(double widthMm, double heightMm) {
  for (int i = 0; i <= kLargestStandard; ++i)
    for (const bool landscape : {false, true}) {
      const TPreviewSheet sheet = StandardSheet({i, landscape});
      const QSizeF laid = LaidSize(sheet);
      if (std::abs(laid.width() - widthMm) < 1 && std::abs(laid.height() - heightMm) < 1) return sheet;
    }
  return std::nullopt;
}

void PutSheetOnPrinter(const TPreviewSheet& sheet, QPrinter& printer) {
  // Indexed by format number, so it must keep the order of kFormats.
  constexpr QPageSize::PageSizeId kStandardIds[] = {QPageSize::A4, QPageSize::A3, QPageSize::A2, QPageSize::A1,
                                                    QPageSize::A0};
  const QSizeF laid = LaidSize(sheet);
  // A page size is given upright; the orientation lays it.
  const QPageSize size =
      sheet.format <= kLargestStandard
          ? QPageSize(kStandardIds[sheet.format])
          : QPageSize(QSizeF(std::min(laid.width(), laid.height()), std::max(laid.width(), laid.height())),
                      QPageSize::Millimeter);
  printer.setPageSize(size);
  // Decided from the laid size, not the landscape flag, so it agrees with the upright size above:
  // a custom sheet laid 400 x 300 becomes a 300 x 400 page in landscape. A square one is set as
  // portrait.
  printer.setPageOrientation(laid.width() > laid.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QImage PreviewPicture(const TMetafile& map, double leftMm, double topMm, const TSheetOutline& sheet, double f,
                      double g) {
  // The sheet's corner is the picture's origin, and the offsets move only the map.
  const QPoint at(static_cast<int>(f * leftMm), static_cast<int>(g * topMm));
  // Wide enough for whichever reaches further, map or sheet. The extra pixel holds the outline's
  // right line, which lies at x = sheet.width. With f = 4, an offset of 5 mm, a map of 1000 and a
  // sheet of 840 the width is max(1020, 841) + 40 = 1060.
  const int width = std::max(at.x() + map.Width, sheet.width + 1) + static_cast<int>(f * kSheetMarginMm);
  const int height = std::max(at.y() + map.Height, sheet.height + 1) + static_cast<int>(g * kSheetMarginMm);
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::white);
  QPainter painter(&image);
  // The map goes first so that the outline and ticks stay visible over it; an empty picture leaves
  // the sheet alone.
  if (!map.Svg.isEmpty()) QSvgRenderer(map.Svg).render(&painter, QRectF(at, QSizeF(map.Width, map.Height)));
  // Width 0 is a cosmetic pen, one pixel wide.
  painter.setPen(QPen(Qt::red, 0));
  const QPoint ring[] = {{0, 0}, {sheet.width, 0}, {sheet.width, sheet.height}, {0, sheet.height}, {0, 0}};
  painter.drawPolyline(ring, 5);
  for (const int x : sheet.topTicks) painter.drawLine(x, 0, x, kTickLength);
  for (const int y : sheet.leftTicks) painter.drawLine(0, y, kTickLength, y);
  return image;
}

TPrintPreviewDlg::TPrintPreviewDlg(QWidget* owner, double leftMm, double topMm)
    : QDialog(owner), left_(leftMm), top_(topMm), dotsPerMmX_(DeviceDotsPerMm(nullptr)) {
  TDeviceMeasure screen;
  screen.SetDevice(nullptr);
  dotsPerMmY_ = screen.DotsPerMmY;
  // Each dialog works on its own copy, because the custom entry is changed by the size edits.
  std::copy(std::begin(kFormats), std::end(kFormats), formats_);
  setObjectName("TPrintPreviewDlg");
  setWindowTitle("Печатен преглед");
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* toolbar = toolbar_ = new QToolBar(this);
  layout->addWidget(toolbar);
  acExit = toolbar->addAction("Изход");
  acExit->setObjectName("acExit");
  acZoomIn = toolbar->addAction("+");
  acZoomIn->setObjectName("acZoomIn");
  acZoomIn->setToolTip("Увеличение");
  acZoomOut = toolbar->addAction("-");
  acZoomOut->setObjectName("acZoomOut");
  acZoomOut->setToolTip("Намаление");
  toolbar->addSeparator();
  acSheet = toolbar->addAction("Лист");
  acSheet->setObjectName("acSheet");
  cbPageFormats = new QComboBox(toolbar);
  cbPageFormats->setObjectName("cbPageFormats");
  cbPageFormats->setToolTip("Формат");
  cbPageFormats->setMinimumContentsLength(5);
  for (int i = 0; i < 6; ++i) cbPageFormats->addItem(formats_[i].name, i);
  // Adding items selects the first one, so the choice is cleared again. Sheet() relies on this to
  // return none until a format is chosen, and FormShow to get a change signal on the first show.
  cbPageFormats->setCurrentIndex(-1);
  toolbar->addWidget(cbPageFormats);
  cbLandscape = new QComboBox(toolbar);
  cbLandscape->setObjectName("cbLandscape");
  // Index 0 means landscape wherever this box is read, so the order of the two items matters.
  cbLandscape->addItems({"Пейзаж", "Портрет"});
  cbLandscape->setCurrentIndex(0);
  QAction* landscapeItem = toolbar->addWidget(cbLandscape);
  edWidth = new QLineEdit(toolbar);
  edWidth->setObjectName("edWidth");
  edHeight = new QLineEdit(toolbar);
  edHeight->setObjectName("edHeight");
  QAction* widthItem = toolbar->addWidget(edWidth);
  QAction* heightItem = toolbar->addWidget(edHeight);
  // A widget in a toolbar is shown and hidden through its action, not by its own setVisible.
  widthItem->setVisible(false);
  heightItem->setVisible(false);
  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName("ScrollBox");
  ScrollBox->setBackgroundRole(QPalette::Base);
  QPalette white = ScrollBox->palette();
  white.setColor(QPalette::Base, Qt::white);
  ScrollBox->setPalette(white);
  imgPreview = new QLabel;
  imgPreview->setObjectName("imgPreview");
  imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The scroll area takes ownership of the label. It does not resize it, so Refit has to.
  ScrollBox->setWidget(imgPreview);
  layout->addWidget(ScrollBox);

  connect(acExit, &QAction::triggered, this, &QDialog::accept);
  connect(acZoomIn, &QAction::triggered, this, [this] { Zoom(1.2); });
  connect(acZoomOut, &QAction::triggered, this, [this] { Zoom(0.8); });
  connect(acSheet, &QAction::triggered, this, [this] { DrawSheet(); });
  // The orientation box and the custom size edits stand in the toolbar as its items.
  connect(cbPageFormats, &QComboBox::currentIndexChanged, this, [this, landscapeItem, widthItem, heightItem] {
    const bool custom = cbPageFormats->currentData().toInt() == kCustom;
    landscapeItem->setVisible(!custom);
    widthItem->setVisible(custom);
    heightItem->setVisible(custom);
    cbPageFormatsChange();
  });
  connect(cbLandscape, &QComboBox::currentIndexChanged, this, [this] { DrawSheet(); });
  // textEdited comes only from typing, so filling the edits in cbPageFormatsChange does not lead
  // back here.
  connect(edWidth, &QLineEdit::textEdited, this, [this] { edSizeChange(edWidth, formats_[kCustom].second); });
  connect(edHeight, &QLineEdit::textEdited, this, [this] { edSizeChange(edHeight, formats_[kCustom].first); });
}

std::optional<TPreviewSheet> TPrintPreviewDlg::Sheet() const {
  if (cbPageFormats->currentIndex() < 0) return std::nullopt;
  const int format = cbPageFormats->currentData().toInt();
  return TPreviewSheet{format, cbLandscape->currentIndex() == 0, formats_[format].first, formats_[format].second};
}

// Both show() and exec() pass through here. The picture and window size are prepared before the
// window appears, and not again while it is visible.
void TPrintPreviewDlg::setVisible(bool visible) {
  if (visible && !isVisible()) FormShow();
  QDialog::setVisible(visible);
}

// Chooses the sheet from the map's size in millimetres plus the offsets: 800 pixels at 4 per mm
// and an offset of 5 need 205 mm. metafile_ must be set before the dialog is shown.
void TPrintPreviewDlg::FormShow() {
  const TSheetChoice sheet = FittingSheet(metafile_.Width / dotsPerMmX_ + left_, metafile_.Height / dotsPerMmY_ + top_);
  {
    // Without the block, changing the orientation would draw once with the format not yet chosen.
    // The block ends before the format box is touched, since that signal is needed.
    const QSignalBlocker quiet(cbLandscape);
    cbLandscape->setCurrentIndex(sheet.landscape ? 0 : 1);
  }
  // Setting the index a combo box already has sends no signal, so on a repeated show the sheet
  // must be drawn directly; otherwise the signal draws it.
  if (cbPageFormats->currentIndex() == sheet.format)
    DrawSheet();
  else
    cbPageFormats->setCurrentIndex(sheet.format);
  // As large as the picture at its own size needs, within the screen; the window is centred on its
  // owner afterwards, as a dialog is.
  const QScreen* shownOn = parentWidget() ? parentWidget()->screen() : screen();
  const QRect area = shownOn->availableGeometry();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int frame = 2 * ScrollBox->frameWidth();
  // Room for the scroll bars is added so that they do not cover the picture, and the width never
  // falls below what the layout needs.
  const QSize wanted(std::max(picture_.width() + frame + scrollBar, layout()->minimumSize().width()),
                     picture_.height() + frame + scrollBar + toolbar_->sizeHint().height());
  // A screen area 1920 wide limits the window to 1728; a larger picture is scrolled.
  resize(std::min(wanted.width(), static_cast<int>(area.width() * kScreenShare)),
         std::min(wanted.height(), static_cast<int>(area.height() * kScreenShare)));
}

// Keeps the unscaled picture, from which each zoom is made, so repeated zooming does not blur it
// further.
void TPrintPreviewDlg::ShowPicture(QImage picture) {
  picture_ = std::move(picture);
  Refit();
}

void TPrintPreviewDlg::Refit() {
  // The image draws its picture proportionally in its own size.
  if (picture_.isNull()) return;
  // A picture of 1000 x 800 at zoom 1.2 is shown at 1200 x 960.
  const QSize size(static_cast<int>(picture_.width() * zoom_), static_cast<int>(picture_.height() * zoom_));
  imgPreview->resize(size);
  imgPreview->setPixmap(
      QPixmap::fromImage(zoom_ == 1 ? picture_ : picture_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Builds the whole picture again from the map and the current boxes; the zoom is kept, as Refit
// applies it afterwards.
void TPrintPreviewDlg::DrawSheet() {
  const TSheetFormat& format = formats_[cbPageFormats->currentData().toInt()];
  const bool landscape = cbLandscape->currentIndex() == 0;
  ShowPicture(PreviewPicture(metafile_, left_, top_,
                             SheetOutline(format.first, format.second, landscape, dotsPerMmX_, dotsPerMmY_),
                             dotsPerMmX_, dotsPerMmY_));
}

void TPrintPreviewDlg::cbPageFormatsChange() {
  if (cbPageFormats->currentData().toInt() == kCustom) {
    edWidth->setText(QString::number(CustomWidth()));
    edHeight->setText(QString::number(CustomHeight()));
  }
  DrawSheet();
}

// `field` refers to a custom dimension in formats_. Text that is no whole number beeps and leaves
// both the dimension and the picture as they were.
void TPrintPreviewDlg::edSizeChange(QLineEdit* edit, int& field) {
  const std::optional<int> value = ReadWhole(edit->text().toStdString());
  if (!value) {
    QApplication::beep();
    return;
  }
  field = *value;
  DrawSheet();
}

// Factors accumulate: one step in and one out give 1.2 * 0.8 = 0.96, not 1.
void TPrintPreviewDlg::Zoom(double factor) {
  zoom_ *= factor;
  Refit();
}
