// The primitive information window.
#include "app/gui/views/primitive_info_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "app/core/document/map_document.h"
#include "app/core/mapops/map_view_handlers.h"
#include "app/core/mapops/primitive_info_texts.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive.h"

namespace {

constexpr int kPrimitiveInfoMargin = 4, kLabelWidth = 112, kPrimitiveInfoRowHeight = 21, kPrimitiveInfoBoxHeight = 19,
              kMemoHeight = 34;
constexpr int kInfoBoxWidth = TPrimitiveInfoDlg::kClientWidth - kLabelWidth - 2 * kPrimitiveInfoMargin;
// Between a label's text and its box.
constexpr int kInfoLabelGap = 4;
// QLineEdit's own margin on each side of its text, and room for the cursor after it.
constexpr int kInfoTextMargin = 2, kInfoCursorWidth = 1;

// The width of a box that shows the text in one line whole.
int InfoBoxWidthFor(const QLineEdit& box) {
  QStyleOptionFrame frame;
  frame.initFrom(&box);
  frame.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box);
  const QMargins margins = box.textMargins();
  const int text = box.fontMetrics().horizontalAdvance(box.text()) + 2 * kInfoTextMargin + kInfoCursorWidth +
                   margins.left() + margins.right();
  return box.style()->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(text, box.height()), &box).width();
}

// The width of the memo that shows its longest line whole beside its scroll bar.
int InfoMemoWidthFor(const QPlainTextEdit& memo) {
  int longest = 0;
  for (const QString& line : memo.toPlainText().split('\n'))
    longest = std::max(longest, memo.fontMetrics().horizontalAdvance(line));
  const int margin = static_cast<int>(std::ceil(memo.document()->documentMargin()));
  return longest + 2 * margin + 2 * memo.frameWidth() + memo.verticalScrollBar()->sizeHint().width() + kInfoCursorWidth;
}

}  // namespace

TPrimitiveInfoDlg::TPrimitiveInfoDlg(QWidget* owner, CMapDocument& document) : QWidget(owner), document_(document) {
  setupUi(this);
  QPalette inactive = palette();
  inactive.setColor(QPalette::Base, palette().color(QPalette::Inactive, QPalette::Window));
  // Each row a label and its box, one under the other; the coordinates take a taller one. A box is
  // never lower than its frame and a line of its font need.
  boxHeight_ = std::max(kPrimitiveInfoBoxHeight, edLayer->minimumSizeHint().height());
  const int rowStep = boxHeight_ + kPrimitiveInfoRowHeight - kPrimitiveInfoBoxHeight;
  int top = kPrimitiveInfoMargin;
  const std::pair<QLabel*, QWidget*> rows[] = {{lbLayer, edLayer},
                                               {lbPrimitive, edPrimitive},
                                               {lbUserIndex, edUserIndex},
                                               {lbInfo, edInfo},
                                               {lbLayerstoreInfo, edLayerstoreInfo},
                                               {lbType, edType},
                                               {lbOther, edOther},
                                               {lbBirthDate, edBirthDate},
                                               {lbDeathDate, edDeathDate},
                                               {lbCoords, memoCoords},
                                               {lbAngle, edAngle}};
  for (const auto& [label, box] : rows) {
    box->setPalette(inactive);
    const int height = box == memoCoords ? kMemoHeight : boxHeight_;
    rows_.push_back({label, box, top, height});
    top += box == memoCoords ? kMemoHeight + 2 : rowStep;
  }
  // The design height is the least one.
  height_ = std::max<int>(kClientHeight, top + kPrimitiveInfoMargin);
  for (QWidget* hidden : {static_cast<QWidget*>(lbCoords), static_cast<QWidget*>(memoCoords),
                          static_cast<QWidget*>(lbAngle), static_cast<QWidget*>(edAngle)})
    hidden->hide();
  FitToTexts();
}

