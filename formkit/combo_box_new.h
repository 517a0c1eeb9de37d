// TComboBoxNew: an edit box with a drop-down button of its own that drops a list shared by all
// such boxes (or a shared check list), filters it as the user types, and keeps an ID (and, in the
// extended mode, a prefix and a term) for each item. It fills itself from a data set.
#pragma once

#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QToolButton>

#include <functional>
#include <vector>

#include "formkit/filter_type.h"
#include "platform/db/data_set.h"

class THintListBox;

struct TInfo {
  int ID = 0;
  QString Pref;
  int Term = 0;
};

class TComboBoxNew : public QLineEdit {
public:
  explicit TComboBoxNew(QWidget* parent = nullptr);
  ~TComboBoxNew() override;

  void Add_ID(int ID, const QString& text, const QString& pref = {}, int term = 0);
  void Insert_ID(int ID, const QString& text, const QString& pref, int term, int index);
  int Get_ID() const;
  QString Get_pref() const;
  int Get_term() const;
  int Get_IndexID(int index) const;
  bool Set_ID(int ID);

  // Each clears the box and adds one item per record; false (and an empty box) when the data set
  // cannot be read or lacks a field.
  bool Init(db::DataSet& data, int idField, int textField);
  bool Init(db::DataSet& data, const QString& textFieldName, const QString& idFieldName);
  bool Init(db::DataSet& data, int idField, int textField, int prefField);
  bool Init(db::DataSet& data, int idField, int textField, int prefField, int termField);
  void IClear();
  void Clear();

  const QStringList& Items() const { return items_; }
  void SetItems(const QStringList& items);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  TFilterType FilterType() const { return filterType_; }
  void SetFilterType(TFilterType type) { filterType_ = type; }
  bool WithCheckBoxes() const { return withCheckBoxes_; }
  void SetCheckBoxes(bool on) { withCheckBoxes_ = on; }
  int DropDownCount = 8;
  int DropDownWidth = 0;  // 0: as wide as the box
  bool AllowNewValues = false;

  void DropDown();
  void CloseUp(bool accept);
  bool Dropped() const { return dropped_; }
  bool GetCheckItem(int index) const { return checked_.contains(index); }
  void SetCheckedItem(int index, bool checked);
  void ShowOnlyChecked();
  void ShowOnlyUnchecked();
  // The drop-down window in use and its list, for whoever drives them.
  QWidget* GetGlobalFormHandle() const;
  THintListBox* DropDownList() const;
  QToolButton* DropButton() const { return button_; }

  std::function<void()> OnChange, OnDropdown, OnClose;

  // The check list's menu on the current box: 1 check all, 2 uncheck all, 3 invert, 4 and 5 show
  // only the checked or the unchecked items.
  static void CheckMenuCommand(int command);
  static TComboBoxNew* Current();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  template <class Read>
  bool fill(db::DataSet& data, bool extended, Read read);
  int findText(const QString& text) const;
  void insertItem(int index, int ID, const QString& text, const QString& pref, int term);

  QStringList items_;
  std::vector<TInfo> infos_;  // one per item; only the ID counts in the simple mode
  bool simpleIds_ = true;
  int itemIndex_ = -1;
  TFilterType filterType_ = ftFirstLetter;
  bool withCheckBoxes_ = false;
  QList<int> checked_;
  bool dropped_ = false;
  QToolButton* button_;
};
