// The six classifiers of the forestry window's code pickers, one data set per classifier type,
// loaded from the forestry classifier store. A classifier that cannot be loaded is reported and
// left empty; the program goes on (the pickers then offer no codes of that type).
#pragma once

#include "app/core/semantic/common/clf_data_set.h"

class CSDClf;

class TSDLesoPochDM {
public:
  // Classifier types of the sub-compartments' codes.
  static constexpr int kTerritoryType = 1, kForestType = 19, kOriginType = 20, kPurposeType = 21,
                       kSubCompartmentType = 22, kSpeciesType = 23;

  // Loads every data set from `store`.
  TSDLesoPochDM(CSDClf& store, ClfErrorSink onError);

  // Reloads every data set; false when one of them failed (each is still tried).
  bool LoadClassifiers();

  semantic::TClfDataSet cdsVidt{kTerritoryType}, cdsVidgora{kForestType}, cdsProizhod{kOriginType},
      clfPrednazach{kPurposeType}, cdsPodotdel{kSubCompartmentType}, cdsDvid{kSpeciesType};

private:
  // In the order of loading.
  semantic::TClfDataSet* const sets_[6] = {&cdsVidt, &cdsVidgora, &cdsProizhod, &clfPrednazach, &cdsPodotdel, &cdsDvid};
  CSDClf& store_;
  ClfErrorSink onError_;
};
