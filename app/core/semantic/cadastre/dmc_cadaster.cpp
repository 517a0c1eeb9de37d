// The program-wide cadastre data modules.
#include "app/core/semantic/cadastre/dmc_cadaster.h"

#include <memory>

#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dm_persons.h"
#include "utils/exception.h"

// Publishes three global module pointers for the life of one holder object. The constructor
// refuses to run while one is set and builds every module before publishing; the destructor
// deletes each and nulls its pointer.
TSDCadStatic* SDCadStatic = nullptr;
TdmNomen* dmNomen = nullptr;
TdmPersons* dmPersons = nullptr;

DMC_Cadaster::DMC_Cadaster(CSDBase* cadaster, CadastreMapLink* map, CSDClf& classifiers,
                           TSDCadStatic::ErrorSink onError) {
  if (SDCadStatic != nullptr || dmNomen != nullptr || dmPersons != nullptr)
    throw Exception("Unexpected call to DMC_Cadaster!");
  // Held by unique_ptr until all exist: if TdmPersons throws, the earlier two are freed and the
  // globals stay null.
  auto statics = std::make_unique<TSDCadStatic>(classifiers, std::move(onError));
  auto nomen = std::make_unique<TdmNomen>(cadaster, map);
  auto persons = std::make_unique<TdmPersons>(cadaster);
  SDCadStatic = statics.release();
  dmNomen = nomen.release();
  dmPersons = persons.release();
}

DMC_Cadaster::~DMC_Cadaster() {
  delete SDCadStatic;
  SDCadStatic = nullptr;
  delete dmNomen;
  dmNomen = nullptr;
  delete dmPersons;
  dmPersons = nullptr;
}
