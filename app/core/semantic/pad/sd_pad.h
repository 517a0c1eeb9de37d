// The PAD side database: the address and ownership register of PAD4 exchange files, kept in the
// sub-folder "PAD/" of the actual cadastre's semantic data and reached through the alias
// "__Trv200X_TDB_PAD_0". Only the cadastre database of layer 0 creates, opens and frees it; others
// reach it through CSDCadaster::GetPad, which gives it only while it is available (its folder
// existed at open, or it was created since).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/pad/sd_pad_addresses.h"
#include "app/core/semantic/pad/sd_pad_ap_owners.h"
#include "app/core/semantic/pad/sd_pad_aparts.h"
#include "app/core/semantic/pad/sd_pad_im_owners.h"
#include "app/core/semantic/pad/sd_pad_imoti.h"
#include "app/core/semantic/pad/sd_pad_izdateli.h"
#include "app/core/semantic/pad/sd_pad_persons.h"
#include "app/core/semantic/pad/sd_pad_sgradi.h"
#include "app/core/semantic/pad/sd_pad_ulici.h"

class CSDPad : public CSDBase {
public:
  static constexpr const char* kPadAliasPrefix = "__Trv200X_TDB_PAD_";

  explicit CSDPad(CSDReportServicesImp* reportServices);
  ~CSDPad() override;

  // Binds the alias to the folder; the database is available when the folder exists.
  void Open(const std::string& folder, int number) override;
  // Closes the nine tables, then disconnects; never fails.
  void Close() override;
  // Creates the folder (one level) and the tables it lacks, all in one transaction: a failure
  // leaves none of them. Existing tables are never replaced; they get the columns they lack.
  // Failure: ESemanticData "Грешка при създаване на нова семантична БД '<folder>': ...".
  void CreateNew() override;
  // Adds the missing columns to the nine tables of `folder`, each table held exclusively and
  // changed in one transaction. A missing table ends the check with the engine's error; the
  // tables before it stay checked.
  void CheckStructure(const std::string& folder) override;

  bool Available() const { return available_; }
  // The nine tables, for the check of a map's databases when it opens.
  std::vector<semantic::TableDef> RequiredTableDefs() const override;

  CSDPadIzdateli Izdateli{this};
  CSDPadUlici Ulici{this};
  CSDPadAddresses Addresses{this};
  CSDPadImoti Imoti{this};
  CSDPadSgradi Sgradi{this};
  CSDPadAparts Aparts{this};
  CSDPadPersons Persons{this};
  CSDPadImOwners ImOwners{this};
  CSDPadApOwners ApOwners{this};

private:
  void closeTables();

  bool available_ = false;
};
