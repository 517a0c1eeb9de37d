// The nineteen classifiers of the cadastre windows, one data set per classifier type, loaded from
// the classifier store. A classifier that cannot be loaded is reported and left empty; the program
// goes on (the windows then offer no codes of that type).
#pragma once

#include "app/core/semantic/common/clf_data_set.h"

class CSDClf;

class TSDCadStatic {
public:
  using ErrorSink = ClfErrorSink;

  // Loads every data set from `store`.
  TSDCadStatic(CSDClf& store, ErrorSink onError);

  // Reloads every data set; false when one of them failed (each is still tried).
  bool LoadClassifiers();
  // The data set of a classifier type, null for a type the windows do not use.
  const semantic::TClfDataSet* DataSetOfType(int type) const;

  semantic::TClfDataSet cdsVidt{1}, cdsVidt_n14{14}, cdsNtp{2}, cdsNtp_n14{13}, cdsConstr{5}, cdsFunc{6},
      cdsFunc_n14{15}, cdsSubtype{10}, cdsDoctype{8}, cdsPravotype{11}, cdsVids{12}, cdsOgrtype{9}, cdsServtype{16},
      cdsNStabil{17}, cdsNSignal{18}, cdsPrednaz{7}, cdsZakon{4}, cdsWtype{3}, cdsPridobivane{25};

private:
  // In the order of loading.
  semantic::TClfDataSet* const sets_[19] = {&cdsVidt,    &cdsVidt_n14, &cdsNtp,      &cdsNtp_n14,    &cdsConstr,
                                            &cdsFunc,    &cdsFunc_n14, &cdsSubtype,  &cdsDoctype,    &cdsPravotype,
                                            &cdsVids,    &cdsOgrtype,  &cdsServtype, &cdsNStabil,    &cdsNSignal,
                                            &cdsPrednaz, &cdsZakon,    &cdsWtype,    &cdsPridobivane};
  CSDClf& store_;
  ErrorSink onError_;
};
