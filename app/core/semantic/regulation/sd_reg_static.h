// The four classifiers of the regulation window's code pickers, one data set per classifier type,
// loaded from the regulation classifier store. A classifier that cannot be loaded is reported and
// left empty; the program goes on (the pickers then offer no codes of that type).
#pragma once

#include "app/core/semantic/common/clf_data_set.h"
#include "app/core/semantic/regulation/sd_reg_clf.h"

class TSDRegStatic {
public:
  // Loads every data set from `store`.
  TSDRegStatic(CClfReader& store, ClfErrorSink onError);

  // Reloads every data set; false when one of them failed (each is still tried).
  bool LoadClassifiers();

  semantic::TClfDataSet cdsPrednTerit{CSDRegClf::kPrednTerit}, cdsNachinZastr{CSDRegClf::kNachinZastr},
      cdsHarakterZastr{CSDRegClf::kHarakterZastr}, cdsUredSmetki{CSDRegClf::kUredSmetki};

private:
  // In the order of loading.
  semantic::TClfDataSet* const sets_[4] = {&cdsPrednTerit, &cdsNachinZastr, &cdsHarakterZastr, &cdsUredSmetki};
  CClfReader& store_;
  ClfErrorSink onError_;
};
