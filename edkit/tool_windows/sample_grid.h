// TSampleGrid: the grid of class samples of the symbol and geodetic-point pages, five cells a row.
// Only cells that hold a class can be chosen; the owner draws the cells and names their classes
// for the hint shown at once when the mouse moves onto another cell.
#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

class TSampleGrid : public QTableWidget {
public:
  static constexpr int kColumns = 5;

  explicit TSampleGrid(QWidget* parent = nullptr);

  // Lays the grid out for `classCount` classes in its present width; cell (0, 0) becomes current
  // when there is a class.
  void LayOut(int classCount);
  int ClassCount() const { return classCount_; }
  // The class number of a cell, -1 for a cell that holds none.
  int ClassAt(int column, int row) const;
  int CurrentClass() const { return ClassAt(currentColumn(), currentRow()); }
  // Makes the class's cell current; no cell for -1.
  void SetCurrentClass(int number);
  int DefaultColumnWidth() const;

  std::function<void(QPainter& painter, const QRect& rect, int number)> OnDrawCell;
  std::function<QString(int number)> OnClassName;
  std::function<void()> OnClassClick;

protected:
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  class TCellDelegate : public QStyledItemDelegate {
  public:
    explicit TCellDelegate(TSampleGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    TSampleGrid* grid_;
  };

  int classCount_ = 0;
  QModelIndex hintedCell_;
};
