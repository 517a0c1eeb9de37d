// The owners data module.
#include "app/core/semantic/cadastre/dm_persons.h"

#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_error.h"

TdmPersons::TdmPersons(CSDBase* cadaster) : tblPersons(nullptr, "Persons"), cadaster_(cadaster) {
  if (cadaster == nullptr || cadaster->Kind != CSDBase::kCadastre)
    throw ESemanticData("Невалиден обект подаден на TdmPersons");
  try {
    tblPersons.setDatabase(cadaster->Database);
    tblPersons.open();
  } catch (const std::exception&) {
    // A table that will not open stays closed: the grids show nothing.
  }
}
