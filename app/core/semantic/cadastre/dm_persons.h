// The owners data module of a cadastre database: the live owners table (Persons) for the lookups
// and grids of the windows and the importers.
#pragma once

#include "platform/db/table.h"

class CSDBase;

class TdmPersons {
public:
  // `cadaster` must be a cadastre database ("Невалиден обект подаден на TdmPersons"). The table is
  // opened; a failure to open leaves it closed.
  explicit TdmPersons(CSDBase* cadaster);
  TdmPersons(const TdmPersons&) = delete;
  TdmPersons& operator=(const TdmPersons&) = delete;

  CSDBase* Cadaster() const { return cadaster_; }

  db::Table tblPersons;

private:
  CSDBase* cadaster_;
};
