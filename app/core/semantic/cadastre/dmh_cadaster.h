// Private nomenclature and owners data modules of one importer or exporter, for the length of its
// run; the program-wide ones of the windows are left alone.
#pragma once

#include <memory>

#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dm_persons.h"

class DMH_Cadaster {
public:
  DMH_Cadaster(CSDBase* cadaster, CadastreMapLink* map)
      : nomen_(std::make_unique<TdmNomen>(cadaster, map)), persons_(std::make_unique<TdmPersons>(cadaster)) {}

  TdmNomen& Nomen() { return *nomen_; }
  TdmPersons& Persons() { return *persons_; }

private:
  std::unique_ptr<TdmNomen> nomen_;
  std::unique_ptr<TdmPersons> persons_;
};
