// Where the edit tools' windows stand when they are made: beside the program's main window, which
// they do not belong to (they are top-level windows of their own).
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace main_window_place {

// The gap between a window's right side and the main window's right edge.
inline constexpr int kRightGap = 15;

inline QMainWindow* ProgramMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
  return nullptr;
}

// The window's right side kRightGap pixels inside the main window's right edge, at its own height.
inline void PlaceInsideRight(QWidget& form) {
  QMainWindow* main = ProgramMainWindow();
  if (!main) return;
  const QPoint at = main->mapToGlobal(QPoint(main->width() - form.width() - kRightGap, 0));
  form.move(at.x(), form.y());
}

}  // namespace main_window_place
