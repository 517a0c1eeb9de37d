// The places-to-be-added table of a regulation database.
#include "app/core/semantic/regulation/sd_pri_mesta.h"

#include "app/core/semantic/regulation/regulation_columns.h"
#include "app/core/semantic/regulation/regulation_map_link.h"
#include "app/core/semantic/regulation/regulation_overlay.h"
#include "app/core/semantic/regulation/regulation_parts.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// Keeps the places to be added: pieces of properties that fall into a contour without being
// assigned to it. AddPriMestaForImot finds the pieces of one property polygon in a contour and
// passes them to ReplacePlacesOfPair, which CSDOtrejdania also calls with pieces below its
// threshold. That method clears the old places and writes the new ones under fresh numbers in one
// transaction. The edits change only the settlement columns and eknm, while the deletes and
// queries select by contour, property, both, or a single place.
CSDPriMesta::CSDPriMesta(CSDBase* owner, RegulationParts& regulation)
    : CSDRegBase(owner, "RegPriMesta"), regulation_(regulation) {}

// Takes pri_num as given and does not check it. The table's indexes on the number and on the pair
// both allow repeats, so neither a used number nor a second place of the same pair raises a key
// violation.
std::int32_t CSDPriMesta::AddPriMesto(const TSDPriMestoData& d) {
  Open();
  try {
    return AppendRow([&](db::Table& t) { semantic::writeRow(t, semantic::priMestoColumns(), d); });
  } catch (const std::exception& error) {
    if (semantic::isKeyViolation(error)) throw ESDPMKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при добавяне на ново придаваемо място с номер %d: ", d.pri_num),
                             semantic::SemanticFailure::Wrapped);
  }
}

// Returns 0 and leaves the table as it was when the map, the cadastral polygon, the contour row or
// the contour polygon is not found. The places of the whole contour are cleared only when both
// flags are set; otherwise just those of this property.
int CSDPriMesta::AddPriMestaForImot(std::int32_t, int conturInfo, int imotInfo, bool wholeContourA,
                                    bool wholeContourB) {
  auto overlay = semantic::RegulationOverlay::Of(regulation_.MapLink());
  if (!overlay || !overlay->CadastralArea(imotInfo)) return 0;
  std::int32_t conturId = 0;
  if (!regulation_.Conturi().FindConturByGrId(conturInfo, conturId)) return 0;
  std::vector<semantic::OverlayPiece> overlap;
  if (!overlay->Overlay(conturInfo, overlap)) return 0;
  std::vector<double> pieces;
  for (const semantic::OverlayPiece& piece : overlap)
    if (piece.info == imotInfo) pieces.push_back(piece.area);
  // The list may be empty when the polygons share no area. The call is still made: it removes the
  // old places and writes none.
  return ReplacePlacesOfPair(overlay->Cadastre(), conturId, imotInfo, pieces, wholeContourA && wholeContourB);
}

// Returns the number of places written, which may be less than the number of pieces. A polygon
// without a land property gives 0 and deletes nothing, even with wholeContour set.
int CSDPriMesta::ReplacePlacesOfPair(CSDCadaster& cadastre, std::int32_t conturId, int imotInfo,
                                     const std::vector<double>& pieces, bool wholeContour) {
  const auto property = semantic::landPropertyOf(cadastre, imotInfo);
  if (!property) return 0;
  // The map link must not be null here; both callers hold an overlay before they call.
  const double least = regulation_.MapLink()->MinIntersectionArea();
  Open();
  db::Database& database = *Owner()->Database;
  return semantic::atomically(database, [&] {
    // Numbered on from every place of the table, those of the rebuilt pair too: a number once
    // given is not given again to another piece.
    const auto largest = semantic::selectInts(database, "SELECT MAX(pri_num) FROM RegPriMesta");
    // Must be read before the deletes below. If the largest number is 7 and belongs to this pair,
    // the new places start at 8; read after the delete, 7 could be given out again.
    std::int32_t number = largest.empty() ? 0 : static_cast<std::int32_t>(largest.front());
    if (wholeContour)
      DeletePriMestaOfContur(conturId);
    else
      DeletePriMestaOfConturImot(conturId, property->id);
    int written = 0;
    for (double area : pieces) {
      // A piece exactly as large as the minimum is dropped too. Dropped pieces use up no number:
      // with a minimum of 1, a largest number of 7 and pieces of 0.5, 3 and 2, the places become 8
      // and 9 and the result is 2.
      if (!(area > least)) continue;
      // The two zeros are status and doc_id: a new place starts unsettled and without an order.
      AddPriMesto({property->number.eknm, ++number, conturId, property->id, 0, 0, area});
      ++written;
    }
    return written;
  });
}

