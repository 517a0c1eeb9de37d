// The primitive information window.
#include "app/views/primitive_info_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/shell/document/map_document.h"
#include "app/views/operations/map_view_handlers.h"
#include "app/views/operations/primitive_info_texts.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive.h"

namespace {

constexpr int kPrimitiveInfoMargin = 4, kLabelWidth = 112, kPrimitiveInfoRowHeight = 21, kPrimitiveInfoBoxHeight = 19,
              kMemoHeight = 34;

}  // namespace

TPrimitiveInfoDlg::TPrimitiveInfoDlg(QWidget* owner, CMapDocument& document) : QWidget(owner), document_(document) {
  setObjectName(QStringLiteral("PrimitiveInfoDlg"));
  setWindowTitle(QStringLiteral("Информация  за примитив"));
  setFixedSize(kClientWidth, kClientHeight);
  QFont bold = font();
  bold.setBold(true);
  QPalette inactive = palette();
  inactive.setColor(QPalette::Base, palette().color(QPalette::Inactive, QPalette::Window));
  int top = kPrimitiveInfoMargin;
  const int boxLeft = kPrimitiveInfoMargin + kLabelWidth, boxWidth = kClientWidth - boxLeft - kPrimitiveInfoMargin;
  auto label = [&](const char* name, const char* caption, int y) {
    auto* l = new QLabel(QString::fromUtf8(caption), this);
    l->setObjectName(QString::fromUtf8(name));
    l->setFont(bold);
    l->setGeometry(kPrimitiveInfoMargin, y, kLabelWidth, kPrimitiveInfoBoxHeight);
    return l;
  };
  auto box = [&](const char* name, int y) {
    auto* b = new QLineEdit(this);
    b->setObjectName(QString::fromUtf8(name));
    b->setReadOnly(true);
    b->setPalette(inactive);
    b->setGeometry(boxLeft, y, boxWidth, kPrimitiveInfoBoxHeight);
    return b;
  };
  auto row = [&](QLabel*& l, const char* labelName, const char* caption, QLineEdit*& b, const char* boxName) {
    l = label(labelName, caption, top);
    b = box(boxName, top);
    top += kPrimitiveInfoRowHeight;
  };
  row(lbLayer, "lbLayer", "Слой:", edLayer, "edLayer");
  row(lbPrimitive, "lbPrimitive", "Примитив:", edPrimitive, "edPrimitive");
  row(lbUserIndex, "lbUserIndex", "Обект:", edUserIndex, "edUserIndex");
  row(lbInfo, "lbInfo", "Номер:", edInfo, "edInfo");
  row(lbLayerstoreInfo, "lbLayerstoreInfo", "Ключ:", edLayerstoreInfo, "edLayerstoreInfo");
  row(lbType, "lbType", "Тип:", edType, "edType");
  row(lbOther, "lbOther", "Друг:", edOther, "edOther");
  row(lbBirthDate, "lbBirthDate", "Дата на появяване:", edBirthDate, "edBirthDate");
  row(lbDeathDate, "lbDeathDate", "Дата на изчезване:", edDeathDate, "edDeathDate");
  lbCoords = label("lbCoords", "Координати:", top);
  memoCoords = new QPlainTextEdit(this);
  memoCoords->setObjectName(QStringLiteral("memoCoords"));
  memoCoords->setReadOnly(true);
  memoCoords->setPalette(inactive);
  memoCoords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoCoords->setLineWrapMode(QPlainTextEdit::NoWrap);
  memoCoords->setGeometry(boxLeft, top, boxWidth, kMemoHeight);
  top += kMemoHeight + 2;
  lbAngle = label("lbAngle", "Посоч. ъгъл:", top);
  edAngle = box("edAngle", top);
  for (QWidget* hidden : {static_cast<QWidget*>(lbCoords), static_cast<QWidget*>(memoCoords),
                          static_cast<QWidget*>(lbAngle), static_cast<QWidget*>(edAngle)})
    hidden->hide();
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
}
