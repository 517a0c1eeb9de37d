// Copying the registers of copied primitives between two cadastre databases.
#include "app/core/mapops/semantic_copy.h"

#include <exception>

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "layerstore/prim_kind.h"
#include "layerstore/transaction.h"
#include "platform/db/query.h"

namespace {

// The format must hold exactly two %s, the subject first and the error text second.
std::string Format(const char* format, const std::string& subject, const std::exception& e) {
  return semantic::format(format, subject.c_str(), e.what());
}

}  // namespace

// Only references are stored, so both databases must outlive this object. Nothing is read from the
// target dictionaries here; CopyEntry does that at the first entry it has to map.
TSemanticDataCopy::TSemanticDataCopy(CSDCadaster& source, CSDCadaster& target)
    : source_(source),
      target_(target),
      streets_{source.Ulici(), target.Ulici()},
      localities_{source.Mestnosti(), target.Mestnosti()},
      issuers_{source.Izdateli(), target.Izdateli()} {}

void TSemanticDataCopy::Problem(std::string text) { problems_.push_back(std::move(text)); }

void TSemanticDataCopy::CopySemanticData(int kind, int /*sourceLid*/, int newInfo, int /*targetLid*/, int sourceInfo) {
  if (kind == prim_kind::Polygon) return CopyPolygon(newInfo, sourceInfo);
  if (kind == prim_kind::GeoPoint) return CopyGeoPoint(newInfo, sourceInfo);
}

std::int32_t TSemanticDataCopy::CopyStreet(std::int32_t id) { return CopyEntry(streets_, id); }
std::int32_t TSemanticDataCopy::CopyLocality(std::int32_t id) { return CopyEntry(localities_, id); }
std::int32_t TSemanticDataCopy::CopyIssuer(std::int32_t id) { return CopyEntry(issuers_, id); }

// Entries are matched by name alone, never by code: a source "Витоша" with code 1 maps to a target
// "Витоша" with code 7, and the record referring to it gets that entry's target ID.
std::int32_t TSemanticDataCopy::CopyEntry(Dictionary& dictionary, std::int32_t id) {
  if (id == kNoDictionaryEntry || id == 0) return id;
  TSDRechnikData entry;
  try {
    dictionary.from.GetRechnik(id, entry);
  } catch (const ESemanticData& e) {
    Problem(semantic::format("Елемент %d на речник не е копиран: %s", id, e.what()));
    return kNoDictionaryEntry;
  }
  // The flag is set only after the whole list has been read, so an error halfway leaves it false
  // and the next call reads the list again.
  if (!dictionary.loaded) {
    // The list comes in the order of the names; the first of a name is the one reused.
    dictionary.to.OpenList();
    std::int32_t targetId = 0;
    TSDRechnikData row;
    while (dictionary.to.NextInList(targetId, row)) dictionary.names.try_emplace(row.name, targetId);
    dictionary.loaded = true;
  }
  if (const auto found = dictionary.names.find(entry.name); found != dictionary.names.end()) return found->second;
  // A failure here passes through to the caller, which decides what is lost: the owner, the
  // document or the whole property. The name is remembered only after the addition succeeded, so a
  // later reference to it tries again.
  const std::int32_t added = dictionary.to.AddRechnik(entry);
  dictionary.names.emplace(entry.name, added);
  return added;
}

bool TSemanticDataCopy::CopyPerson(std::int32_t id, std::int32_t& newId) {
  // The source ID comes by value, so a caller may pass one variable for both arguments, as
  // CopyPravo does; clearing the result does not lose the ID still to be read.
  newId = 0;
  try {
    TSDPersonData person;
    source_.Persons().GetPerson(id, person);
    // The lookup comes before the address is mapped, so a reused owner adds no streets or
    // localities to the target and keeps the data it has there.
    if (target_.Persons().FindPersonByNumber(person.person, newId)) return true;
    person.ulic = CopyStreet(person.ulic);
    person.mestnost = CopyLocality(person.mestnost);
    newId = target_.Persons().AddPerson(person);
    return true;
  } catch (const ESemanticData& e) {
    newId = 0;
    Problem(semantic::format("Имот %s: собственикът с ID = %d не е копиран: %s", imotText_.c_str(), id, e.what()));
    return false;
  }
}

bool TSemanticDataCopy::CopyDoc(std::int32_t id, std::int32_t& newId) {
  newId = 0;
  TSDDocData doc;
  try {
    source_.Docs().GetDoc(id, doc);
  } catch (const ESemanticData& e) {
    Problem(semantic::format("Имот %s: документът с ID = %d не е прочетен: %s", imotText_.c_str(), id, e.what()));
    return false;
  }
  // Reading and adding are caught apart because they end differently: a failed addition still
  // returns true, with the ID left at 0, so a caller that needs the document must test both.
  try {
    doc.izdatel = CopyIssuer(doc.izdatel);
    newId = target_.Docs().AddDoc(doc);
  } catch (const ESemanticData& e) {
    Problem(semantic::format("Имот %s: документът с ID = %d не е копиран: %s", imotText_.c_str(), id, e.what()));
  }
  return true;
}

