// The properties of the PAD side database (table IMOTI): rows added and rewritten by the PAD4 importer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad_base.h"

namespace db {
class Query;
}

class ESDPadImotKeyViolation : public ESemanticData {
public:
  ESDPadImotKeyViolation() : ESemanticData("Вече съществува такъв имот.") {}
};

class CSDPadImoti : public CSDPadBase {
public:
  explicit CSDPadImoti(CSDBase* owner) : CSDPadBase(owner, "IMOTI") {}

  // The ID of the new row.
  std::int32_t AddImot(const TSDPadImotData& data);
  void EditImot(std::int32_t id, const TSDPadImotData& data);

  // The property owner list: one row per ownership, ordered by quarter, street, number and
  // entrance. Null when the statement fails.
  std::unique_ptr<db::Query> QueryOwnersReport();
  // The same list filtered by the owner's ID, the street's ID, the street number and the
  // entrance, each only when given; blanks around number and entrance do not count.
  std::unique_ptr<db::Query> QueryOwners(const pad::OptionalInt& person, const pad::OptionalInt& street,
                                         const std::string& number, const std::string& entrance);
};
