// The user's sizing of a grid's column with the mouse on the right edge of its title, for the
// tests of the grids that keep what the user sized.
#pragma once

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTest>

#include "formkit/tests/shown_whole.h"

namespace column_sizing {

// A drag of the edge by `by` pixels, or a double click on it (by 0), which sizes the column to its
// texts.
inline void SizeWithTheMouse(QAbstractItemView& grid, int column, int by) {
  QHeaderView& header = *shown_whole::Header(grid);
  QWidget* titles = header.viewport();
  const QPoint edge(header.sectionViewportPosition(column) + header.sectionSize(column) - 1, header.height() / 2);
  if (by == 0) {
    QTest::mouseDClick(titles, Qt::LeftButton, {}, edge);
    return;
  }
  QTest::mousePress(titles, Qt::LeftButton, {}, edge);
  QTest::mouseMove(titles, edge + QPoint(by / 2, 0));
  QTest::mouseMove(titles, edge + QPoint(by, 0));
  QTest::mouseRelease(titles, Qt::LeftButton, {}, edge + QPoint(by, 0));
}

}  // namespace column_sizing
