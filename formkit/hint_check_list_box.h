// THintCheckListBox: the filtered list with row hints whose rows have check boxes; the checked
// rows are read and set by their objects.
#pragma once

#include <QList>

#include "formkit/hint_list_box.h"

class THintCheckListBox : public THintListBox {
public:
  explicit THintCheckListBox(QWidget* parent = nullptr) : THintListBox(parent) {}

  void GetCheckedItems(QList<QVariant>& objects) const;  // appended in row order
  void SetCheckedItems(const QList<QVariant>& objects);

protected:
  void prepareRow(QListWidgetItem* row) override;
  bool escapeEndsTyping() const override { return true; }
};
