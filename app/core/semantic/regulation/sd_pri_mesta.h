// The places to be added (table RegPriMesta): pieces of cadastral land properties that fall into a
// regulation contour but are too small to assign the property to it, each with its number, its
// settled-accounts status, the order that settles it and its area. Adds, rewrites, deletes and
// lists them, and rebuilds the places of one property in one contour from the polygon overlay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_reg_base.h"

class CSDCadaster;
class RegulationParts;
namespace db {
class Query;
}

class ESDPMKeyViolation : public ESemanticData {
public:
  ESDPMKeyViolation() : ESemanticData("Вече съществува придаваемо място с този номер.") {}
};

class CSDPriMesta : public CSDRegBase {
public:
  // The owner is the regulation database, whose parts the rows refer to.
  CSDPriMesta(CSDBase* owner, RegulationParts& regulation);

  std::int32_t AddPriMesto(const TSDPriMestoData& data);
  // Rebuilds the places of the land property of cadastral polygon `imotInfo` in the contour of
  // regulation polygon `conturInfo` from their overlay; both flags set replace all of the
  // contour's places. Nothing for polygons without their rows. Gives the places written.
  int AddPriMestaForImot(std::int32_t ignored, int conturInfo, int imotInfo, bool wholeContourA, bool wholeContourB);
  // Replaces the places of the property's pair with the contour (`wholeContour`: all of the
  // contour's) by one place for each piece above the map's minimum, numbered on from the table's
  // largest number, in one transaction; nothing for a polygon without a land property. Gives the
  // places written.
  int ReplacePlacesOfPair(CSDCadaster& cadastre, std::int32_t conturId, int imotInfo, const std::vector<double>& pieces,
                          bool wholeContour);

  // eknm, doc_id and status of the place with that row ID.
  void UpdatePriMestoById(std::int32_t id, const TSDPriMestoData& data);
  // The same for every place of the record's contour, property and number (as imports name them).
  void UpdatePriMesto(const TSDPriMestoData& data);

  // Each in a transaction of its own (a savepoint inside the caller's); a failure passes on.
  void DeletePriMestaOfContur(std::int32_t regId);
  void DeletePriMestaOfImot(std::int32_t cadId);
  void DeletePriMestaOfConturImot(std::int32_t regId, std::int32_t cadId);
  void DeletePriMestoById(std::int32_t id);
  // Every place of that number in the pair (as imports name them).
  void DeletePriMesto(std::int32_t priNum, std::int32_t regId, std::int32_t cadId);

  // Every column of the contour's places.
  std::unique_ptr<db::Query> QueryPriMestaOfContur(std::int32_t regId);
  // The places of a property with their contours: ConturID, RegNum, RegKv, RegPar, RegNn, RegZap,
  // ConturArea, RegDate, PriArea.
  std::unique_ptr<db::Query> QueryPriMestaOfImot(std::int32_t cadId);

private:
  void update(const std::string& where, semantic::SqlParams params, const TSDPriMestoData& data);

  RegulationParts& regulation_;
};
