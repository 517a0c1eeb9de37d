// TDataSetModel: the rows of a data set (a table or a query, with its order, range and filter) as a
// Qt table model, read lazily in blocks as a view asks for them, so that a grid over a large table
// opens at once. Column titles and colours are the grid columns' own and live here too. Cells of a
// table are edited through the table: a typed text goes into the field (its own conversions and
// limits), the row stays in edit until it is posted, and a row being inserted shows after the last.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>
#include <string>

#include "platform/db/data_set.h"

class TDataSetModel : public QAbstractTableModel, public db::DataSetObserver {
public:
  static constexpr int kBlockRows = 64;
  static constexpr int kCachedBlocks = 32;

  explicit TDataSetModel(QObject* parent = nullptr);
  ~TDataSetModel() override;

  void SetDataSet(db::DataSet* dataSet);
  db::DataSet* DataSet() const { return dataSet_; }
  bool Active() const { return dataSet_ && dataSet_->isOpen(); }

  // The view row of the data set's current row, -1 when it has none; found by walking when the
  // data set does not know its row number.
  int CurrentRow();

  // Title caption (the field name unless set) and background colour (none unless set) per column.
  QString TitleCaption(int column) const;
  void SetTitleCaption(int column, const QString& caption);
  QColor ColumnColor(int column) const;
  void SetColumnColor(int column, const QColor& color);

  // The text of a field's cells, and of the grid's exports, computed on the cell's row; a handler
  // that fails shows an empty cell. An empty handler gives the field its own text again.
  using TGetText = std::function<std::string(const db::Field& field)>;
  void SetGetText(const std::string& fieldName, TGetText handler);
  // The cells are made again by their handlers on their next paint, the rows as they are: for
  // handlers whose texts follow settings of their owner.
  void RefreshTexts();
  // The field's text in the data set's current row, through its handler when it has one.
  QString FieldText(const db::Field& field) const;

  // The grid follows the data set's current row, and its opening and closing, through these.
  std::function<void()> OnCurrentChanged;
  std::function<void(bool active)> OnActiveChanged;
  // A typed text the field refused, or an edit that could not begin, with the error's text.
  std::function<void(const std::string& error)> OnEditError;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Editable: the cells of a modifiable table whose field shows its own text and holds a value a
  // text can give (no counter, no binary field).
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Puts the row in edit (moving to it first when browsing) and sets the field from the text; an
  // empty text clears it. An unchanged text of a browsed row changes nothing.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  void dataSetEvent(db::DataSet& dataSet, db::DataSetEvent event) override;
  void dataSetDestroyed(db::DataSet&) override { SetDataSet(nullptr); }

private:
  struct Block {
    QVector<QStringList> rows;
    QVector<db::Bookmark> marks;
    quint64 used = 0;
  };
  void reset();
  int tableRows() const;  // rows of the data set, without the row being inserted
  void followInsert();    // shows or drops the row being inserted as the state says
  const Block& block(int number) const;
  void readBlock(int number, Block& out) const;
  QString liveText(int column) const;

  db::DataSet* dataSet_ = nullptr;
  mutable int rowCount_ = -1;
  mutable QHash<int, Block> blocks_;
  mutable quint64 useClock_ = 0;
  mutable bool reading_ = false;
  bool insertRow_ = false;                    // the row being inserted is shown after the last
  std::map<std::string, TGetText> getTexts_;  // by the field's upper-case name
  QHash<int, QString> captions_;
  QHash<int, QColor> colors_;
};
