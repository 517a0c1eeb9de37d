// The assignments table of a regulation database and the assignment by polygon overlay.
#include "app/core/semantic/regulation/sd_otrejdania.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "app/core/semantic/regulation/regulation_map_link.h"
#include "app/core/semantic/regulation/regulation_overlay.h"
#include "app/core/semantic/regulation/regulation_parts.h"
#include "app/core/semantic/regulation/sd_pri_mesta.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

// Keeps the rows that assign land properties to contours and derives them from polygon overlaps.
// AssignByIntersection finds the contour of a polygon, overlays it with the cadastre and, in one
// transaction, turns large enough pieces into assignments and hands the smaller ones to
// CSDPriMesta as places. AddOtrejdaneForImot writes each derived assignment: it tries an insert
// through AddOtrejdane and falls back to an update when the pair exists. Methods that touch the
// table call Open first, themselves or through a method they use.
constexpr double kPerCent = 0.01;
constexpr int kAllProperties = 0;

// The least shared area that assigns: the threshold itself, or its share of `whole`.
double thresholdOf(double threshold, double whole) {
  // With -5 and a whole of 800 square metres the result is 5 * 0.01 * 800 = 40; with 40 it is 40
  // whatever the whole. A threshold of 0 gives 0, so every piece reaches it.
  return threshold > 0 ? threshold : std::fabs(threshold) * kPerCent * whole;
}

}  // namespace

CSDOtrejdania::CSDOtrejdania(CSDBase* owner, RegulationParts& regulation)
    : CSDRegBase(owner, "RegOtrejdania"), regulation_(regulation) {}

std::int32_t CSDOtrejdania::AddOtrejdane(const TSDOtrejdaneData& d) {
  Open();
  try {
    return AppendRow([&](db::Table& t) { semantic::writeRow(t, semantic::otrejdaneColumns(), d); });
  } catch (const std::exception& error) {
    // Tested before the wrapping, so that a duplicate keeps its own exception type:
    // AddOtrejdaneForImot catches exactly that type to update the row instead.
    if (semantic::isKeyViolation(error)) throw ESDOtrejdaneKeyViolation();
    semantic::rethrowWrapped(
        semantic::format("Грешка при добавяне на ново отреждане с номер %d.%d: ", d.masiv, d.parcel),
        semantic::SemanticFailure::Wrapped);
  }
}

void CSDOtrejdania::DeleteOtrejdaniaOfContur(std::int32_t regId) {
  Open();
  semantic::execAtomically(*Owner()->Database, "DELETE FROM RegOtrejdania WHERE reg_id = :reg_id", {{"reg_id", regId}});
}

void CSDOtrejdania::DeleteOtrejdaniaOfImot(std::int32_t cadId) {
  Open();
  semantic::execAtomically(*Owner()->Database, "DELETE FROM RegOtrejdania WHERE cad_id = :cad_id", {{"cad_id", cadId}});
}

void CSDOtrejdania::DeleteOtrejdane(std::int32_t regId, std::int32_t cadId) {
  Open();
  semantic::execAtomically(*Owner()->Database, "DELETE FROM RegOtrejdania WHERE reg_id = :reg_id AND cad_id = :cad_id",
                           {{"reg_id", regId}, {"cad_id", cadId}});
}

std::unique_ptr<db::Query> CSDOtrejdania::QueryOtrejdaniaOfContur(std::int32_t regId) {
  Open();
  return semantic::openSelect(*Owner()->Database, "SELECT * FROM RegOtrejdania WHERE reg_id = :reg_id",
                              {{"reg_id", regId}});
}

// The join lists only assignments whose contour row still exists. The column aliases are the names
// by which callers read the result.
std::unique_ptr<db::Query> CSDOtrejdania::QueryOtrejdaniaOfImot(std::int32_t cadId) {
  Open();
  return semantic::openSelect(
      *Owner()->Database,
      "SELECT RegCont.ID AS RegID, RegCont.regnum AS RegNum, RegCont.regkv AS RegKv, RegCont.regpar AS RegPar,"
      " RegCont.regnn AS RegNn, RegCont.regzap AS RegZap, RegCont.grarea AS GrArea, RegCont.RegDate AS RegDate,"
      " RegOtr.area AS OtrArea FROM RegConturi RegCont, RegOtrejdania RegOtr"
      " WHERE RegOtr.cad_id = :cad_id AND RegCont.ID = RegOtr.reg_id",
      {{"cad_id", cadId}});
}

