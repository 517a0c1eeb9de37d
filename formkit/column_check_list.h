// The check list of a grid's columns in the export dialog. A column dragged onto another takes its
// place (dropped on no column it goes to the top); the list reports each move, so that the totals
// move with their column.
#pragma once

#include <QListWidget>

#include <functional>

class TColumnCheckList : public QListWidget {
public:
  explicit TColumnCheckList(QWidget* parent);

  // Moves the current item to the item under the point of the list's viewport, or to the top.
  void DropAt(QPoint point);

  std::function<void(int from, int to)> onMoved;

protected:
  void dropEvent(QDropEvent* event) override;
};
