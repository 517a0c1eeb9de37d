// Where the numbering windows stand when they are made: their right side 15 pixels inside the right
// edge of the program's main window, at their own height.
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace point_lists {

inline constexpr int kRightGap = 15;

inline void PlaceInsideMainRight(QWidget& form) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w)) {
      const QPoint at = main->mapToGlobal(QPoint(main->width() - form.width() - kRightGap, 0));
      form.move(at.x(), form.y());
      return;
    }
}

}  // namespace point_lists
