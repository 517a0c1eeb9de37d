// Typing any text, Cyrillic too, into a widget as key presses with that text (QTest's own typing
// knows only ASCII letters).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>

inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}
