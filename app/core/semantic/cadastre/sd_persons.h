// The owners of a cadastre database (table Persons): persons and companies, each under its
// personal or registry number ("ЕГН/БУЛСТАТ"), to which the rights refer by row ID. Adds, changes,
// reads and finds owners, lists them for the windows, removes those that hold no right, and gives
// an owner's one-line address.
//
// A personal number identifies a living person: it is stored in its column and nowhere else, and
// no message of this table names it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/semantic_error.h"

class CPostCodeClf;
class CSDRechnik;
namespace db {
class Query;
}

class ESDPersonKeyViolation : public ESemanticData {
public:
  ESDPersonKeyViolation() : ESemanticData("Вече съществува собственик с този номер.") {}
};

class CSDPersons : public CSDCadBase {
public:
  explicit CSDPersons(CSDBase* owner) : CSDCadBase(owner, "Persons") {}

  std::int32_t AddPerson(const TSDPersonData& data);
  void EditPerson(std::int32_t id, const TSDPersonData& data);
  void GetPerson(std::int32_t id, TSDPersonData& data);
  // The first owner whose number is exactly `number` (letter case and blanks count).
  bool FindPersonByNumber(const std::string& number, std::int32_t& id);

  // Lists; a failure raises ESemanticData.
  std::unique_ptr<db::Query> QueryPersonsWithoutPrava();
  std::unique_ptr<db::Query> QueryPersonsByNumber(const std::string& number);
  // Owners whose name contains the text, whatever the letter case (Cyrillic too); the text is
  // matched as it is, its % and _ too.
  std::unique_ptr<db::Query> QueryPersonsByName(const std::string& text);
  // ID, number and name of every owner, for the selectors.
  std::unique_ptr<db::Query> QueryPersonList();
  // Deletes the owners no right refers to and no company names as its owner; the number deleted.
  // A statement that fails raises.
  int DeletePersonsWithoutPrava();

  // "<place> <locality> <street>  № 5 бл. 12 вх. А ет. 3 ап. 9"; empty when a dictionary row
  // named by the record cannot be read. The place comes from the EKATTE code, or from the postal
  // code when the EKATTE code is 0; `postCodes` may be null (no place then).
  static std::string GetAddressText(const TSDPersonData& data, CSDRechnik& localities, CSDRechnik& streets,
                                    CPostCodeClf* postCodes);

private:
  std::unique_ptr<db::Query> list(const std::string& sql, const std::string& param, const std::string& value);
};
