// The measuring tool window.
#include "app/gui/views/measuring_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "app/core/mapops/measures.h"
#include "formkit/tool_header.h"

namespace {

constexpr int kMargin = 6, kRowHeight = 24, kBoxLeft = 90, kBoxWidth = 100, kBoxHeight = 20;

QLineEdit* Box(QWidget* page, const char* name, int x, int y, int width) {
  auto* box = new QLineEdit(page);
  box->setObjectName(QString::fromUtf8(name));
  box->setReadOnly(true);
  QPalette face = box->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  box->setPalette(face);
  box->setGeometry(x, y, width, kBoxHeight);
  return box;
}

QLabel* Label(QWidget* page, const char* text, int x, int y) {
  auto* label = new QLabel(QString::fromUtf8(text), page);
  label->move(x, y + 2);
  return label;
}

// A box with its caption before it and its unit after it.
QLineEdit* Row(QWidget* page, const char* caption, const char* name, const char* unit, int y) {
  Label(page, caption, kMargin, y);
  QLineEdit* box = Box(page, name, kBoxLeft, y, kBoxWidth);
  if (*unit) Label(page, unit, kBoxLeft + kBoxWidth + 4, y);
  return box;
}

QWidget* Page(QTabWidget* pages, const char* name, const char* caption) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromUtf8(name));
  pages->addTab(page, QString::fromUtf8(caption));
  return page;
}

}  // namespace

TMeasuringDlg::TMeasuringDlg(QWidget* owner, TActiveViewScale activeViewScale)
    : TAToolForm(owner), activeViewScale_(std::move(activeViewScale)) {
  setObjectName(QStringLiteral("MeasuringDlg"));
  setWindowTitle(QStringLiteral("Измервания"));
  const int top = TToolHeader::kDefaultHeight;
  resize(kClientWidth, top + kClientHeight);
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->setGeometry(0, top, kClientWidth, kClientHeight);
  DistanceSheet = Page(Pages, "DistanceSheet", "Разстояния");
  edDist = Row(DistanceSheet, "Между две точки:", "edDist", "м", kMargin);
  edDeltaX = Row(DistanceSheet, "по X:", "edDeltaX", "м", kMargin + kRowHeight);
  edDeltaY = Row(DistanceSheet, "по Y:", "edDeltaY", "м", kMargin + 2 * kRowHeight);
  AngleSheet = Page(Pages, "AngleSheet", "Ъгъл");
  Label(AngleSheet, "Ъгъл, зададен от три точки:", kMargin, kMargin);
  edAngle = Box(AngleSheet, "edAngle", kMargin, kMargin + kRowHeight, kBoxWidth);
  Label(AngleSheet, "grad", kMargin + kBoxWidth + 4, kMargin + kRowHeight);
  AreaSheet = Page(Pages, "AreaSheet", "Площ");
  Label(AreaSheet, "Площ, заградена от посочените точки:", kMargin, kMargin);
  edArea = Box(AreaSheet, "edArea", kMargin, kMargin + kRowHeight, kBoxWidth);
  Label(AreaSheet, "кв. м", kMargin + kBoxWidth + 4, kMargin + kRowHeight);
  MapSheet = Page(Pages, "MapSheet", "Карта");
  Label(MapSheet, "Номер на картен лист:", kMargin, kMargin);
  edMapSheet = Box(MapSheet, "edMapSheet", kMargin, kMargin + kRowHeight, kBoxWidth);
  connect(Pages, &QTabWidget::currentChanged, this, [this](int index) { PagesChange(index); });
}

int TMeasuringDlg::GetMode() const { return Pages->currentIndex(); }

void TMeasuringDlg::SetPoints(const TUPoint* points, int count) {
  points_.assign(points, points + count);
  Recalc();
  points_.clear();
}

void TMeasuringDlg::ClearPoints() {
  points_.clear();
  Recalc();
}

void TMeasuringDlg::Recalc() {
  switch (GetMode()) {
    case kDistance: {
      echoLimit_ = 2;
      const measures::TDistanceTexts texts = measures::Distance(points_);
      edDist->setText(texts.Dist);
      edDeltaX->setText(texts.DeltaX);
      edDeltaY->setText(texts.DeltaY);
      break;
    }
    case kAngle:
      echoLimit_ = 3;
      edAngle->setText(measures::Angle(points_));
      break;
    case kArea:
      echoLimit_ = 30;
      edArea->setText(measures::Area(points_));
      break;
    case kMapSheet:
      echoLimit_ = 1;
      edMapSheet->setText(measures::MapSheet(points_, points_.empty() ? std::nullopt : activeViewScale_()));
      break;
  }
}

void TMeasuringDlg::PagesChange(int index) {
  ClearPoints();
  Recalc();
  if (OnModeChange) OnModeChange(index);
}
