// Where a tool window opens: at the place its tool wants, moved so that it covers no other open
// tool window (nor the rectangles the caller keeps free) and stands whole on the screen: down the
// column below what it meets, then a column further left.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace tool_window_spot {

// The top-left of a frame of `size` wanted at `wanted`: the first place down the column, then in
// the columns to the left, where it meets none of `taken` and lies inside `screen`; the wanted place
// moved onto the screen when there is none.
QPoint FreeSpot(QPoint wanted, QSize size, const QRect& screen, const std::vector<QRect>& taken);

// The frames of the other top-level windows shown beside the main window: tool windows, dialogs.
std::vector<QRect> OtherWindows(const QWidget& window);

// Moves the window's frame (its top-left wanted at `wanted`, in global coordinates) to the free spot,
// keeping `keepFree` (global rectangles, such as the map's selection) uncovered too.
void Place(QWidget& window, QPoint wanted, const std::vector<QRect>& keepFree = {});

}  // namespace tool_window_spot
