// The restrictions of the properties of a cadastre database (table OGR).
#pragma once

#include <cstdint>
#include <memory>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/sd_encumbrance.h"

class ESDOgrKeyViolation : public ESemanticData {
public:
  ESDOgrKeyViolation() : ESemanticData("Вече съществува такова ограничение.") {}
};

class CSDOgr : public CSDEncumbrance {
public:
  explicit CSDOgr(CSDBase* owner);

  std::int32_t AddOgr(const TSDOgrData& data);
  void GetOgr(std::int32_t id, TSDOgrData& data);
  void EditOgr(std::int32_t id, const TSDOgrData& data);
  // The row with its documents that nothing else uses, in one transaction.
  void DeleteOgr(std::int32_t id);
  std::unique_ptr<db::Query> QueryOgrOfImot(std::int32_t imotId);
  void DeleteOgrOfImot(std::int32_t imotId);

private:
  [[noreturn]] void throwKeyViolation() const override { throw ESDOgrKeyViolation(); }
};
