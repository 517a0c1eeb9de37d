// The assignments of cadastral land properties to regulation contours (table RegOtrejdania): one
// row per contour and property with the area of the property inside the contour. Adds, deletes
// by contour, by property and by pair, lists them, and derives them from the overlay of a contour
// polygon with the cadastre layer's polygons, where pieces too small to count become places to be
// added of the contour.
#pragma once

#include <cstdint>
#include <memory>

#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_reg_base.h"

class RegulationParts;
namespace db {
class Query;
}

class ESDOtrejdaneKeyViolation : public ESemanticData {
public:
  ESDOtrejdaneKeyViolation() : ESemanticData("Вече съществува имот с този кадастрален номер.") {}
};

namespace semantic {
class RegulationOverlay;
}

// What one derivation did: whether the polygon had a contour to derive, and what it wrote.
struct TRegAssignCounts {
  bool derived = false;
  int assignments = 0;
  int places = 0;
};

class CSDOtrejdania : public CSDRegBase {
public:
  // The owner is the regulation database, whose parts the rows refer to.
  CSDOtrejdania(CSDBase* owner, RegulationParts& regulation);

  // The pair assigned already raises ESDOtrejdaneKeyViolation and adds nothing.
  std::int32_t AddOtrejdane(const TSDOtrejdaneData& data);
  // Each in a transaction of its own (a savepoint inside the caller's); a failure passes on.
  void DeleteOtrejdaniaOfContur(std::int32_t regId);
  void DeleteOtrejdaniaOfImot(std::int32_t cadId);
  void DeleteOtrejdane(std::int32_t regId, std::int32_t cadId);
  // Every column of the contour's assignments.
  std::unique_ptr<db::Query> QueryOtrejdaniaOfContur(std::int32_t regId);
  // The contours of a property with the assigned areas: RegID, RegNum, RegKv, RegPar, RegNn, RegZap,
  // GrArea, RegDate, OtrArea.
  std::unique_ptr<db::Query> QueryOtrejdaniaOfImot(std::int32_t cadId);

  // The threshold: above 0 an area in square metres; 0 or below a percentage of its absolute value.
  // With `imotInfo` 0, every cadastral polygon sharing area with the contour polygon is assigned
  // when the shared area is at least the threshold of the contour's area or of its own; a smaller
  // piece becomes the places to be added of that property. `replace` first deletes the contour's
  // assignments and places. With a property polygon given, that one is assigned whatever the
  // threshold, and `replace` replaces that property's rows only; ESemanticData when it shares no
  // area with the contour. One transaction; nothing happens for a polygon without a contour or a
  // map without the layers. Failures pass on.
  TRegAssignCounts AssignByIntersection(int conturInfo, int imotInfo, bool replace, double threshold);
  // The same on the overlay of a run over many contours.
  TRegAssignCounts AssignByIntersection(semantic::RegulationOverlay& overlay, int conturInfo, int imotInfo,
                                        bool replace, double threshold);
  // Assigns the land property of cadastral polygon `cadInfo` to the contour with that area; a pair
  // assigned already gets the area. False, writing nothing, for a polygon without a land property.
  bool AddOtrejdaneForImot(std::int32_t conturId, int cadInfo, double area);

private:
  RegulationParts& regulation_;
};
