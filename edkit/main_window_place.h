// Where the edit tools' windows stand when they are made: beside the program's main window, which
// they do not belong to (they are top-level windows of their own).
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include "edkit/tool_windows/tool_window_spot.h"

namespace main_window_place {

// The gap between a window's right side and the main window's right edge.
inline constexpr int kRightGap = 15;

inline QMainWindow* ProgramMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
  return nullptr;
}

// The window's right side kRightGap pixels inside the main window's right edge, at its own height,
// or the nearest place from there that covers no other open tool window.
inline void PlaceInsideRight(QWidget& form) {
  QMainWindow* main = ProgramMainWindow();
  if (!main) return;
  const QPoint at = main->mapToGlobal(QPoint(main->width() - form.width() - kRightGap, 0));
  tool_window_spot::Place(form, QPoint(at.x(), form.y()));
}

}  // namespace main_window_place
