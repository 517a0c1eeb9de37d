// TDBHintGrid: the data grid of the register sheets over a data set. It adds a hint with the whole
// text of a cell or title that does not fit its column, filters per column typed by the user (F4
// adds or changes, F5 removes) and a find window (F3) that searches a column from the current row.
// An editing grid over a table takes typed cells (F2, a double click or typing): the row is posted
// when the user leaves it or with the navigator, Esc drops its changes, and a refused text or post
// is shown while the row stays in edit.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>

#include "platform/db/data_set.h"

class TBetterHintWindow;
class TDataSetModel;

class TDBHintGrid : public QTableView {
public:
  static inline const QColor kDefaultFilterColor{217, 255, 255};

  explicit TDBHintGrid(QWidget* parent = nullptr);
  ~TDBHintGrid() override;

  void SetDataSet(db::DataSet* dataSet);
  db::DataSet* DataSet() const;
  TDataSetModel* Model() const { return model_; }
  bool Active() const;
  // Off by default: the grids of the search sheets only show rows.
  void SetEditing(bool on);

  bool EnableSearchText = false;  // kept for the forms that set it; nothing depends on it
  QColor FilterColor = kDefaultFilterColor;
  // Called with the new position before the grid scrolls horizontally.
  std::function<void(int value)> OnWMHScroll;

  bool FindText(const QString& text, int column, bool exact, bool starting);
  bool Searching() const { return searching_; }
  void SetSearching(bool on) { searching_ = on; }

  // Column filters; `column` is the data set's field position shown in that grid column.
  void AddFilter(int column, const QString& value);
  void RemoveFilter(int column);
  void ClearFilters();
  int IsColumnFilterd(int column) const;
  bool _addOnFilter_(db::DataSet& dataSet);
  const QString& FilterValue(int place) const { return filters_[place].value; }

  int SelectedColumn() const;
  // The hint shown now, or nullptr.
  const TBetterHintWindow* ShownHint() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  struct THGExt {  // one column filter and what the column looked like before it
    int column;
    QColor color;
    QString caption;
    QString value;  // upper-cased
  };
  void LinkActive(bool active);
  void followDataSet();
  void refilter();
  void showCellHint(int column, int row, const QRect& cell, QWidget* on);
  void hideHint();
  void openFindWindow();  // hg_find_dlg.cpp
  void warn(const std::string& error);

  TDataSetModel* model_;
  std::unique_ptr<TBetterHintWindow> hint_;
  int hintedColumn_ = -1, hintedRow_ = -1;  // row 0 is the title row
  int lastSearchColumn_ = -1;
  QString lastSearchText_;
  bool searching_ = false;
  bool following_ = false;
  QList<THGExt> filters_;
  std::function<bool(db::DataSet&)> savedFilterRecord_;
  bool savedFiltered_ = false;
  bool linkChanged_ = false;
  bool installed_ = false;  // the data set's filter callback is the grid's
};
