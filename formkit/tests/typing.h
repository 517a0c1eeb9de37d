// Typing any text, Cyrillic too, into a widget as key presses with that text (QTest's own typing
// knows only ASCII letters), and into a cell of an item view.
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

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

// Types into a cell of a view as the user does: F2 on the cell, the text over what it held, Enter.
// False when no editor opened.
inline bool typeIntoCell(QAbstractItemView& view, const QModelIndex& cell, const QString& text) {
  view.setCurrentIndex(cell);
  QTest::keyClick(&view, Qt::Key_F2);
  QLineEdit* editor = nullptr;
  for (QLineEdit* open : view.viewport()->findChildren<QLineEdit*>())
    if (open->isVisible()) editor = open;
  if (!editor) return false;
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  typeText(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits the text and closes the editor a turn of the event loop later.
  QCoreApplication::processEvents();
  return true;
}
