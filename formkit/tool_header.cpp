// The caption bar: it watches its window's activation and title through an event filter and the
// program's activation through the application state, and places itself along its window's edge.
#include "formkit/tool_header.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <stdexcept>

namespace {
// Paints the caption bar and keeps it in step with its window. The constructor refuses an
// unsuitable owner, then installs an event filter on the window and listens to the application
// state; both feed setActivity, which calls DoActiveChanged only when the combined answer of
// GetActive changes. A resize of the window leads to placeInForm, and a change of alignment,
// border or separator to adjustClientRect. paintEvent collects the rectangles and colours in a
// TTHPaintStruct, draws from them and hands them to OnCustomPaint last.
constexpr int kTextInset = 2;
}  // namespace

// Runs before the QWidget base is built, so a refused header never becomes a child of the owner.
QWidget* TToolHeader::checkedOwner(QWidget* owner) {
  if (!owner || !owner->isWindow()) throw std::invalid_argument("Owner is not a TCustomForm descendant");
  if (owner->findChild<TToolHeader*>(QString(), Qt::FindDirectChildrenOnly))
    throw std::invalid_argument("Only one tool header is allowed per form");
  return owner;
}

TToolHeader::TToolHeader(QWidget* owner) : QWidget(checkedOwner(owner)), form_(owner) {
  setObjectName("TToolHeader");
  // Qt does not clear the background for this widget, so paintEvent has to cover the whole of it:
  // the bar and the separator together do.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The size comes first because placeInForm keeps the current thickness and sets only the
  // position and length.
  resize(form_->width(), kDefaultHeight);
  textFlags_.OnChange = [this] { update(); };
  form_->installEventFilter(this);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { setActivity(appActive_, state == Qt::ApplicationActive); });
  adjustClientRect();
  placeInForm();
}

TToolHeader::~TToolHeader() { form_->removeEventFilter(this); }

bool TToolHeader::GetActive() const {
  switch (activation_) {
    case thaAlwaysActive: return true;
    case thaApplication: return appActive_;
    default: return appActive_ && formActive_;
  }
}

void TToolHeader::setActivity(bool& flag, bool value) {
  const bool before = GetActive();
  // flag is formActive_ or appActive_; comparing the answer before and after means that under
  // thaApplication a change of the window's activation raises no event.
  flag = value;
  if (GetActive() != before) DoActiveChanged();
}

void TToolHeader::DoActiveChanged() {
  update();
  if (OnActiveChanged) OnActiveChanged();
}

