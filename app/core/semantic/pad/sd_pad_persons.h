// The persons of the PAD side database (table PERSONS): rows added and rewritten by the PAD4 importer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad_base.h"

namespace db {
class Query;
}

class ESDPadPersonKeyViolation : public ESemanticData {
public:
  ESDPadPersonKeyViolation() : ESemanticData("Вече съществува такав собственик.") {}
};

class CSDPadPersons : public CSDPadBase {
public:
  explicit CSDPadPersons(CSDBase* owner) : CSDPadBase(owner, "PERSONS") {}

  // The ID of the new row.
  std::int32_t AddPerson(const TSDPadPersonData& data);
  void EditPerson(std::int32_t id, const TSDPadPersonData& data);

  // Every person: id, code, egnbstat, name. Null when the statement fails.
  std::unique_ptr<db::Query> QueryPersons();
  // Persons with their addresses (none when they have none), filtered by the person's ID, the
  // street's ID, the street number and the entrance, each only when given; number and entrance
  // are taken as they stand, blanks included. Null when the statement fails.
  std::unique_ptr<db::Query> QueryPersonsByAddress(const pad::OptionalInt& person, const pad::OptionalInt& street,
                                                   const std::string& number, const std::string& entrance);
};
