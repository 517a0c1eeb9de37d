// The print preview: the map picture, the sheet's outline and the zoom.
#include "app/reports/print/print_preview_dlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

#include "app/reports/print/device_measure.h"
#include "app/shell/windows/number_text.h"

namespace {

// The names begin with the Cyrillic capital А.
constexpr TSheetFormat kFormats[] = {{"А4", 210, 297}, {"А3", 297, 420},  {"А2", 420, 594},
                                     {"А1", 594, 841}, {"А0", 841, 1189}, {"Друг", 526, 526}};
// The margin of the sheet view beyond the map and its offsets, in dots.
constexpr int kSheetMargin = 150;
constexpr int kTickLength = 10;
constexpr double kTickMm = 10;

}  // namespace

TSheetOutline SheetOutline(int first, int second, bool landscape, double f, double g) {
  const double w = landscape ? f * second : f * first, h = landscape ? g * first : g * second;
  TSheetOutline outline{static_cast<int>(w), static_cast<int>(h), {}, {}};
  for (int i = 1; i < static_cast<int>(w * 0.1); ++i) outline.topTicks.push_back(static_cast<int>(kTickMm * f * i));
  for (int i = 1; i < static_cast<int>(h * 0.1); ++i) outline.leftTicks.push_back(static_cast<int>(kTickMm * g * i));
  return outline;
}

QImage PreviewPicture(const TMetafile& map, double leftMm, double topMm, const std::optional<TSheetOutline>& sheet,
                      double f, double g) {
  const int margin = sheet ? kSheetMargin : 0;
  QImage image(map.Width + static_cast<int>(4 * leftMm) + margin, map.Height + static_cast<int>(4 * topMm) + margin,
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QPointF at = sheet ? QPointF(static_cast<int>(f * leftMm), static_cast<int>(g * topMm)) : QPointF(0, 0);
  if (!map.Svg.isEmpty()) QSvgRenderer(map.Svg).render(&painter, QRectF(at, QSizeF(map.Width, map.Height)));
  if (!sheet) return image;
  painter.setPen(QPen(Qt::red, 0));
  const QPoint ring[] = {{0, 0}, {sheet->width, 0}, {sheet->width, sheet->height}, {0, sheet->height}, {0, 0}};
  painter.drawPolyline(ring, 5);
  for (const int x : sheet->topTicks) painter.drawLine(x, 0, x, kTickLength);
  for (const int y : sheet->leftTicks) painter.drawLine(0, y, kTickLength, y);
  return image;
}

TPrintPreviewDlg::TPrintPreviewDlg(QWidget* owner, double leftMm, double topMm)
    : QDialog(owner), left_(leftMm), top_(topMm), dotsPerMmX_(DeviceDotsPerMm(nullptr)) {
  TDeviceMeasure screen;
  screen.SetDevice(nullptr);
  dotsPerMmY_ = screen.DotsPerMmY;
  std::copy(std::begin(kFormats), std::end(kFormats), formats_);
  setObjectName("TPrintPreviewDlg");
  setWindowTitle("Печатен преглед");
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(486, 388);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* toolbar = new QToolBar(this);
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
  cbPageFormats->setCurrentIndex(-1);
  toolbar->addWidget(cbPageFormats);
  cbLandscape = new QComboBox(toolbar);
  cbLandscape->setObjectName("cbLandscape");
  cbLandscape->addItems({"Пейзаж", "Портрет"});
  cbLandscape->setCurrentIndex(0);
  QAction* landscapeItem = toolbar->addWidget(cbLandscape);
  edWidth = new QLineEdit(toolbar);
  edWidth->setObjectName("edWidth");
  edHeight = new QLineEdit(toolbar);
  edHeight->setObjectName("edHeight");
  QAction* widthItem = toolbar->addWidget(edWidth);
  QAction* heightItem = toolbar->addWidget(edHeight);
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
  imgPreview->resize(472, 330);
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
  connect(edWidth, &QLineEdit::textEdited, this, [this] { edSizeChange(edWidth, formats_[kCustom].second); });
  connect(edHeight, &QLineEdit::textEdited, this, [this] { edSizeChange(edHeight, formats_[kCustom].first); });
}

void TPrintPreviewDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TPrintPreviewDlg::FormShow() {
  ShowPicture(PreviewPicture(metafile_, left_, top_, std::nullopt, dotsPerMmX_, dotsPerMmY_));
}

void TPrintPreviewDlg::ShowPicture(QImage picture) {
  picture_ = std::move(picture);
  Refit();
}

void TPrintPreviewDlg::Refit() {
  // The image draws its picture proportionally in its own size.
  if (picture_.isNull()) return;
  imgPreview->setPixmap(
      QPixmap::fromImage(picture_.scaled(imgPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TPrintPreviewDlg::DrawSheet() {
  const int index = cbPageFormats->currentIndex();
  if (index < 0) return;
  const TSheetFormat& format = formats_[cbPageFormats->itemData(index).toInt()];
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

void TPrintPreviewDlg::edSizeChange(QLineEdit* edit, int& field) {
  const std::optional<int> value = ReadWhole(edit->text().toStdString());
  if (!value) {
    QApplication::beep();
    return;
  }
  field = *value;
  DrawSheet();
}

void TPrintPreviewDlg::Zoom(double factor) {
  const int height = static_cast<int>(imgPreview->height() * factor);
  const int width = static_cast<int>(imgPreview->width() * factor);
  imgPreview->resize(width, height);
  Refit();
}