void TSemanticDataCopy::CopyPravo(std::uint32_t targetImot, std::int32_t pravoId) {
  TSDPravoData pravo;
  try {
    source_.Prava().GetPravo(pravoId, pravo);
  } catch (const ESemanticData& e) {
    return Problem(Format("Имот %s: право не е прочетено: %s", imotText_, e));
  }
  // A right without its owner or its document would point at nothing.
  if (!CopyPerson(pravo.person_id, pravo.person_id) || pravo.person_id == 0) return;
  // Both failures were already reported by CopyDoc, so the right is dropped without a second
  // problem. An owner added just before stays in the target.
  if (!CopyDoc(pravo.regdoc, pravo.regdoc) || pravo.regdoc == 0) return;
  pravo.imot_id = targetImot;
  try {
    target_.Prava().AddPravo(pravo, CSDPrava::kAcceptAll);
  } catch (const ESemanticData& e) {
    Problem(Format("Имот %s: право не е копирано: %s", imotText_, e));
  }
}

void TSemanticDataCopy::CopyPravaOfImot(std::uint32_t targetImot, std::uint32_t sourceImot) {
  std::unique_ptr<db::Query> rights;
  try {
    rights = source_.Prava().QueryPravaOfImot(sourceImot);
  } catch (const ESemanticData& e) {
    return Problem(Format("Имот %s: правата не са копирани: %s", imotText_, e));
  }
  // The query supplies only the IDs; CopyPravo reads each right in full and reports its own
  // failures, so one bad right does not stop the rest.
  for (bool row = rights->first(); row; row = rights->next())
    CopyPravo(targetImot, static_cast<std::int32_t>(rights->fieldByName("id").asInt()));
}

template <class Record, class Read, class Write>
void TSemanticDataCopy::CopyImot(std::int32_t sourceId, int newInfo, Read read, Write write) {
  // The reader and writer are member pointers of the register, chosen by the caller to fit the
  // record type.
  Record record;
  (source_.Imoti().*read)(sourceId, record);
  // These calls are not guarded: a street that cannot be added, say because its code 1 is taken by
  // another name in the target, raises up to CopyPolygon and the property is abandoned.
  record.ulic = CopyStreet(record.ulic);
  record.mestnost = CopyLocality(record.mestnost);
  if constexpr (requires { record.legalzap; }) {
    // The result is ignored on purpose of the flow: a document that fails leaves 0 in the field
    // and a problem in the list, and the property is still copied.
    if (record.legalzap > 0) CopyDoc(record.legalzap, record.legalzap);
  }
  // The row is added first to obtain its ID and tie it to the new polygon; the write then stores
  // the full record of its kind under that ID, and the rights need the same ID.
  const std::int32_t id = target_.Imoti().AddImot(record, newInfo);
  (target_.Imoti().*write)(id, record, false);
  CopyPravaOfImot(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(sourceId));
}

void TSemanticDataCopy::CopyPolygon(int newInfo, int sourceInfo) {
  std::int32_t id = 0;
  TSDImotBaseData number;
  // Cleared first so that a failure before the number is read is reported as "?" and not under the
  // previous property's number.
  imotText_.clear();
  try {
    if (!source_.Imoti().FindImotByGrId(sourceInfo, id)) return;
    // A property comes whole, with the rights that could be copied, or not at all.
    TTransaction transaction(*target_.Database);
    source_.Imoti().GetImotBase(id, number);
    imotText_ = ImotNumber::ImotNumberToStr(number);
    switch (ImotNumber::GetImotKind(number)) {
      case ImotNumber::kLand:
        CopyImot<TSDImotPozemlenData>(id, newInfo, &CSDImoti::GetImotPozemlen, &CSDImoti::EditImotPozemlen);
        break;
      case ImotNumber::kBuilding:
        CopyImot<TSDImotSgradaData>(id, newInfo, &CSDImoti::GetImotSgrada, &CSDImoti::EditImotSgrada);
        break;
      case ImotNumber::kSelfContained:
        CopyImot<TSDImotApData>(id, newInfo, &CSDImoti::GetImotAp, &CSDImoti::EditImotAp);
        break;
      default: return;  // a district alone or an invalid number has no record to copy
    }
    // Reached only when the property was written whole. On an error the transaction object is
    // destroyed before the handler below runs, so the dictionaries are reset after its changes are
    // gone.
    transaction.Commit();
  } catch (const ESemanticData& e) {
    // Entries added for this property went with its transaction.
    for (Dictionary* dictionary : {&streets_, &localities_, &issuers_}) {
      // The cache does not tell added names from those read, so all three are emptied; a kept name
      // could hand a later property the ID of a row that no longer exists.
      dictionary->names.clear();
      dictionary->loaded = false;
    }
    Problem(semantic::format("Имот %s (полигон %d): семантичните данни не са копирани: %s",
                             imotText_.empty() ? "?" : imotText_.c_str(), sourceInfo, e.what()));
  }
}

void TSemanticDataCopy::CopyGeoPoint(int newInfo, int sourceInfo) {
  std::int32_t id = 0;
  TSDGeosetData point;
  try {
    // A point without a register record is normal and ends silently; only an error raised by the
    // registers becomes a problem.
    if (!source_.Geosets().FindGeosetByGrId(sourceInfo, id) || !source_.Geosets().GetGeoset(id, point)) return;
    // The target gives every new point a row of its own when it is created.
    if (std::int32_t existing = 0; target_.Geosets().FindGeosetByGrId(newInfo, existing)) return;
    target_.Geosets().AddGeoset(point, newInfo);
  } catch (const ESemanticData& e) {
    Problem(semantic::format("Геодезична точка %d: данните не са копирани: %s", sourceInfo, e.what()));
  }
}
