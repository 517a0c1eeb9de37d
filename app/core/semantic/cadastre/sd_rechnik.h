// One of the three dictionaries of a cadastre database (localities and quarters, streets, issuers
// of documents), to which the registers refer by row ID: read and add rows, count the rows that use
// an entry, and list the whole dictionary in the order of the names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/common/register_columns.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/semantic_error.h"

namespace db {
class Query;
}

class ESDRechnikMissing : public ESemanticData {
public:
  ESDRechnikMissing() : ESemanticData("Елемента не е присъства в речника.") {}
};

class ESDRechnikViolation : public ESemanticData {
public:
  ESDRechnikViolation() : ESemanticData("Вече съществува елемент с такъв ЕКАТТЕ и код.") {}
};

class CSDRechnik : public CSDCadBase {
public:
  enum Kind : std::uint8_t { kLocalities = 0, kStreets = 1, kIssuers = 2 };

  CSDRechnik(CSDBase* owner, std::uint8_t kind);
  ~CSDRechnik() override;

  virtual void GetRechnik(std::int32_t id, TSDRechnikData& data);
  virtual std::int32_t AddRechnik(const TSDRechnikData& data);
  // The register rows that refer to the entry (localities and streets: IMOTI and Persons; issuers:
  // DOCS).
  virtual std::int32_t GetUsageCount(std::uint32_t id);
  virtual void OpenList();
  virtual bool NextInList(std::int32_t& id, TSDRechnikData& data);

  std::uint8_t Kind() const { return kind_; }

protected:
  // The columns of the kind's table that a row is read from and written to.
  virtual const semantic::Columns<TSDRechnikData>& RowColumns() const;

private:
  std::uint8_t kind_;
  std::unique_ptr<db::Query> list_;
};
