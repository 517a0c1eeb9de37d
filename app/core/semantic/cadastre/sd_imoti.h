// The properties of a cadastre database (table IMOTI): land properties, buildings and
// self-contained objects keyed by their cadastral number, land properties and buildings bound to
// their polygons through gr_id. Adds, reads, changes, renumbers and deletes properties, keeps the
// rows in step with the polygons of a redaction, and answers the property searches.
//
// Every change that touches several rows or tables is one transaction of the database: all of it
// or none of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/sd_transact_emulator.h"
#include "app/core/semantic/common/semantic_error.h"
#include "layerstore/prim_kind.h"
#include "platform/db/value.h"

class CadastreMapLink;
class CSDDocs;
class CSDPrava;

class ESDImotInvalidNumber : public ESemanticData {
public:
  explicit ESDImotInvalidNumber(const TSDImotBaseData& n);
};

class ESDImotKeyViolation : public ESemanticData {
public:
  ESDImotKeyViolation() : ESemanticData("Вече съществува имот с този кадастрален номер.") {}
};

class CSDImoti : public CSDCadBase, public CSDTransactEmulator {
public:
  static constexpr int kPolygonKind = prim_kind::Polygon;

  // `map` may be null: no polygon is known then (no area is taken, labels cannot be refreshed).
  CSDImoti(CSDBase* owner, CadastreMapLink* map);

  // --- adding and reading ----------------------------------------------------------------------
  std::int32_t AddImot(const TSDImotCommonData& data, std::int32_t grId);
  void GetImotBase(std::int32_t id, TSDImotBaseData& data, std::int32_t* grId = nullptr);
  void GetImotCommon(std::int32_t id, TSDImotCommonData& data);
  void GetImotPozemlen(std::int32_t id, TSDImotPozemlenData& data);
  void GetImotSgrada(std::int32_t id, TSDImotSgradaData& data);
  void GetImotAp(std::int32_t id, TSDImotApData& data);
  bool FindImotByGrId(std::int32_t grId, std::int32_t& id);
  bool FindImotByNumber(const TSDImotBaseData& number, std::int32_t& id);
  void GetSgradiOfImot(std::int32_t id, std::vector<std::int32_t>& buildings);
  // The kind of the row the cursor stands on; "Няма текущ запис" without one.
  std::uint8_t GetCurrentImotKind();
  // The number with its lowest non-zero part of object, building, property cleared; empty when
  // none of the three is set.
  static std::optional<TSDImotBaseData> GetParentNumber(const TSDImotBaseData& number);
  bool InheritParentAddress(TSDImotCommonData& data);
  // Gives a new property copies of its parent's rights, each with a copy of its registration
  // document and no document area, in one transaction: a copy that conflicts with one copied
  // before (other than as co-ownership), or any other failure, leaves the property without copied
  // rights and reaches the caller.
  void CopyPravaFromParent(std::int32_t id, CSDPrava& prava, CSDDocs& docs);

  // --- changing --------------------------------------------------------------------------------
  void ChangeImotNumber(std::int32_t id, const TSDImotBaseData& number, bool refreshLabel);
  void EditImotCommon(std::int32_t id, const TSDImotCommonData& data, bool refreshLabel);
  void EditImotPozemlen(std::int32_t id, const TSDImotPozemlenData& data, bool refreshLabel);
  void EditImotSgrada(std::int32_t id, const TSDImotSgradaData& data, bool refreshLabel);
  void EditImotAp(std::int32_t id, const TSDImotApData& data, bool refreshLabel);
  void SetImotArea(std::int32_t id, double area);
  void RenumberDistrict(std::uint32_t oldDistrict, std::uint32_t newDistrict);
  void RefreshImotLabel(std::int32_t grId);

  // --- deleting --------------------------------------------------------------------------------
  void RequestDeleteImot(std::int32_t id);
  void DeleteApartment(std::int32_t id);
  // The property with what hangs on it: a building with its objects, the rights, restrictions,
  // easements and floor schemes, and the documents that nothing uses afterwards.
  void DeleteImot(std::int32_t id);
  bool SkipsEntry(const TSDTransactData& entry) const override;
  bool DeleteLoggedEntry(db::Table& table, const TSDTransactData& entry) override;
  void EndTransaction(const PrimitiveExists& exists) override;

