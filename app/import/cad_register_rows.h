// The rows the CAD2 and CAD1 imports share: properties, buildings, owners and ownership over the
// engine's lookup of numbered contours. The two formats differ in a few columns and rules, which
// the mappings hand over with each row; the rows themselves are written here once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/semantic/imot_records.h"
#include "app/shell/containers/hash_storage.h"
#include "formatbank/fbank_typedefs.h"

class CSDCadaster;
class CSemNomenclature;
struct TImotLookupData;

class CCadRegisterRows {
public:
  using Lookup = CHashStorage<TImotLookupData, std::int64_t>;
  // A report on the row being read: its text and severity (1 warning, 2 error).
  using Report = std::function<void(const std::string& text, int severity)>;

  // `ekatte` is the import's settlement, read when a row is written (the header may change it).
  CCadRegisterRows(CSDCadaster* target, Lookup& lookup, const int& ekatte, CSemNomenclature& nomenclature,
                   Report report);

  // The entry of a property number with a polygon; null, reported, for none.
  TImotLookupData* Entry(std::int64_t number, const char* noGraphics, const char* badGraphics);

  // The columns of a property row the file carries, texts converted.
  struct ImotRow {
    int ident = 0;
    int vidt = 0;
    int ntp = 0;
    std::int32_t mestnost = 0;  // the locality's ID; 0 for none
    int nulic = 0;
    std::string addrnum;
    const std::string* oldident = nullptr;  // null: the file has none, the row keeps its own
  };
  // The property row of the entry, made when it has none; the fields the file does not carry keep
  // what the row holds.
  void WriteImot(TImotLookupData& entry, const ImotRow& row);

  void PutSgrada(int ident, int constr, int func, formatbank::TDateTime god, int et, int et1);

  struct PersonRow {
    std::string person;  // the text written
    std::string key;     // the number the owner is looked up by
    int subtype = 0;
    std::string name;
    int addeknm = 0;
    int pcod = 0;
    int nulic = 0;
    std::string addrnum, addrblok, addrvhod, addret, addrap;  // converted
    bool dead = false;
  };
  void PutPerson(const PersonRow& row);

  struct OwnershipRow {
    int ident = 0;
    int nobekt = 0;
    std::string person;  // the owner's number, as looked up
    int nvidd = 0;
    std::string docnom, doctom, docreg, docdel;  // converted
    formatbank::TDateTime docdate;
    int docid1 = 0;
    int docid2 = 0;
    OptionalDouble docarea;
    int vids = 0;
    // CAD1 makes the object on any property, CAD2 only on a building.
    bool objectOnAnyProperty = false;
  };
  void PutOwnership(const OwnershipRow& row);

  // The ID of the property row of an entry, added from its number when it has none.
  std::int32_t EnsureImot(TImotLookupData& entry, std::int64_t number);

  // The settlement of the import now.
  int Ekatte() const { return ekatte_; }
  CSDCadaster& Target() const { return *target_; }
  void Error(const std::string& text) const;

private:
  std::int32_t ObjectOf(std::int32_t imot, const OwnershipRow& row, bool& dropped);

  CSDCadaster* target_;
  Lookup& lookup_;
  const int& ekatte_;
  CSemNomenclature& nomenclature_;
  Report report_;
};
