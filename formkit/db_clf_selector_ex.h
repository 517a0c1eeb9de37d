// TDBClfSelectorEx: the data-aware classifier field: it shows a field of a data set and opens a
// window with a grid of the classifier's table, placed on the row of the field's key.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include "platform/db/data_set.h"

class TDBClfSelectorExWnd;

class TDBClfSelectorEx : public QWidget, public db::DataSetObserver {
public:
  static constexpr double kLeftShare = 0.3;

  explicit TDBClfSelectorEx(QWidget* parent = nullptr);
  ~TDBClfSelectorEx() override;

  void SetDataSource(db::DataSet* dataSet);
  db::DataSet* DataSource() const { return dataSource_; }
  QString DataField;
  QString KeyField;
  db::DataSet* ListSource = nullptr;

  void KeyValueChanged();
  void AlignInnerControls();
  void OnChangeClick();

  QLineEdit* LeftBox() const { return left_; }
  QLineEdit* RightBox() const { return right_; }
  QToolButton* LookupButton() const { return button_; }
  // The window while it is open, for whoever drives it.
  TDBClfSelectorExWnd* OpenWindow() const { return window_; }

  void dataSetEvent(db::DataSet& dataSet, db::DataSetEvent event) override;
  void dataSetDestroyed(db::DataSet&) override { SetDataSource(nullptr); }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // The shown field of the data source, when it is open and has one.
  db::Field* dataField() const;
  void selectKey(const db::Value& key);

  QLineEdit* left_;
  QLineEdit* right_;
  QToolButton* button_;
  db::DataSet* dataSource_ = nullptr;
  TDBClfSelectorExWnd* window_ = nullptr;
};
