// The check list: a row's check state is its own; rows hidden by a filter come back unchecked, and
// the owner sets the checks again from what it keeps.
#include "formkit/hint_check_list_box.h"

void THintCheckListBox::prepareRow(QListWidgetItem* row) {
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  row->setCheckState(Qt::Unchecked);
}

void THintCheckListBox::GetCheckedItems(QList<QVariant>& objects) const {
  for (int row = 0; row < count(); ++row)
    if (item(row)->checkState() == Qt::Checked) objects.append(RowObject(row));
}

void THintCheckListBox::SetCheckedItems(const QList<QVariant>& objects) {
  for (int row = 0; row < count(); ++row)
    item(row)->setCheckState(objects.contains(RowObject(row)) ? Qt::Checked : Qt::Unchecked);
}
