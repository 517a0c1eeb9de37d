// Where a selector's lookup window opens: under the selector's bottom-left corner and as wide as
// it, or above the selector when its bottom would reach the bottom of the screen.
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

inline QRect placeUnderOrAbove(const QWidget& anchor, int windowHeight) {
  const QPoint corner = anchor.mapToGlobal(QPoint(0, anchor.height()));
  const QScreen* screen = anchor.screen() ? anchor.screen() : QGuiApplication::primaryScreen();
  int top = corner.y();
  if (top + windowHeight >= screen->geometry().height()) top = corner.y() - anchor.height() - windowHeight;
  return QRect(corner.x(), top, anchor.width(), windowHeight);
}
