// Loading the classifiers of the regulation window.
#include "app/core/semantic/regulation/sd_reg_static.h"

TSDRegStatic::TSDRegStatic(CClfReader& store, ClfErrorSink onError) : store_(store), onError_(std::move(onError)) {
  LoadClassifiers();
}

bool TSDRegStatic::LoadClassifiers() { return LoadClfDataSets(store_, sets_, onError_); }
