// CSDFloors: the table Floors of the cadastre database, one row per floor scheme of a building
// (the building's property, the floor, a name, a validity period) with the scheme's graphics in
// the blob FL_Graph. A building has at most one scheme per floor number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/semantic_error.h"

class CadastreMapLink;
class CSDImoti;
class FloorsPrompts;
namespace db {
class BlobStream;
class DataSet;
class Query;
}  // namespace db

struct TSDFloorData {
  std::int32_t ID = 0;  // ignored when adding
  std::int32_t ImotID = 0;
  std::int32_t Etaj = 0;
  std::string Name;
  OptionalDate BegDate;
  OptionalDate EndDate;
};

class ESDFloorsKeyViolation : public ESemanticData {
public:
  ESDFloorsKeyViolation() : ESemanticData("Вече съществува схема за този етаж.") {}
};

class CSDFloors : public CSDCadBase {
public:
  // The building's outline as the first line of a new scheme.
  static constexpr int kContourUserIndex = 189;
  static constexpr int kContourChainType = 2;
  static constexpr const char* kContourQuestion = "Желаете ли да се създаде и линия за контура на сградата ?";
  static constexpr const char* kContourCaption = "Създаване на етажна схема";

  // `map` answers for the cadastre layer of `owner` (may be null: no outline is known).
  CSDFloors(CSDBase* owner, CadastreMapLink* map, CSDImoti& imoti);

  // Who asks whether a new scheme gets the building's outline; without one the caller's flag holds.
  void SetPrompts(FloorsPrompts* prompts) { prompts_ = prompts; }
  FloorsPrompts* Prompts() const { return prompts_; }

  // Adds the row and, when asked for (the question comes first unless `dontAsk`), the building's
  // outline as its graphics, both or neither. ESDFloorsKeyViolation for a second scheme of the floor.
  std::int32_t AddFloor(const TSDFloorData& data, bool dontAsk, bool makeContour);
  void GetFloor(std::int32_t id, TSDFloorData& data);
  // Rewrites everything but the graphics; every failure raises, the row unchanged.
  void EditFloor(std::int32_t id, const TSDFloorData& data);
  void DeleteFloor(std::int32_t id);
  // Every scheme of the building or, on a failure (raised), none.
  void DeleteFloorsOfSgrada(std::int32_t imotId);

  // The schemes of one building (ID, ImotID, Etaj, Name, Begdate, Enddate, FL_Graph) by FL_BegDate;
  // null when the query cannot be opened.
  std::unique_ptr<db::Query> QueryFloorsOfSgrada(std::int32_t imotId);
  // Every scheme with its building's number parts and floor counts, building by building.
  std::unique_ptr<db::Query> QueryAllFloors();
  // The schemes (FID, ImotID, FL_etaj) whose building row is gone, which QueryAllFloors leaves out;
  // null when the query cannot be opened.
  std::unique_ptr<db::Query> QueryFloorsWithoutSgrada();

  // A read stream over the graphics of the row with that ID, or of the dataset's current row when
  // one is given. ESemanticData when no row has the ID.
  std::unique_ptr<db::BlobStream> GetFloorGraph(std::int32_t id, db::DataSet* dataset = nullptr);
  // The row in edit mode and a stream that replaces its graphics; the caller finishes the stream
  // and posts (or cancels). Null when the row cannot be edited.
  std::unique_ptr<db::BlobStream> GetFloorGraphForWrite(std::int32_t id);
  bool Post();
  bool Cancel();

  // The building's outline as the only line of the scheme's graphics; false when the building or
  // its formed polygon cannot be had (nothing written).
  bool AddBuildingContour(std::int32_t floorId, std::int32_t imotId);
  // The source's graphics without its polygons (and so without links to units) replace those of
  // every target, all or none. False, with no target changed, when the source holds nothing but
  // polygons; a failure raises and changes no target.
  bool CopyFloorGraph(std::int32_t sourceId, const std::vector<std::int32_t>& targetIds);

private:
  void OpenUnfiltered();
  void PositionOn(std::int32_t id, const char* missingFormat);
  void WriteRow(const TSDFloorData& data);
  bool WriteContour(std::int32_t floorId, std::int32_t imotId);

  CadastreMapLink* map_;
  CSDImoti& imoti_;
  FloorsPrompts* prompts_ = nullptr;
};
