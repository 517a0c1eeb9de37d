// Fitting a grid's columns and height to what it shows.
#include "formkit/grid_fit.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace grid_fit {

namespace {

int LastShownColumn(const QHeaderView& header) {
  for (int place = header.count() - 1; place >= 0; --place) {
    const int column = header.logicalIndex(place);
    if (!header.isSectionHidden(column)) return column;
  }
  return -1;
}

// Keeps a fitted grid so: the last column over the free width whenever the grid or another column
// is resized, every column fitted again once the events of a model reset are done, but for those the
// user has sized with the mouse: they keep the width the user left.
class TColumnKeeper : public QObject {
public:
  explicit TColumnKeeper(QAbstractItemView& grid)
      : QObject(&grid), grid_(grid), gridViewport_(grid.viewport()), headerViewport_(ColumnHeader(grid)->viewport()) {
    setObjectName(QStringLiteral("GridColumnKeeper"));
    gridViewport_->installEventFilter(this);
    headerViewport_->installEventFilter(this);
    QHeaderView* header = ColumnHeader(grid);
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
      if (busy_) return;
      // A reset of the model gives the header its default widths, so the user's are kept here.
      if (mouseDown_) userWidths_[UserKey(column)] = width;
      if (column == last_)
        lastNeed_ = std::max(lastNeed_, userWidths_.value(UserKey(column)));  // it still stretches
      else
        StretchLast();
    });
  }
  static TColumnKeeper& Of(QAbstractItemView& grid) {
    auto* keeper = grid.findChild<TColumnKeeper*>(QStringLiteral("GridColumnKeeper"), Qt::FindDirectChildrenOnly);
    return keeper ? *keeper : *new TColumnKeeper(grid);
  }
  // The model's resets refit the grid; a model set since is followed.
  void Follow(QAbstractItemModel* model) {
    if (model == model_) return;
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    // After the reset's owner is done: its texts may need what it sets up next.
    if (model)
      connect(model, &QAbstractItemModel::modelReset, this, [this] {
        least_.clear();
        if (refitPending_) return;
        refitPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
              refitPending_ = false;
              FitColumns(grid_);
            },
            Qt::QueuedConnection);
      });
  }
  void SetLeast(int column, int width) { least_[column] = width; }
  // The width the shown columns need together, the last one at its need rather than stretched.
  int Needed() const {
    const QHeaderView& header = *ColumnHeader(grid_);
    int width = 0;
    for (int column = 0; column < header.count(); ++column)
      if (!header.isSectionHidden(column)) width += column == last_ ? lastNeed_ : header.sectionSize(column);
    return width;
  }
  void Fit() {
    QHeaderView& header = *ColumnHeader(grid_);
    busy_ = true;
    header.setStretchLastSection(false);
    header.setResizeContentsPrecision(kMeasuredRows);
    last_ = LastShownColumn(header);
    for (int column = 0; column < header.count(); ++column) {
      if (header.isSectionHidden(column)) continue;
      if (header.sectionResizeMode(column) == QHeaderView::Stretch)
        header.setSectionResizeMode(column, QHeaderView::Interactive);
      const int need = std::max(ColumnNeed(grid_, column), least_.value(column));
      const auto user = userWidths_.constFind(UserKey(column));
      if (column == last_)
        lastNeed_ = std::max(need, user != userWidths_.cend() ? *user : 0);
      else
        header.resizeSection(column, user != userWidths_.cend() ? *user : need);
    }
    busy_ = false;
    StretchLast();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The viewports are compared as they were when watched: the grid may be half destroyed here.
    if (event->type() == QEvent::Resize && watched == gridViewport_) StretchLast();
    // A drag of a column's edge, or a double click on it, is the user's sizing.
    if (watched == headerViewport_) {
      if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        mouseDown_ = true;
      else if (event->type() == QEvent::MouseButtonRelease)
        mouseDown_ = false;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  // A column the user sized is known by its place and its title: a data set of other columns
  // shown in the grid later does not take its width.
  QString UserKey(int column) const {
    const QAbstractItemModel* model = grid_.model();
    const QString title = model ? model->headerData(column, Qt::Horizontal).toString() : QString();
    return QString::number(column) + QLatin1Char('\t') + title;
  }
  void StretchLast() {
    QHeaderView& header = *ColumnHeader(grid_);
    if (last_ < 0 || last_ >= header.count() || header.isSectionHidden(last_)) return;
    int others = 0;
    for (int column = 0; column < header.count(); ++column)
      if (column != last_ && !header.isSectionHidden(column)) others += header.sectionSize(column);
    busy_ = true;
    header.resizeSection(last_, std::max(lastNeed_, grid_.viewport()->width() - others));
    busy_ = false;
  }

  QAbstractItemView& grid_;
  QObject* const gridViewport_;
  QObject* const headerViewport_;
  QPointer<QAbstractItemModel> model_;
  QHash<int, int> least_;
  QHash<QString, int> userWidths_;  // the columns the user sized, with the widths left
  int last_ = -1, lastNeed_ = 0;
  bool busy_ = false;
  bool mouseDown_ = false;  // on the header
  bool refitPending_ = false;
};

}  // namespace

QHeaderView* ColumnHeader(const QAbstractItemView& grid) {
  if (const auto* table = qobject_cast<const QTableView*>(&grid)) return table->horizontalHeader();
  if (const auto* tree = qobject_cast<const QTreeView*>(&grid)) return tree->header();
  return nullptr;
}

int ColumnNeed(const QAbstractItemView& grid, int column) {
  const QHeaderView* header = ColumnHeader(grid);
  const int title = header && !header->isHidden() ? header->sectionSizeHint(column) : 0;
  return std::max({title, grid.sizeHintForColumn(column), 0});
}

void FitColumns(QAbstractItemView& grid) {
  if (!ColumnHeader(grid)) return;
  TColumnKeeper& keeper = TColumnKeeper::Of(grid);
  keeper.Follow(grid.model());
  keeper.Fit();
}

void SetLeastWidth(QAbstractItemView& grid, int column, int width) {
  if (!ColumnHeader(grid)) return;
  TColumnKeeper& keeper = TColumnKeeper::Of(grid);
  keeper.Follow(grid.model());
  keeper.SetLeast(column, width);
  keeper.Fit();
}

void ShowColumns(QAbstractItemView& grid, int most) {
  if (!ColumnHeader(grid)) return;
  FitColumns(grid);
  int width = 2 * grid.frameWidth() + TColumnKeeper::Of(grid).Needed();
  if (const auto* table = qobject_cast<const QTableView*>(&grid); table && !table->verticalHeader()->isHidden())
    width += table->verticalHeader()->width();
  // Room for the scroll bar that many rows bring.
  if (grid.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    width += grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
  grid.setMinimumWidth(std::min(width, most));
}

void ShowRows(QAbstractItemView& grid, int rows) {
  int height = 2 * grid.frameWidth();
  if (const QHeaderView* header = ColumnHeader(grid); header && !header->isHidden())
    height += header->sizeHint().height();
  int row = grid.model() && grid.model()->rowCount() > 0 ? grid.sizeHintForRow(0) : 0;
  if (const auto* table = qobject_cast<const QTableView*>(&grid))
    row = std::max(row, table->verticalHeader()->defaultSectionSize());
  height += rows * std::max(row, grid.fontMetrics().height());
  // Room for the scroll bar that wide columns bring.
  if (grid.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    height += grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
  grid.setMinimumHeight(height);
}

}  // namespace grid_fit