void TPrimitiveInfoDlg::FitToTexts() {
  int labelWidth = kLabelWidth, boxWidth = kInfoBoxWidth;
  for (const Row& row : rows_) {
    if (row.label->isHidden()) continue;
    labelWidth = std::max(labelWidth, row.label->fontMetrics().horizontalAdvance(row.label->text()) + kInfoLabelGap);
    if (const auto* line = qobject_cast<const QLineEdit*>(row.box))
      boxWidth = std::max(boxWidth, InfoBoxWidthFor(*line));
    else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(row.box))
      boxWidth = std::max(boxWidth, InfoMemoWidthFor(*memo));
  }
  int width = kPrimitiveInfoMargin + labelWidth + boxWidth + kPrimitiveInfoMargin;
  // Within the screen, the tool window's frame beside it: a longer text scrolls in its box.
  if (const QScreen* shown = screen()) {
    const QWidget* host = window();
    const int frame = host->frameGeometry().width() - host->width();
    width = std::min(width, shown->availableGeometry().width() - std::max(frame, 0));
    boxWidth = std::max(width - labelWidth - 2 * kPrimitiveInfoMargin, 0);
  }
  for (const Row& row : rows_) {
    row.label->setGeometry(kPrimitiveInfoMargin, row.top, labelWidth, boxHeight_);
    row.box->setGeometry(kPrimitiveInfoMargin + labelWidth, row.top, boxWidth, row.height);
  }
  setFixedSize(width, height_);
}

void TPrimitiveInfoDlg::SetPrimitive(TPrimitive* primitive) {
  primitive_ = primitive;
  ShowInfo();
}

void TPrimitiveInfoDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ShowInfo();
}

void TPrimitiveInfoDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Hosted, the window takes its tool window's size.
  if (QWidget* host = parentWidget(); host && host->isWindow() && host->size() != size()) resize(host->size());
}

void TPrimitiveInfoDlg::ShowNone() {
  for (QLabel* l : {lbLayer, lbPrimitive, lbUserIndex, lbInfo, lbType, lbBirthDate, lbDeathDate, lbLayerstoreInfo})
    l->setEnabled(false);
  for (QLineEdit* b : {edLayer, edPrimitive, edUserIndex, edInfo, edType, edBirthDate, edDeathDate, edLayerstoreInfo})
    b->clear();
  for (QWidget* w : std::initializer_list<QWidget*>{lbOther, edOther, lbCoords, memoCoords, lbAngle, edAngle})
    w->hide();
  FitToTexts();
}

void TPrimitiveInfoDlg::ShowInfo() {
  if (!primitive_) return ShowNone();
  const int kind = primitive_->Get_PrimitiveType();
  // Only polygons and geodetic points show the identifying text of their register.
  const QString identifying = kind == prim_kind::Polygon || kind == prim_kind::GeoPoint
                                  ? QString::fromStdString(OnPrimitiveName(document_, primitive_))
                                  : QString();
  const TPrimitiveInfoTexts t = PrimitiveInfoTexts(document_.Map, *primitive_, identifying);
  for (QLabel* l : {lbLayer, lbPrimitive, lbUserIndex, lbInfo, lbBirthDate, lbLayerstoreInfo}) l->setEnabled(true);
  edLayer->setText(t.Layer);
  edPrimitive->setText(t.Primitive);
  edUserIndex->setText(t.UserIndex);
  edInfo->setText(t.Info);
  edLayerstoreInfo->setText(t.LayerstoreInfo);
  lbType->setText(t.TypeLabel);
  lbType->setEnabled(t.TypeEnabled);
  edType->setText(t.Type);
  lbOther->setVisible(!t.OtherLabel.isEmpty());
  edOther->setVisible(!t.OtherLabel.isEmpty());
  if (!t.OtherLabel.isEmpty()) lbOther->setText(t.OtherLabel);
  edOther->setText(t.Other);
  edBirthDate->setText(t.BirthDate);
  edDeathDate->setText(t.DeathDate);
  lbDeathDate->setEnabled(t.DeathDateEnabled);
  lbCoords->show();
  memoCoords->show();
  memoCoords->setPlainText(t.Coords.join('\n'));
  lbAngle->setVisible(t.Angle.has_value());
  edAngle->setVisible(t.Angle.has_value());
  edAngle->setText(t.Angle.value_or(QString()));
  FitToTexts();
}
