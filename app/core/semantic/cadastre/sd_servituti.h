// The easements between properties of a cadastre database (table SERVITUTI): a main property
// (IMOT_ID) and a subordinate property (IMOT_ID1).
#pragma once

#include <cstdint>
#include <memory>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/sd_encumbrance.h"

class ESDServKeyViolation : public ESemanticData {
public:
  ESDServKeyViolation() : ESemanticData("Вече съществува такъв сервитут.") {}
};

class CSDServituti : public CSDEncumbrance {
public:
  explicit CSDServituti(CSDBase* owner);

  std::int32_t AddServitut(const TSDServData& data);
  void GetServitut(std::int32_t id, TSDServData& data);
  void EditServitut(std::int32_t id, const TSDServData& data);
  // The row with its documents that nothing else uses, in one transaction.
  void DeleteServitut(std::int32_t id);
  // The easements where the property is the main one.
  std::unique_ptr<db::Query> QueryServitutiOfImot(std::int32_t imotId);
  void DeleteServitutiOfImot(std::int32_t imotId);   // as the main property
  void DeleteServitutiOfImot1(std::int32_t imotId);  // as the subordinate property

private:
  [[noreturn]] void throwKeyViolation() const override { throw ESDServKeyViolation(); }
};
