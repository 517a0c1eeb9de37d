// TClfDataSet: a classifier's entries in insertion order, the selectors bound to it, and the
// filtered entries that the lookup window lists while its search text is not empty.
#pragma once

#include <memory>
#include <vector>

#include "formkit/clf_data.h"

class ClfSelectorSite;

class TClfDataSet {
public:
  TClfDataSet() = default;
  ~TClfDataSet();
  TClfDataSet(const TClfDataSet&) = delete;
  TClfDataSet& operator=(const TClfDataSet&) = delete;

  int Add(const TClfData& entry);  // the new entry's index
  void Clear();                    // bound selectors keep their texts until UpdateControls
  void UpdateControls();
  bool Find(const TClfData& key, int& index) const;  // any key the options enable
  bool Find(int number, int& index) const;
  void SetFilter(const QString& text);

  TClfOptions Options() const { return options_; }
  void SetOptions(TClfOptions options);

  int Count() const { return static_cast<int>(entries_.size()); }
  TClfData* Entry(int index) const { return entries_[static_cast<std::size_t>(index)].get(); }
  int IndexOf(const TClfData* entry) const;  // by identity, -1 when not an entry
  int FilteredCount() const { return static_cast<int>(filtered_.size()); }
  bool FilterActive() const { return filterActive_; }
  void SetFilterActive(bool active) { filterActive_ = active; }
  const QString& FilterText() const { return filterText_; }

  // The lookup list's rows: the filtered entries while the filter is active, else all.
  int ListCount() const { return filterActive_ ? FilteredCount() : Count(); }
  QString List_OnData(int row) const;
  TClfData* List_OnDataObject(int row) const;

  // Used by a selector when its data set changes.
  void Bind(ClfSelectorSite* selector);
  void Unbind(ClfSelectorSite* selector);

private:
  // An entry's keys in the table's lower case, folded once when it is added rather than at every
  // keystroke of the search.
  struct FoldedKeys {
    QString textNumber, name;
  };

  TClfOptions options_;
  std::vector<std::unique_ptr<TClfData>> entries_;
  std::vector<FoldedKeys> folded_;  // one per entry, in the same order
  std::vector<ClfSelectorSite*> selectors_;
  bool filterActive_ = false;
  QString filterText_;
  std::vector<TClfData*> filtered_;
};
