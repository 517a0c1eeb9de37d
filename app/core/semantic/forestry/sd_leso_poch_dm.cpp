// Loading the classifiers of the forestry window.
#include "app/core/semantic/forestry/sd_leso_poch_dm.h"

#include "app/core/semantic/cadastre/sd_clf.h"

TSDLesoPochDM::TSDLesoPochDM(CSDClf& store, ClfErrorSink onError) : store_(store), onError_(std::move(onError)) {
  LoadClassifiers();
}

bool TSDLesoPochDM::LoadClassifiers() { return LoadClfDataSets(store_, sets_, onError_); }
