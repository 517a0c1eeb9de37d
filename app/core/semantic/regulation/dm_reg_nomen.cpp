// The regulation nomenclature data module: issuer codes, default EKATTE and clean orders.
#include "app/core/semantic/regulation/dm_reg_nomen.h"

#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/next_code_counter.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/database.h"

namespace {

constexpr const char* kTable = "IZDATELI";
constexpr const char* kCodeColumn = "CodIzd";

}  // namespace

TdmRegNomen::TdmRegNomen(CSDBase* regulation, CadastreMapLink* map)
    : tblIzdateli(nullptr, kTable), regulation_(regulation), map_(map) {
  if (regulation == nullptr || regulation->Kind != CSDBase::kRegulation)
    throw ESemanticData("Невалиден обект, подаден на TdmNomen");
  tblIzdateli.beforePost = [this](db::DataSet& set) {
    if (set.fieldByName(kCodeColumn).isNull()) set.fieldByName(kCodeColumn).setInt(NextCodIzd());
    if (set.fieldByName("Eknm").isNull() && map_ != nullptr) set.fieldByName("Eknm").setInt(map_->MapEkatte());
  };
  // A code posted by hand or taken by another module is seen by the next one handed out.
  tblIzdateli.afterPost = [this](db::DataSet&) {
    semantic::NextCodeCounter::Of(*regulation_->Database, kTable, kCodeColumn).Reset();
  };
  tblIzdateli.beforeDelete = [this](db::DataSet& set) {
    ClearIzdatelInDocs(static_cast<std::int32_t>(set.fieldByName("ID").asInt()));
  };
  try {
    tblIzdateli.setDatabase(regulation->Database);
    tblIzdateli.open();
  } catch (const std::exception&) {
    // A table that will not open stays closed: the grid shows nothing and posts fail.
  }
}

std::int32_t TdmRegNomen::NextCodIzd() {
  return semantic::NextCodeCounter::Of(*regulation_->Database, kTable, kCodeColumn).Next(*regulation_->Database);
}

void TdmRegNomen::ClearIzdatelInDocs(std::int32_t issuerId) {
  semantic::execSql(*regulation_->Database, "UPDATE DOCS SET IZDATEL = NULL WHERE IZDATEL = :IzdatelID",
                    {{"IzdatelID", issuerId}});
}

void TdmRegNomen::DeleteCurrent() {
  semantic::atomically(*regulation_->Database, [&] { tblIzdateli.deleteRow(); });
}
