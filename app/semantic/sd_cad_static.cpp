// Loading the classifiers of the cadastre windows.
#include "app/semantic/sd_cad_static.h"

#include "app/semantic/sd_clf.h"

// Fills the classifier data sets of the cadastre windows from the store: construction loads them
// once, and LoadClassifiers reconnects and reloads them on demand. DataSetOfType then finds one by
// its type.
TSDCadStatic::TSDCadStatic(CSDClf& store, ErrorSink onError) : store_(store), onError_(std::move(onError)) {
  LoadClassifiers();
}

bool TSDCadStatic::LoadClassifiers() {
  bool reported = false;
  try {
    store_.Reconnect();
  } catch (const std::exception& error) {
    if (onError_) onError_(error.what());
    reported = true;
  }
  bool allLoaded = !reported;
  for (TClfDataSet* set : sets_) {
    set->Clear();
    try {
      store_.BeginEnum(set->type);
    } catch (const ESemanticData& error) {
      allLoaded = false;
      if (!reported && onError_) onError_(error.what());
      reported = true;
      // The set stays cleared and the next type is still tried; the sink hears of the first
      // failure only.
      continue;
    }
    TClfData entry;
    while (store_.Next(entry.number, entry.name)) set->Add(entry);
  }
  return allLoaded;
}

const TClfDataSet* TSDCadStatic::DataSetOfType(int type) const {
  for (const TClfDataSet* set : sets_)
    if (set->type == type) return set;
  return nullptr;
}