bool TToolHeader::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_) {
    switch (event->type()) {
      case QEvent::WindowActivate: setActivity(formActive_, true); break;
      case QEvent::WindowDeactivate: setActivity(formActive_, false); break;
      case QEvent::WindowTitleChange: update(); break;
      case QEvent::Resize: placeInForm(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TToolHeader::SetActivation(TTHActivation activation) {
  activation_ = activation;
  update();
}

void TToolHeader::SetBorderSize(int size) {
  if (size == borderSize_) return;
  borderSize_ = size;
  adjustClientRect();
  update();
}

void TToolHeader::SetSeparatorSize(int size) {
  separatorSize_ = std::max(size, 0);
  adjustClientRect();
  update();
}

void TToolHeader::SetAlign(TAlign align) {
  align_ = align;
  adjustClientRect();
  placeInForm();
  update();
}

void TToolHeader::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void TToolHeader::SetTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

void TToolHeader::SetInactiveColor(const QColor& color) {
  inactiveColor_ = color;
  // While the header is active this colour is not on screen, so no repaint is needed.
  if (!GetActive()) update();
}

void TToolHeader::SetInactiveTextColor(const QColor& color) {
  inactiveTextColor_ = color;
  if (!GetActive()) update();
}

// Child controls get the client area less the border and the separator.
void TToolHeader::adjustClientRect() {
  QMargins m(borderSize_, borderSize_, borderSize_, borderSize_);
  // The separator lies on the side facing the window's inside. With border 1 and separator 2 at
  // the top, the margins are 1 above and 3 below, so 16 rows leave 12.
  if (separatorSize_ > 0) {
    switch (align_) {
      case alTop: m.setBottom(m.bottom() + separatorSize_); break;
      case alBottom: m.setTop(m.top() + separatorSize_); break;
      case alLeft: m.setRight(m.right() + separatorSize_); break;
      case alRight: m.setLeft(m.left() + separatorSize_); break;
      default: break;
    }
  }
  setContentsMargins(m);
}

void TToolHeader::placeInForm() {
  const int w = form_->width(), h = form_->height();
  switch (align_) {
    case alTop: setGeometry(0, 0, w, height()); break;
    case alBottom: setGeometry(0, h - height(), w, height()); break;
    case alLeft: setGeometry(0, 0, width(), h); break;
    case alRight: setGeometry(w - width(), 0, width(), h); break;
    default: break;
  }
}

QRect TToolHeader::separatorSide(QRect& bar) const {
  if (separatorSize_ <= 0) return {};
  QRect separator = bar;
  switch (align_) {
    case alTop:
      // QRect's bottom is inclusive: 16 rows with a separator of 2 give a bar ending at row 13 and
      // a separator of rows 14 and 15.
      bar.setBottom(bar.bottom() - separatorSize_);
      separator.setTop(bar.bottom() + 1);
      break;
    case alBottom:
      bar.setTop(bar.top() + separatorSize_);
      separator.setBottom(bar.top() - 1);
      break;
    case alLeft:
      bar.setRight(bar.right() - separatorSize_);
      separator.setLeft(bar.right() + 1);
      break;
    case alRight:
      bar.setLeft(bar.left() + separatorSize_);
      separator.setRight(bar.left() - 1);
      break;
    default: return {};
  }
  return separator;
}

void TToolHeader::paintEvent(QPaintEvent*) {
  TTHPaintStruct ps;
  ps.Caption = GetCaption();
  ps.ClientRect = ps.BarRect = rect();
  // Cuts the separator off BarRect in place, so TextRect is copied from it afterwards.
  ps.SeparatorRect = separatorSide(ps.BarRect);
  ps.TextRect = ps.BarRect;
  ps.SeparatorColor = form_->palette().color(QPalette::Window);
  ps.BarColor = GetColor();
  ps.TextColor = GetTextColor();
  QPainter p(this);
  if (!ps.SeparatorRect.isEmpty()) p.fillRect(ps.SeparatorRect, ps.SeparatorColor);
  p.fillRect(ps.BarRect, ps.BarColor);
  PaintText(p, ps.TextRect, ps.TextColor, ps.Caption);
  if (OnCustomPaint) OnCustomPaint(this, ps);
}

void TToolHeader::PaintText(QPainter& p, QRect rect, const QColor& color, const QString& text) {
  if (text.isEmpty()) return;
  if (align_ == alLeft || align_ == alRight) {
    rect.adjust(0, kTextInset, 0, -kTextInset);
  } else {
    rect.adjust(kTextInset, 0, -kTextInset, 0);
  }
  p.setFont(font());
  p.setPen(color);
  const Qt::TextElideMode elide = textFlags_.Ellipsis() == telEnd    ? Qt::ElideRight
                                  : textFlags_.Ellipsis() == telPath ? Qt::ElideMiddle
                                                                     : Qt::ElideNone;
  // Wrapped text is not elided; a single line is shortened to the width left after the inset, 216
  // of 220.
  const QString shown = textFlags_.Multiline() ? text : p.fontMetrics().elidedText(text, elide, rect.width());
  p.drawText(rect, textFlags_.QtAlignment(), shown);
}

void TToolHeader::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  // The handle is null until the window has a native one. The window system carries out the drag
  // from here, so no move events are handled.
  if (QWindow* window = form_->windowHandle()) window->startSystemMove();
}
