// The chain point-numbering window.
#include "edkit/point_lists/line_points_dlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "edkit/edit_frame.h"
#include "edkit/edkit_strings.h"
#include "edkit/main_window_place.h"
#include "edkit/named_widget.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/user_objects.h"
#include "utils/message_box.h"
#include "viewkit/panel_wst.h"

namespace {

constexpr int kPointWidth = 150, kNumberWidth = 61;
// The number stands one pixel below the vertex.
constexpr int kNumberDrop = 1;
const char* const kStartValue = "1";
const char* const kLinePrefix = "Номер на линия: ";
const char* const kTypePrefix = "Тип: ";
const char* const kNotInteger = "Номерата на тези точки не са цели числа и не са записани:";

QColor WindowColor(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QTableWidgetItem* Cell(const QString& text, Qt::ItemFlags flags) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(flags);
  return item;
}

// The wait cursor and the gauge for the length of a save, given back on every way out. The grid
// and the buttons are off meanwhile: the save lets the window's events run between the rows.
struct TSaveProgress {
  TSaveProgress(QProgressBar& gauge, int count, std::initializer_list<QWidget*> held) : gauge_(gauge), held_(held) {
    for (QWidget* w : held_) w->setEnabled(false);
    gauge_.setRange(0, count);
    gauge_.setValue(0);
    gauge_.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TSaveProgress() {
    QApplication::restoreOverrideCursor();
    gauge_.hide();
    for (QWidget* w : held_) w->setEnabled(true);
  }
  QProgressBar& gauge_;
  std::vector<QWidget*> held_;
};

}  // namespace

TLinePointsDlg::TLinePointsDlg(QWidget* owner, IIOServicesBase& services) : QDialog(owner), services_(services) {
  setupUi(this);
  setWindowTitle(QStringLiteral("Номериране на точките на линия"));
  LineLabel->setText(QString::fromUtf8(kLinePrefix));
  TypeLabel->setText(QString::fromUtf8(kTypePrefix));
  PointsListEditor->setColumnWidth(kPointColumn, kPointWidth);
  PointsListEditor->setColumnWidth(kNumberColumn, kNumberWidth);
  // Rows keep one height: a long list is laid out once, never row by row.
  PointsListEditor->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StartFromEdit->setText(QString::fromUtf8(kStartValue));
  btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

  connect(PointsListEditor, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { PointsListEditorSelectCell(row); });
  connect(AutoNumberButton, &QPushButton::clicked, this, [this] { AutoNumberButtonClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });

  previousPaint_ = services_.OnPaint;
  services_.OnPaint = [this](TPanelWst* panel, TBundles* bundles) { PaintEvent(panel, bundles); };
  painting_ = true;
  FormCreate();
}

TLinePointsDlg::~TLinePointsDlg() {
  // The services outlive the window: they must not keep a painter of a window that is gone.
  if (painting_) services_.OnPaint = previousPaint_;
}

void TLinePointsDlg::FormCreate() {
  cgProgress->hide();
  adjustSize();
  main_window_place::PlaceInsideRight(*this);
}

void TLinePointsDlg::SetChain(TLayer* layer, int chainInfo) { SetChains(layer, {chainInfo}); }

void TLinePointsDlg::SetChains(TLayer* layer, const std::vector<int>& chainInfos) {
  services_.SetupPanel();
  const int viewScale = services_.Panel ? services_.Panel->Primitives().ViewScale() : 0;
  Fill(layer, layer ? chain_points::ListChains(*layer, chainInfos, viewScale) : std::vector<TListedVertex>{});
  if (locateLine_ && layer)
    for (int info : chainInfos)
      if (std::any_of(points_.begin(), points_.end(), [info](const ChainPoint& p) { return p.Info == info; }))
        locateLine_(layer, info);
  unsaved_.clear();
  RedrawView();
}

void TLinePointsDlg::SetPoints(TLayer* layer, const std::vector<ChainPoint>& points) {
  Fill(layer, layer ? chain_points::ListPoints(*layer, points) : std::vector<TListedVertex>{});
  if (locateLine_ && layer)
    for (const ChainPoint& p : points_) locateLine_(layer, p.Info);
  unsaved_.clear();
  RedrawView();
}

void TLinePointsDlg::Fill(TLayer* layer, const std::vector<TListedVertex>& rows) {
  layer_ = layer;
  selected_ = -1;
  points_.clear();
  points_.reserve(rows.size());
  const QSignalBlocker quiet(PointsListEditor);
  PointsListEditor->setUpdatesEnabled(false);
  PointsListEditor->clearContents();
  PointsListEditor->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i);
    PointsListEditor->setItem(r, kPointColumn, Cell(rows[i].key, Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    PointsListEditor->setItem(r, kNumberColumn,
                              Cell(rows[i].number, Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable));
    points_.push_back(rows[i].point);
  }
  PointsListEditor->setUpdatesEnabled(true);
  ShowLabels({}, {});
}

void TLinePointsDlg::RedrawView() {
  services_.SetupPanel();
  if (services_.Panel) services_.Panel->Redraw();
}

void TLinePointsDlg::ShowLabels(const QString& line, const QString& type) {
  LineLabel->setText(QString::fromUtf8(kLinePrefix) + line);
  TypeLabel->setText(QString::fromUtf8(kTypePrefix) + type);
}

void TLinePointsDlg::HideNumbers() {
  if (painting_) services_.OnPaint = previousPaint_;
  painting_ = false;
  RedrawView();
}

TPrimitiveCH* TLinePointsDlg::GetChain(int info) {
  if (!layer_) return nullptr;
  TPrimitiveCH* ch = layer_->Get_CH();
  return ch->FindRecord(info) ? ch : nullptr;
}

TPrimitiveND* TLinePointsDlg::GetNode(int info) {
  if (!layer_) return nullptr;
  TPrimitiveND* nd = layer_->Get_ND();
  return nd->FindRecord(info) ? nd : nullptr;
}

bool TLinePointsDlg::SetPointNumber(const ChainPoint& point, int number) {
  if (layer_ && chain_points::SaveNumber(*layer_, point, number)) return true;
  unsaved_.push_back(point);
  return false;
}

void TLinePointsDlg::AutoNumberButtonClick() {
  bool ok = false;
  const int start = StartFromEdit->text().trimmed().toInt(&ok);
  if (!ok) {
    StartFromEdit->clear();
    StartFromEdit->setFocus();
    return;
  }
  PointsListEditor->setUpdatesEnabled(false);
  for (int r = 0; r < PointsListEditor->rowCount(); ++r)
    PointsListEditor->item(r, kNumberColumn)->setText(QString::number(start + r));
  PointsListEditor->setUpdatesEnabled(true);
}

void TLinePointsDlg::SaveButtonClick() {
  if (saveBegin_) saveBegin_();
  unsaved_.clear();
  QStringList refused;
  {
    const TSaveProgress progress(*cgProgress, static_cast<int>(points_.size()),
                                 {PointsListEditor, SaveButton, AutoNumberButton, StartFromEdit});
    for (std::size_t n = 0; n < points_.size(); ++n) {
      cgProgress->setValue(static_cast<int>(n));
      QApplication::processEvents();
      const ChainPoint& point = points_[n];
      if (!GetChain(point.Info)) continue;
      const QTableWidgetItem* cell = PointsListEditor->item(static_cast<int>(n), kNumberColumn);
      const std::optional<int> number = chain_points::ParseNumber(cell ? cell->text() : QString());
      if (!number) {
        // Storing 0 would erase the number the vertex has: the cell is refused instead.
        refused.push_back(PointsListEditor->item(static_cast<int>(n), kPointColumn)->text() + " - " + cell->text());
        unsaved_.push_back(point);
        continue;
      }
      SetPointNumber(point, *number);
    }
  }
  if (!refused.isEmpty())
    MessageBoxes::Show((QString::fromUtf8(kNotInteger) + "\n" + refused.join("\n")).toStdString(),
                       edkit_string::Text(edkit_string::kAttention).toStdString(),
                       MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
  if (saveEnd_) saveEnd_(unsaved_.empty());
  const std::vector<ChainPoint> failed = unsaved_;
  SetPoints(layer_, failed);
}

void TLinePointsDlg::PointsListEditorSelectCell(int row) {
  TPrimitiveCH* ch = row >= 0 && row < static_cast<int>(points_.size()) ? GetChain(points_[row].Info) : nullptr;
  if (!ch) {
    ShowLabels({}, {});
    return;
  }
  QString type;
  TUserObjects* classes = layer_->Get_UO();
  if (classes && classes->FindRecord(prim_kind::Chain, ch->Get_UserIndex()))
    type = QString::fromStdString(classes->Get_Name());
  ShowLabels(QString::number(points_[row].Info), type);
  selected_ = row;
  RedrawView();
}

void TLinePointsDlg::btnCloseClick() {
  if (OnExitClick) OnExitClick(this);
}

void TLinePointsDlg::PaintEvent(TPanelWst* panel, TBundles* bundles) {
  if (previousPaint_) previousPaint_(panel, bundles);
  if (!panel || !panel->Primitives().Active()) return;
  DrawPointNumbers(*panel);
  DrawSelectedPoint(*panel);
}

int TLinePointsDlg::StoredNumber(const ChainPoint& point) {
  TPrimitiveCH* ch = GetChain(point.Info);
  if (!ch || !ch->Get_PointsInfosPtr() || point.Index >= ch->Get_PointsCount()) return 0;
  return ch->Get_PointsInfos(point.Index);
}

void TLinePointsDlg::DrawPointNumbers(TPanelWst& panel) {
  QPainter& dc = *panel.Primitives().DC();
  const int ascent = dc.fontMetrics().ascent();
  for (const ChainPoint& p : points_) {
    const int number = StoredNumber(p);
    if (number == 0) continue;
    TDPoint d{};
    panel.Primitives().WorldToDevicePnts(&p.Pos, 1, &d);
    dc.drawText(QPoint(d.X, d.Y + kNumberDrop + ascent), QString::number(number));
  }
}

void TLinePointsDlg::DrawSelectedPoint(TPanelWst& panel) {
  if (selected_ < 0 || selected_ >= static_cast<int>(points_.size()) || !GetChain(points_[selected_].Info)) return;
  TDPoint d{};
  panel.Primitives().WorldToDevicePnts(&points_[selected_].Pos, 1, &d);
  QPainter& dc = *panel.Primitives().DC();
  dc.save();
  dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  dc.setPen(QPen(WindowColor(kSelectionColor), 1, Qt::SolidLine));
  dc.setBrush(Qt::NoBrush);
  for (int radius : {kOuterRadius, kInnerRadius}) dc.drawEllipse(QPoint(d.X, d.Y), radius, radius);
  dc.restore();
}
