// The nomenclature data module of a regulation database: the live issuers table (IZDATELI) that
// the nomenclature grid edits. A row posted without a code gets the next free code of the table
// (next_code_counter.h), one without EKATTE code the map's; an issuer deleted is first cleared from
// every order that names it. The handlers run for every post and delete through the table.
#pragma once

#include <cstdint>

#include "platform/db/table.h"

class CSDBase;
class CadastreMapLink;

class TdmRegNomen {
public:
  // `regulation` must be a regulation database ("Невалиден обект, подаден на TdmNomen"); `map`
  // gives the EKATTE code of rows posted without one and may be null. A table that will not open
  // stays closed.
  TdmRegNomen(CSDBase* regulation, CadastreMapLink* map);
  TdmRegNomen(const TdmRegNomen&) = delete;
  TdmRegNomen& operator=(const TdmRegNomen&) = delete;

  // The next free issuer code, shared with every module of the process on this folder.
  std::int32_t NextCodIzd();
  // Orders that name the issuer's ID name none afterwards.
  void ClearIzdatelInDocs(std::int32_t issuerId);
  // Deletes the issuer the table stands on together with the clearing of its orders, in one
  // transaction: all of it or none of it.
  void DeleteCurrent();

  db::Table tblIzdateli;

private:
  CSDBase* regulation_;
  CadastreMapLink* map_;
};