// Returns false before any write when the map has no cadastre or the polygon has no land property.
// Otherwise the pair ends up with this area, whether its row is new or was there already.
bool CSDOtrejdania::AddOtrejdaneForImot(std::int32_t conturId, int cadInfo, double area) {
  CSDCadaster* cadastre = semantic::cadastreOf(regulation_.MapLink());
  if (!cadastre) return false;
  const auto property = semantic::landPropertyOf(*cadastre, cadInfo);
  if (!property) return false;
  const TSDImotBaseData& n = property->number;
  try {
    // The values follow the field order of TSDOtrejdaneData: identm goes to masiv and identi to
    // parcel. They are all integers up to the area, so a change in the order of the fields would
    // still compile.
    AddOtrejdane({n.eknm, conturId, property->id, n.identm, n.identi, area});
  } catch (const ESDOtrejdaneKeyViolation&) {
    // Assigned by an earlier run or an import: the pair takes this overlap's area.
    semantic::execSql(*Owner()->Database,
                      "UPDATE RegOtrejdania SET area = :area WHERE reg_id = :reg_id AND cad_id = :cad_id",
                      {{"area", area}, {"reg_id", conturId}, {"cad_id", property->id}});
  }
  return true;
}

// Makes an overlay, and with it a pair of cursors, for this one call. A run over many contours
// makes one itself and passes it to the other overload.
TRegAssignCounts CSDOtrejdania::AssignByIntersection(int conturInfo, int imotInfo, bool replace, double threshold) {
  auto overlay = semantic::RegulationOverlay::Of(regulation_.MapLink());
  if (!overlay) return {};
  return AssignByIntersection(*overlay, conturInfo, imotInfo, replace, threshold);
}

TRegAssignCounts CSDOtrejdania::AssignByIntersection(semantic::RegulationOverlay& overlay, int conturInfo, int imotInfo,
                                                     bool replace, double threshold) {
  TRegAssignCounts counts;
  std::int32_t conturId = 0;
  // The polygon must belong to a contour row, since assignments refer to the row's ID and not to
  // the polygon.
  if (!regulation_.Conturi().FindConturByGrId(conturInfo, conturId)) return counts;
  std::vector<semantic::OverlayPiece> pieces;
  if (!overlay.Overlay(conturInfo, pieces)) return counts;
  // Set once both the contour and its polygon are found, so a caller can tell a contour that
  // yielded no rows from one that could not be derived.
  counts.derived = true;
  CSDPriMesta& places = regulation_.PriMesta();
  Open();
  if (imotInfo != kAllProperties) {
    const auto piece = std::ranges::find(pieces, imotInfo, &semantic::OverlayPiece::info);
    // Thrown before the transaction starts, so the rows that replace would delete are still there.
    if (piece == pieces.end()) throw ESemanticData("Регулационният контур и зададеният имот нямат общо сечение.");
    semantic::atomically(*Owner()->Database, [&] {
      if (replace) {
        // Without a land property there is no ID to delete by, and AddOtrejdaneForImot below then
        // writes nothing and counts 0.
        if (const auto property = semantic::landPropertyOf(overlay.Cadastre(), imotInfo)) {
          DeleteOtrejdane(conturId, property->id);
          places.DeletePriMestaOfConturImot(conturId, property->id);
        }
      }
      // The bool adds 1 for a written assignment and 0 otherwise.
      counts.assignments += AddOtrejdaneForImot(conturId, imotInfo, piece->area);
    });
    return counts;
  }
  // Deletes and inserts share one transaction: when a piece fails, the contour gets its former
  // assignments and places back.
  semantic::atomically(*Owner()->Database, [&] {
    if (replace) {
      DeleteOtrejdaniaOfContur(conturId);
      places.DeletePriMestaOfContur(conturId);
    }
    for (const semantic::OverlayPiece& piece : pieces) {
      // Either share is enough, so a small property lying wholly in a large contour is still
      // assigned. With a threshold of -10, a contour of 1000 and a property of 100, a piece of 15
      // misses the contour's limit of 100 but reaches the property's limit of 10. A threshold
      // above 0 makes both tests the same.
      const bool assigned = piece.area >= thresholdOf(threshold, overlay.ConturArea()) ||
                            piece.area >= thresholdOf(threshold, overlay.CadastralArea(piece.info).value_or(0));
      if (assigned)
        counts.assignments += AddOtrejdaneForImot(conturId, piece.info, piece.area);
      else
        counts.places += places.ReplacePlacesOfPair(overlay.Cadastre(), conturId, piece.info, {piece.area}, false);
    }
  });
  return counts;
}
