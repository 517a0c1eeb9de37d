// The streets of the PAD side database (table ULIC): rows added and rewritten by the PAD4 importer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad_base.h"

namespace db {
class Query;
}

class ESDPadUlicaKeyViolation : public ESemanticData {
public:
  ESDPadUlicaKeyViolation() : ESemanticData("Вече съществува такава улица.") {}
};

class CSDPadUlici : public CSDPadBase {
public:
  explicit CSDPadUlici(CSDBase* owner) : CSDPadBase(owner, "ULIC") {}

  // The ID of the new row.
  std::int32_t AddUlica(const TSDPadUlicaData& data);
  void EditUlica(std::int32_t id, const TSDPadUlicaData& data);

  // Every street: id, code, type, name. Null when the statement fails.
  std::unique_ptr<db::Query> QueryUlici();
};