// Joins `where` into the SQL as it is, so it must be fixed text with placeholders, and the values
// belong in params. Its placeholders must not reuse the names eknm, doc_id and status, which are
// added here. The area, the pair and the number of the place stay unchanged.
void CSDPriMesta::update(const std::string& where, semantic::SqlParams params, const TSDPriMestoData& d) {
  try {
    // Inside the try, so a failure to open the table gets the same message as a failed update.
    Open();
    params.insert(params.end(), {{"eknm", d.eknm}, {"doc_id", d.doc_id}, {"status", d.status}});
    semantic::execAtomically(*Owner()->Database,
                             "UPDATE RegPriMesta SET eknm = :eknm, doc_id = :doc_id, status = :status WHERE " + where,
                             params);
  } catch (...) {
    semantic::rethrowWrapped("Грешка при редактиране на придаваемо място: ", semantic::SemanticFailure::Wrapped);
  }
}

void CSDPriMesta::UpdatePriMestoById(std::int32_t id, const TSDPriMestoData& d) { update("ID = :id", {{"id", id}}, d); }

// The pair alone is not enough, since a property may have several places in one contour; pri_num
// picks the one meant.
void CSDPriMesta::UpdatePriMesto(const TSDPriMestoData& d) {
  update("reg_id = :reg_id AND cad_id = :cad_id AND pri_num = :pri_num",
         {{"reg_id", d.reg_id}, {"cad_id", d.cad_id}, {"pri_num", d.pri_num}}, d);
}

// Also the first step of a rebuild, where it runs inside the caller's transaction and is undone
// with it.
void CSDPriMesta::DeletePriMestaOfContur(std::int32_t regId) {
  Open();
  semantic::execAtomically(*Owner()->Database, "DELETE FROM RegPriMesta WHERE reg_id = :reg_id", {{"reg_id", regId}});
}

void CSDPriMesta::DeletePriMestaOfImot(std::int32_t cadId) {
  Open();
  semantic::execAtomically(*Owner()->Database, "DELETE FROM RegPriMesta WHERE cad_id = :cad_id", {{"cad_id", cadId}});
}

void CSDPriMesta::DeletePriMestaOfConturImot(std::int32_t regId, std::int32_t cadId) {
  Open();
  semantic::execAtomically(*Owner()->Database, "DELETE FROM RegPriMesta WHERE reg_id = :reg_id AND cad_id = :cad_id",
                           {{"reg_id", regId}, {"cad_id", cadId}});
}

void CSDPriMesta::DeletePriMestoById(std::int32_t id) {
  Open();
  semantic::execAtomically(*Owner()->Database, "DELETE FROM RegPriMesta WHERE ID = :id", {{"id", id}});
}

// All three values must match, so a number that belongs to another pair deletes nothing.
void CSDPriMesta::DeletePriMesto(std::int32_t priNum, std::int32_t regId, std::int32_t cadId) {
  Open();
  semantic::execAtomically(*Owner()->Database,
                           "DELETE FROM RegPriMesta WHERE pri_num = :pri_num AND reg_id = :reg_id AND cad_id = :cad_id",
                           {{"pri_num", priNum}, {"reg_id", regId}, {"cad_id", cadId}});
}

std::unique_ptr<db::Query> CSDPriMesta::QueryPriMestaOfContur(std::int32_t regId) {
  Open();
  return semantic::openSelect(*Owner()->Database, "SELECT * FROM RegPriMesta WHERE reg_id = :reg_id",
                              {{"reg_id", regId}});
}

// One row per place, so a contour appears several times when the property has several places in
// it. Places whose contour row is gone are left out by the join.
std::unique_ptr<db::Query> CSDPriMesta::QueryPriMestaOfImot(std::int32_t cadId) {
  Open();
  return semantic::openSelect(
      *Owner()->Database,
      "SELECT RegCont.ID AS ConturID, RegCont.regnum AS RegNum, RegCont.regkv AS RegKv, RegCont.regpar AS RegPar,"
      " RegCont.regnn AS RegNn, RegCont.regzap AS RegZap, RegCont.grarea AS ConturArea, RegCont.RegDate AS RegDate,"
      " RegPri.area AS PriArea FROM RegConturi RegCont, RegPriMesta RegPri"
      " WHERE RegPri.cad_id = :cad_id AND RegCont.ID = RegPri.reg_id",
      {{"cad_id", cadId}});
}
