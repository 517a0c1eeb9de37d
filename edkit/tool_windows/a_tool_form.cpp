// The tool-window base.
#include "edkit/tool_windows/a_tool_form.h"

#include <QEvent>
#include <QPushButton>

#include "formkit/tool_header.h"

TAToolForm::TAToolForm(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  Header = new TToolHeader(this);
  bnRollup = new QPushButton(Header);
  bnRollup->setObjectName("bnRollup");
  bnRollup->setFixedSize(kRollupButtonSize, kRollupButtonSize);
  bnRollup->setFocusPolicy(Qt::NoFocus);
  bnRollup->setToolTip("Навиване нагоре/надолу на прозореца");
  connect(bnRollup, &QPushButton::clicked, this, [this] { bnRollupClick(); });
  Header->show();
}

TAToolForm::~TAToolForm() = default;

void TAToolForm::bnRollupClick() {
  if (height() > savedHeight_) {
    savedHeight_ = height();
    resize(width(), Header->height() + kRolledUpFrame);
  } else {
    resize(width(), savedHeight_);
    savedHeight_ = 0;
  }
}

void TAToolForm::showEvent(QShowEvent* event) {
  placeRollupButton();
  QWidget::showEvent(event);
}

void TAToolForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeRollupButton();
}

bool TAToolForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange: return true;
    default: return QWidget::event(event);
  }
}

void TAToolForm::placeRollupButton() { bnRollup->move(Header->width() - bnRollup->width() - 1, 1); }
