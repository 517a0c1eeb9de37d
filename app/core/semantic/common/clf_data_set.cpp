// Filling the classifiers' data sets from the classifier store.
#include "app/core/semantic/common/clf_data_set.h"

#include "app/core/semantic/common/clf_reader.h"
#include "app/core/semantic/common/semantic_error.h"

bool LoadClfDataSets(CClfReader& store, std::span<semantic::TClfDataSet* const> sets, const ClfErrorSink& onError) {
  bool reported = false;
  auto report = [&](const std::exception& error) {
    if (!reported && onError) onError(error.what());
    reported = true;
  };
  try {
    store.Reconnect();
  } catch (const std::exception& error) {
    report(error);
  }
  bool allLoaded = !reported;
  for (semantic::TClfDataSet* set : sets) {
    set->Clear();
    try {
      store.BeginEnum(set->type);
    } catch (const ESemanticData& error) {
      allLoaded = false;
      report(error);
      continue;
    }
    semantic::TClfData entry;
    while (store.Next(entry.number, entry.name)) set->Add(entry);
  }
  return allLoaded;
}
