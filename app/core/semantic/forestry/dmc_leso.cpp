// The program-wide forestry data module.
#include "app/core/semantic/forestry/dmc_leso.h"

#include "app/core/semantic/cadastre/sd_clf.h"
#include "utils/exception.h"

// Ties the one forestry data module to the life of a DMC_Leso object, which sets the global
// pointer when made and clears it when destroyed.
TSDLesoPochDM* SDLesoPochDM = nullptr;

CSDClf& LesoClf() {
  static CSDClf store;
  return store;
}

DMC_Leso::DMC_Leso(CSDClf& classifiers, ClfErrorSink onError) {
  if (SDLesoPochDM != nullptr) throw Exception("Unexpected call to DMC_Leso!");
  // The pointer is set only once the module is built, so it stays null if the construction throws.
  SDLesoPochDM = new TSDLesoPochDM(classifiers, std::move(onError));
}

DMC_Leso::~DMC_Leso() {
  delete SDLesoPochDM;
  SDLesoPochDM = nullptr;
}