  // --- searches: every column of IMOTI unless said otherwise; a failure raises ESemanticData ----
  std::unique_ptr<db::Query> QueryImotiWithoutPrava();
  std::unique_ptr<db::Query> QueryImotiWithoutUlica();
  std::unique_ptr<db::Query> QueryImotiWithoutMestnost();
  // The number's EKATTE and district, and its property, building and object where not 0.
  std::unique_ptr<db::Query> QueryImotiByNumber(const TSDImotBaseData& number);
  std::unique_ptr<db::Query> QueryImotiByAddress(std::int32_t street, const std::optional<std::string>& addrnum);
  std::unique_ptr<db::Query> QueryImotiOfPerson(std::int32_t personId);
  // OLDIDENT contains the text; its % and _ are plain characters.
  std::unique_ptr<db::Query> QueryImotiByOldIdent(const std::string& text);
  // The objects of a building; null for the number of a self-contained object.
  std::unique_ptr<db::Query> QueryApartsOfSgrada(const TSDImotBaseData& building);
  std::unique_ptr<db::Query> QueryApartsOfSgradaById(std::int32_t buildingId);
  // The register report. `upper` is raised to the bound past everything under it, in place.
  std::unique_ptr<db::Query> QueryImotiRange(bool validToday, const TSDImotBaseData* lower, TSDImotBaseData* upper,
                                             double today);

  // While set, an edit leaves a null column null where the record brings back what the null reads
  // as: a sheet's save writes the fields the user changed, nothing of its own.
  void KeepNullsOnEdit(bool keep) { keepNulls_ = keep; }

private:
  bool keepNulls_ = false;
  void positionOn(std::int32_t id);
  void readCommon(TSDImotCommonData& data);
  void writeCommon(const TSDImotCommonData& data);
  template <class Write>
  void editKind(std::int32_t id, const TSDImotCommonData& data, std::uint8_t kind, bool refreshLabel,
                Write&& writeKind);
  template <class Write>
  void editRow(std::int32_t id, const TSDImotBaseData& number, Write&& write);
  // The row's number and area from `old` to `n`; the number's change moves the rows under it.
  static bool numberChanges(const TSDImotBaseData& old, const TSDImotBaseData& n);
  void changeNumber(std::int32_t id, const TSDImotBaseData& old, std::int32_t grId, const TSDImotBaseData& n,
                    bool refreshLabel);
  // The number's change and the row's write, all or nothing.
  template <class Write>
  void editWithNumber(std::int32_t id, const TSDImotCommonData& d, bool refreshLabel, Write&& write);
  std::unique_ptr<db::Query> search(std::string sql, const std::vector<std::pair<std::string, db::Value>>& params);
  // The new row's ID; `written` takes its number and area as stored.
  std::int32_t insertRow(const TSDImotCommonData& data, std::int32_t grId, std::uint8_t kind, TSDImotBaseData& written);
  void deleteCascade(std::int32_t id);

  // The properties an import run added, by their polygon, so that the run's labels and areas find
  // them without reading the table. Kept only while the run owns the rows and for the outermost
  // transaction it added them in: a stop or failure rolls that back and takes a new number, so
  // nothing of it outlives the rows. A row added inside a savepoint of someone's, or for a polygon
  // a row named before the run, is not kept: the table answers for it, as for every row that was
  // there before the run.
  struct RunRows {
    std::uint64_t transaction = 0;
    std::unordered_set<std::int32_t> before;               // the polygons rows named at the run's first add
    std::unordered_map<std::int32_t, std::int32_t> added;  // polygon -> land property or building
    // ID -> number, area and polygon of each row the run added, as the table holds them; a change
    // of a number or an area outside the run's own level drops the row, the table answers for it.
    struct Numbered {
      TSDImotBaseData number;
      std::int32_t grId = 0;
    };
    std::unordered_map<std::int32_t, Numbered> numbers;
  };
  // The run's rows while they hold (null otherwise); `adding` starts them for a new run.
  RunRows* runRows(bool adding);
  void keepRunRow(std::int32_t grId, std::int32_t id, std::uint8_t kind, const TSDImotBaseData& written);
  // The number of a row the run added, while the run holds it; null otherwise.
  const RunRows::Numbered* runNumber(std::int32_t id);
  void forgetRunRow(std::int32_t grId, std::int32_t id);

  CadastreMapLink* map_;
  RunRows runRows_;
  // The row positionOn found last, with the transaction and write stamp it was read at.
  struct Positioned {
    std::int32_t id = 0;
    std::uint64_t transaction = 0, stamp = 0;
  } positioned_;
};
