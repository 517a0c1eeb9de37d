// The apartments of the PAD side database (table APARTS): rows added and rewritten by the PAD4 importer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad_base.h"

namespace db {
class Query;
}

class ESDPadApartKeyViolation : public ESemanticData {
public:
  ESDPadApartKeyViolation() : ESemanticData("Вече съществува такъв апартамент.") {}
};

class CSDPadAparts : public CSDPadBase {
public:
  explicit CSDPadAparts(CSDBase* owner) : CSDPadBase(owner, "APARTS") {}

  // The ID of the new row.
  std::int32_t AddApart(const TSDPadApartData& data);
  void EditApart(std::int32_t id, const TSDPadApartData& data);

  // The apartment owner list: one row per apartment ownership, with the address and title
  // document of the property the building stands on; ordered by quarter, street, number,
  // entrance, building, floor and apartment. Null when the statement fails.
  std::unique_ptr<db::Query> QueryApartOwnersReport();
  // The same list filtered as CSDPadImoti::QueryOwners.
  std::unique_ptr<db::Query> QueryApartOwners(const pad::OptionalInt& person, const pad::OptionalInt& street,
                                              const std::string& number, const std::string& entrance);
};
