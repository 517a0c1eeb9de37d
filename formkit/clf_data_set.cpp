// The classifier list: the filter lists an entry once for its number and once more for its name
// when both match, as the lookup window has always shown it.
#include "formkit/clf_data_set.h"

#include <algorithm>

#include "formkit/clf_selector_site.h"
#include "formkit/table_case.h"

// Owns the entries and hands out plain pointers to them, to the bound selectors and to the
// filtered list, so whatever frees entries must first make those pointers disappear. Each selector
// detaches itself here through Unbind, which erases from selectors_; the loop therefore walks a
// copy.
TClfDataSet::~TClfDataSet() {
  for (ClfSelectorSite* s : std::vector<ClfSelectorSite*>(selectors_)) s->SetClfDataSet(nullptr);
}

int TClfDataSet::Add(const TClfData& entry) {
  // Each entry is allocated on its own, so its address stays the same when the vector grows and
  // pointers already given out remain good.
  entries_.push_back(std::make_unique<TClfData>(entry));
  folded_.push_back({tableLower(entry.TextNumber), tableLower(entry.Name)});
  return Count() - 1;
}

// The filter goes as well, since filtered_ points into the entries being freed.
void TClfDataSet::Clear() {
  // The selectors let go of the entries before they are freed and keep their copies to find the
  // entry again at UpdateControls.
  for (ClfSelectorSite* s : selectors_) s->ForgetEntry();
  entries_.clear();
  folded_.clear();
  filtered_.clear();
  filterActive_ = false;
  filterText_.clear();
}

void TClfDataSet::UpdateControls() {
  for (ClfSelectorSite* s : selectors_) s->UpdateData();
}

// The first entry that agrees in one enabled key is taken, even if its other keys differ. Unset
// fields take part too: a key with ID 0 matches an entry with ID 0 when coUseID is on.
bool TClfDataSet::Find(const TClfData& key, int& index) const {
  for (int i = 0; i < Count(); ++i) {
    const TClfData& e = *entries_[static_cast<std::size_t>(i)];
    if ((options_.testFlag(coUseNumber) && e.Number == key.Number) ||
        (options_.testFlag(coUseTextNumber) && e.TextNumber == key.TextNumber) ||
        (options_.testFlag(coUseID) && e.ID == key.ID)) {
      index = i;
      return true;
    }
  }
  return false;
}

bool TClfDataSet::Find(int number, int& index) const {
  for (int i = 0; i < Count(); ++i) {
    if (entries_[static_cast<std::size_t>(i)]->Number == number) {
      index = i;
      return true;
    }
  }
  return false;
}

int TClfDataSet::IndexOf(const TClfData* entry) const {
  for (int i = 0; i < Count(); ++i)
    if (entries_[static_cast<std::size_t>(i)].get() == entry) return i;
  return -1;
}

void TClfDataSet::SetFilter(const QString& text) {
  filterText_ = text;
  filtered_.clear();
  if (text.isEmpty()) {
    // Empty text switches the filter off, but other text does not switch it on; that is left to
    // SetFilterActive.
    filterActive_ = false;
    return;
  }
  bool isNumber = false;
  const int number = text.toInt(&isNumber);
  const QString lowered = tableLower(text);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    TClfData* e = entries_[i].get();
    if (options_.testFlag(coUseNumber)) {
      // Text numbers match by part, plain numbers only as a whole: "12" finds the text number
      // "0125", but not the Number 125.
      if (options_.testFlag(coUseTextNumber) && folded_[i].textNumber.contains(lowered)) {
        filtered_.push_back(e);
      } else if (isNumber && number == e->Number) {
        filtered_.push_back(e);
      }
    }
    if (folded_[i].name.contains(lowered)) filtered_.push_back(e);
  }
}

void TClfDataSet::SetOptions(TClfOptions options) {
  options_ = options;
  // The options decide whether a selector has a number box, so each lays itself out again.
  for (ClfSelectorSite* s : selectors_) s->AlignInnerControls();
}

QString TClfDataSet::List_OnData(int row) const {
  const TClfData* e = List_OnDataObject(row);
  if (!e) return {};
  QString text;
  if (options_.testFlag(coUseNumber))
    text = options_.testFlag(coUseTextNumber) ? QString("(%1) ").arg(e->TextNumber) : QString("(%1) ").arg(e->Number);
  if (options_.testFlag(coUsePrefix)) text += e->Prefix + " ";
  return text + e->Name;
}

TClfData* TClfDataSet::List_OnDataObject(int row) const {
  // A list's current row of -1 is also caught here and gives no entry.
  if (row < 0 || row >= ListCount()) return nullptr;
  return filterActive_ ? filtered_[static_cast<std::size_t>(row)] : entries_[static_cast<std::size_t>(row)].get();
}

void TClfDataSet::Bind(ClfSelectorSite* selector) { selectors_.push_back(selector); }

void TClfDataSet::Unbind(ClfSelectorSite* selector) {
  selectors_.erase(std::remove(selectors_.begin(), selectors_.end(), selector), selectors_.end());
}
