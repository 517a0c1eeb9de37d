// The narrowing of a filtered list: the hidden rows keep the list's order, so that rows coming back
// into a sorted list land in order and an unsorted list gets them at its end.
#include "formkit/list_box_filter_engine.h"

#include <algorithm>

#include "formkit/hint_list_box.h"
#include "formkit/table_case.h"

// Decides which rows a list box shows for a text, or for a list of objects. The starting,
// containing and equal types share narrow, which hides failing rows in hidden_ and brings back
// those that pass; the first-letter type hides nothing and moves the current row instead. All
// filters share hidden_, so a text filter can bring back rows that DoFilterByListOfIDS hid.
void TListBoxFilterEngine::DoFilter(const QString& text) {
  firstLetterText_ = text;
  switch (filterType_) {
    case ftFirstLetter: DoFirstLetterFilter(); break;
    case ftStarting: DoStartingFilter(text); break;
    case ftEqual: DoEqualFilter(text); break;
    default: DoContianingFilter(text); break;
  }
}

void TListBoxFilterEngine::restoreAll() {
  for (auto i = hidden_.size() - 1; i >= 0; --i) listBox_->AddRow(hidden_[i].text, hidden_[i].object, hidden_[i].upper);
  hidden_.clear();
}

template <class Test>
void TListBoxFilterEngine::narrow(const QString& text, Test passes) {
  // An emptied text brings every hidden row back and leaves the current row alone.
  if (text.isEmpty()) {
    restoreAll();
    return;
  }
  listBox_->setUpdatesEnabled(false);
  // Removing from the bottom up leaves the numbers of the rows still to be tested unchanged.
  for (int row = listBox_->count() - 1; row >= 0; --row) {
    if (passes(listBox_->RowText(row), listBox_->RowUpperText(row))) continue;
    hidden_.prepend({listBox_->RowText(row), listBox_->RowObject(row), listBox_->RowUpperText(row)});
    listBox_->RemoveRow(row);
  }
  for (auto i = hidden_.size() - 1; i >= 0; --i) {
    if (!passes(hidden_[i].text, hidden_[i].upper)) continue;
    listBox_->AddRow(hidden_[i].text, hidden_[i].object, hidden_[i].upper);
    hidden_.removeAt(i);
  }
  listBox_->setUpdatesEnabled(true);
  if (listBox_->count() > 0) listBox_->setCurrentRow(0);
}

void TListBoxFilterEngine::DoStartingFilter(const QString& text) {
  const QString upper = tableUpper(text);
  narrow(upper, [&](const QString&, const QString& rowUpper) { return rowUpper.startsWith(upper); });
}

void TListBoxFilterEngine::DoContianingFilter(const QString& text) {
  const QString upper = tableUpper(text);
  narrow(upper, [&](const QString&, const QString& rowUpper) { return rowUpper.contains(upper); });
}

// Compares the text as shown, so unlike the other types this one tells upper from lower case.
void TListBoxFilterEngine::DoEqualFilter(const QString& text) {
  narrow(text, [&](const QString& row, const QString&) { return row == text; });
}

void TListBoxFilterEngine::DoFirstLetterFilter() {
  if (firstLetterText_.isEmpty()) return;
  // Only the last character counts: "ab" looks for rows starting with B.
  const QString letter = tableUpper(firstLetterText_.right(1));
  const int count = listBox_->count();
  int start = std::max(listBox_->currentRow(), 0);
  if (found_ && listBox_->currentRow() >= 0) ++start;
  const auto search = [&](int from, int to) {
    for (int row = from; row < to; ++row)
      if (listBox_->RowUpperText(row).startsWith(letter)) return row;
    return -1;
  };
  int hit = search(start, count);
  if (hit < 0) hit = search(0, count);
  // A miss leaves the current row in place, and the next search then includes that row.
  found_ = hit >= 0;
  if (found_) listBox_->setCurrentRow(hit);
}

// Needed after a change of type, since rows hidden by the former one would be missing from the
// letter search.
void TListBoxFilterEngine::PrepareFirstLetterFilter() {
  if (filterType_ == ftFirstLetter) restoreAll();
}

void TListBoxFilterEngine::DoFilterByListOfIDS(QList<QVariant> ids) {
  if (ids.isEmpty()) return;
  listBox_->setUpdatesEnabled(false);
  // The ids are matched against the full list, not against what an earlier filter left.
  restoreAll();
  for (int row = listBox_->count() - 1; row >= 0; --row) {
    const auto at = ids.indexOf(listBox_->RowObject(row));
    if (at >= 0) {
      ids.removeAt(at);
      continue;
    }
    hidden_.prepend({listBox_->RowText(row), listBox_->RowObject(row), listBox_->RowUpperText(row)});
    listBox_->RemoveRow(row);
  }
  listBox_->setUpdatesEnabled(true);
  if (listBox_->count() > 0) listBox_->setCurrentRow(0);
}
