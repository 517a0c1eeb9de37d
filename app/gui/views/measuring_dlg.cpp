// The measuring tool window.
#include "app/gui/views/measuring_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "app/core/mapops/measures.h"
#include "formkit/tool_header.h"

namespace {

constexpr int kMargin = 6, kBoxWidth = 100;

QLineEdit* Box(QWidget* page, const char* name) {
  auto* box = new QLineEdit(page);
  box->setObjectName(QString::fromUtf8(name));
  box->setReadOnly(true);
  QPalette face = box->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  box->setPalette(face);
  box->setMinimumWidth(kBoxWidth);
  return box;
}

QLabel* Label(QWidget* page, const char* text) { return new QLabel(QString::fromUtf8(text), page); }

QGridLayout* Grid(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(grid->rowCount(), 1);
  return grid;
}

// A box with its caption before it and its unit after it, on the row of the page's grid.
QLineEdit* Row(QWidget* page, int row, const char* caption, const char* name, const char* unit) {
  auto* grid = static_cast<QGridLayout*>(page->layout());
  QLineEdit* box = Box(page, name);
  grid->addWidget(Label(page, caption), row, 0);
  grid->addWidget(box, row, 1);
  if (*unit) grid->addWidget(Label(page, unit), row, 2);
  return box;
}

// A caption over the box, with the unit after the box.
QLineEdit* Under(QWidget* page, const char* caption, const char* name, const char* unit) {
  auto* grid = static_cast<QGridLayout*>(page->layout());
  QLineEdit* box = Box(page, name);
  grid->addWidget(Label(page, caption), 0, 0, 1, 3);
  grid->addWidget(box, 1, 0, 1, 2);
  if (*unit) grid->addWidget(Label(page, unit), 1, 2);
  return box;
}

QWidget* Page(QTabWidget* pages, const char* name, const char* caption) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromUtf8(name));
  Grid(page);
  pages->addTab(page, QString::fromUtf8(caption));
  return page;
}

}  // namespace

TMeasuringDlg::TMeasuringDlg(QWidget* owner, TActiveViewScale activeViewScale)
    : TAToolForm(owner), activeViewScale_(std::move(activeViewScale)) {
  setObjectName(QStringLiteral("MeasuringDlg"));
  setWindowTitle(QStringLiteral("Измервания"));
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  // Every tab in sight: the window grows to them, not the tabs into scroll buttons.
  Pages->setUsesScrollButtons(false);
  DistanceSheet = Page(Pages, "DistanceSheet", "Разстояния");
  edDist = Row(DistanceSheet, 0, "Между две точки:", "edDist", "м");
  edDeltaX = Row(DistanceSheet, 1, "по X:", "edDeltaX", "м");
  edDeltaY = Row(DistanceSheet, 2, "по Y:", "edDeltaY", "м");
  AngleSheet = Page(Pages, "AngleSheet", "Ъгъл");
  edAngle = Under(AngleSheet, "Ъгъл, зададен от три точки:", "edAngle", "grad");
  AreaSheet = Page(Pages, "AreaSheet", "Площ");
  edArea = Under(AreaSheet, "Площ, заградена от посочените точки:", "edArea", "кв. м");
  MapSheet = Page(Pages, "MapSheet", "Карта");
  edMapSheet = Under(MapSheet, "Номер на картен лист:", "edMapSheet", "");
  // The design size is the least one; the pages' texts in the window's font may need more.
  const int top = TToolHeader::kDefaultHeight;
  const QSize pages = Pages->sizeHint().expandedTo(QSize(kClientWidth, kClientHeight));
  resize(pages.width(), top + pages.height());
  Pages->setGeometry(0, top, pages.width(), pages.height());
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
