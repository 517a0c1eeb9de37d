// ClfSelectorSite: the classifier selector (clf_selector.h) as the data set it is bound to and its
// lookup window see it. The data set tells its bound selectors when it goes, when its entries are
// freed and when its rows change; the lookup window reads and clears the selection.
#pragma once

class TClfDataSet;
struct TClfData;

class ClfSelectorSite {
public:
  virtual TClfDataSet* ClfDataSet() const = 0;
  // Null when the data set goes.
  virtual void SetClfDataSet(TClfDataSet* dataSet) = 0;
  // The entries are being freed: the copy stays, to find the entry again.
  virtual void ForgetEntry() = 0;
  virtual void UpdateData() = 0;
  virtual void AlignInnerControls() = 0;

  virtual TClfData* GetSelectedClfData() const = 0;
  virtual void UnselectClf() = 0;

protected:
  ~ClfSelectorSite() = default;
};
