// Loading the classifiers of the cadastre windows.
#include "app/core/semantic/cadastre/sd_cad_static.h"

#include "app/core/semantic/cadastre/sd_clf.h"

// Loads the classifier sets on construction and again on request, keeping the store and error sink
// for reloads; lookup by type walks the same array that loading uses.
TSDCadStatic::TSDCadStatic(CSDClf& store, ErrorSink onError) : store_(store), onError_(std::move(onError)) {
  LoadClassifiers();
}

bool TSDCadStatic::LoadClassifiers() { return LoadClfDataSets(store_, sets_, onError_); }

const semantic::TClfDataSet* TSDCadStatic::DataSetOfType(int type) const {
  for (const semantic::TClfDataSet* set : sets_)
    if (set->type == type) return set;
  return nullptr;
}
