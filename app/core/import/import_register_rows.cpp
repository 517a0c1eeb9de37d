// The register rows of the contours of an import run.
#include "app/core/import/import_register_rows.h"

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "app/core/semantic/regulation/regulation_number.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "planemath/polygon.h"
#include "platform/db/query.h"
#include "shapecore/polygon_queries.h"

// AddImot runs first, so the lookup gets an entry only when the row was made. A refused number may
// still get an entry, made from the map's own row, before the exception goes on to PlaceContour,
// whose handler looks at the lookup or erases the new polygon.
template <class Lookup, class Key>
void CImportRegisterRows::AddContourImot(CSDCadaster& cadastre, const TSDImotCommonData& record, int info,
                                         Lookup& lookup, const Key& key) {
  // Read before AddImot: the first call for a database takes its largest ID, and after the insert
  // that would count the run's own row as one held before.
  const std::int32_t heldUpTo = HeldImotsUpTo(cadastre);
  try {
    lookup.Add(key, {cadastre.Imoti().AddImot(record, info), info, 0});
  } catch (const ESDImotKeyViolation&) {
    std::int32_t id = 0, held = 0;
    // A key already in the lookup keeps its entry. The ID bound rejects a row this run added under
    // another key: with 500 as the largest ID before the run, row 501 found by number is not the
    // map's.
    if (!NewMapMode && lookup.Find(key) == Lookup::EmptyItem() && cadastre.Imoti().FindImotByNumber(record, id) &&
        id > 0 && id <= heldUpTo) {
      TSDImotBaseData number;
      cadastre.Imoti().GetImotBase(id, number, &held);
      // A row with no polygon of its own is not entered here.
      if (held != 0) lookup.Add(key, {id, held, 0});
    }
    // The row the file's tables rewrite, whichever way the lookup came to name it.
    if (const TImotLookupData* met = Found(lookup, key); met && met->ID > 0) MetImots[&cadastre].insert(met->ID);
    throw;
  }
}

std::int32_t CImportRegisterRows::HeldImotsUpTo(CSDCadaster& cadastre) {
  // try_emplace adds the 0 only for a database not yet in the map, so the largest ID is queried on
  // the first contour and stays fixed while the run adds rows.
  const auto [at, first] = ImotsBeforeRun.try_emplace(&cadastre, 0);
  if (first) at->second = LargestImotId(cadastre);
  return at->second;
}

// The contour is taken by value, so the settlement code set further down never reaches the
// caller's record.
template <class Lookup, class Key>
void CImportRegisterRows::AddContourOfPlan(TSDRegConturiData contour, int info, Lookup& lookup, const Key& key) {
  try {
    lookup.Add(key, {AddRegulationContour(contour, info), info, 0});
  } catch (const ESDRegconturiKeyViolation&) {
    // AddRegulationContour filled in the code on its own copy only; without this line the query
    // would look for the number without the run's settlement.
    contour.eknm = Ekatte;
    // The first row found is used, and only if the key has no entry yet, so an earlier contour of
    // the same file keeps its place.
    if (const std::unique_ptr<db::Query> rows = Regulacia->Conturi().QueryConturiByNumber(contour);
        rows && rows->first() && lookup.Find(key) == Lookup::EmptyItem())
      lookup.Add(key, {static_cast<std::int32_t>(rows->fieldByName("ID").asInt()),
                       static_cast<int>(rows->fieldByName("gr_id").asInt()), 0});
    throw;
  }
}

// A number with several kinds gets a polygon on each of their layers but a single row. Each later
// branch overwrites the cadastre and the lookup, so with actual and history both set the row goes
// to the history cadastre; project, the last, wins over both.
void CImportRegisterRows::PlaceContour(int type, std::int64_t number, double x, double y, const int* lines,
                                       int lineCount, const std::string& layerName) {
  int userIndex = 0;
  if (!ContourAdmitted(type, lines, lineCount, layerName, std::to_string(number), userIndex)) return;
  const TUPoint at{x + ReferenceX, y + ReferenceY};
  Placed last;
  CSDCadaster* cadastre = TargetCadaster;
  NumberLookup* lookup = &ImotByNumber;
  // The kinds are those of the CADASTER contours; other layers number their own.
  const bool kinded = ContourKinds && layerName == import_rules::kCadasterName;
  const std::uint16_t* kinds = kinded ? ContourKinds->Find(static_cast<std::int32_t>(number)) : nullptr;
  // A contour of another layer, or one the kinds table does not list, gets one polygon on the
  // current layer and its row in the target cadastre.
  if (!kinds || kinds == KindTable::EmptyItem()) {
    if (!CreatePolygon(CurrentLayer, userIndex, at, type, last)) return;
  } else {
    // Listed, but with none of the three kinds set: the user is warned, and neither polygon nor
    // row is made.
    if (!(*kinds & (kActualKind | kHistoryKind | kProjectKind))) {
      GraphError(
          CurrentLayer->LID,
          "Контур с номер " + std::to_string(number) + " няма вид (актуален, исторически или проектен) и не е създаден",
          kWarningSeverity);
      return;
    }
    if (*kinds & kActualKind) {
      if (!CreatePolygon(CurrentLayer, userIndex, at, type, last)) return;
    }
    if (*kinds & kHistoryKind) {
      TLayer* history = OpenHistoryLayer();
      // Leaving here skips the row as well, even if the current layer already has its polygon.
      if (!history || !CreatePolygon(history, userIndex, at, type, last)) return;
      cadastre = HistoryCadaster;
      lookup = &HistImotByNumber;
    }
    if (*kinds & kProjectKind) {
      TLayer* project = OpenProjectLayer();
      if (!project || !CreatePolygon(project, userIndex, at, type, last)) return;
      cadastre = ProjectCadaster;
      lookup = &ProjImotByNumber;
    }
  }
  try {
    NumberSemantic(type, number, layerName, last.info, cadastre, *lookup);
  } catch (const std::exception& e) {
    // The polygon goes with its row: the mapping's tables find no polygon without a record.
    ErasePolygon(last.polygons, last.info);
    SemError(e.what());
  }
}

// Identifiers have no kinds, so there is one polygon, on the current layer, and its row follows.
void CImportRegisterRows::PlaceContour(int type, const std::string& ident, double x, double y, const int* lines,
                                       int lineCount, const std::string& layerName) {
  int userIndex = 0;
  if (!ContourAdmitted(type, lines, lineCount, layerName, ident, userIndex)) return;
  Placed made;
  if (!CreatePolygon(CurrentLayer, userIndex, {x + ReferenceX, y + ReferenceY}, type, made)) return;
  try {
    IdentSemantic(type, ident, layerName, made.info);
  } catch (const std::exception& e) {
    // The polygon of a row that failed stays, but not a second one of a contour the map holds
    // already (the same file again): the lookup names the map's own.
    const TImotLookupData* held = import_rules::BlockOf(layerName) == import_rules::LayerBlock::Regplan
                                      ? Found(RegConturByIdent, ident)
                                      : Found(ImotByIdent, ident);
    // Example: the lookup names polygon 40 and the new one is 55, so 55 is erased. An entry with
    // the new polygon's own number, or with 0, leaves it in place.
    if (held && held->Info != 0 && held->Info != made.info) ErasePolygon(made.polygons, made.info);
    SemError(e.what());
  }
}

TSDImotCommonData CImportRegisterRows::PropertyRecord(int ekatte, int district, int property, int building, int object,
                                                      int type) {
  TSDImotCommonData record;
  record.eknm = ekatte;
  record.identm = district;
  record.identi = property;
  record.identn = building;
  record.identa = object;
  record.pgtype = type;
  return record;
}

// A missing database becomes a semantic error at the point of use, so layers that need no cadastre
// can pass null.
CSDCadaster& CImportRegisterRows::Required(CSDCadaster* cadastre) {
  if (!cadastre) throw ESemanticData("Слоят на контура няма кадастрална база данни");
  return *cadastre;
}

std::int32_t CImportRegisterRows::AddPlaceholderSubCompartment(int info) {
  if (!Leso) throw ESemanticData("Слоят на контура няма горска база данни");
  // The largest number is queried again only when the forestry database changes; in between the
  // counter runs on in memory.
  if (PlaceholderLeso != Leso) {
    PlaceholderLeso = Leso;
    db::Query largest(Leso->Database, "SELECT MAX(OTDEL) FROM PODOTDELI WHERE DL = ' ' AND PODOTDEL = ' '");
    // MAX over no rows still gives one row, holding null, so numbering starts at 1. With 12 as the
    // largest, the next placeholders are 13 and 14.
    largest.open();
    NextPlaceholderOtdel =
        largest.first() && !largest.field(0).isNull() ? static_cast<int>(largest.field(0).asInt()) + 1 : 1;
  }
  TSDPodotdelData record;
  record.DL = import_rules::kBlankForestPart;
  record.OTDEL = NextPlaceholderOtdel++;
  record.PODOTDEL = import_rules::kBlankForestPart;
  return Leso->Podotdeli().AddPodotdel(record, info);
}

void CImportRegisterRows::RefuseHeldSubCompartment(const std::string& ident, TUPoint at, int info) {
  if (!Leso || !CurrentPolygons) return;
  // The distance tolerance sets both the half-width of the search window and the margin of the
  // point test.
  const double eps = CurrentLayer->Get_DistanceEps();
  const PlanePnt_st point{at.x, at.y};
  for (const int other :
       PolygonsOfWindow(CurrentPolygons, {at.x - eps, at.y - eps, at.x + eps, at.y + eps}, 0, nullptr)) {
    // FindRecord also moves the table to the candidate, and the formed flag and outline below are
    // read from that current record. The new polygon itself is passed over.
    if (other == info || !CurrentPolygons->FindRecord(other)) continue;
    // A polygon not yet formed has no outline to test, so meeting the window is enough for it.
    if (CurrentPolygons->Get_IsFormed()) {
      const std::vector<PlanePnt_st> outline = PolygonOutline(*CurrentPolygons);
      if (PlnPolygon_cl::NXMU_PntInPolygon(static_cast<std::int32_t>(outline.size()), outline.data(), point, eps) == 0)
        continue;
    }
    std::int32_t id = 0;
    if (!Leso->Podotdeli().FindPodotdelByGrId(other, id)) continue;
    // Entered before the throw, since the handler that catches the violation can only learn of the
    // held row from the lookup. The first match ends the search.
    PodotdelByIdent.Add(ident, {id, other, 0});
    throw ESDPodotdelKeyViolation();
  }
}

std::int32_t CImportRegisterRows::AddRegulationContour(TSDRegConturiData record, int info) {
  if (!Regulacia) throw ESemanticData("Слоят на контура няма регулационна база данни");
  record.eknm = Ekatte;
  return Regulacia->Conturi().AddContur(record, info);
}

// The cadastre and lookup passed in matter only to cadastral and unlisted layers. Regulation
// contours go to ImotByNumber and forest contours to PodotdelByNumber, whatever was passed.
void CImportRegisterRows::NumberSemantic(int type, std::int64_t number, const std::string& layerName, int info,
                                         CSDCadaster* cadastre, NumberLookup& lookup) {
  using import_rules::LayerBlock;
  switch (import_rules::BlockOf(layerName)) {
    case LayerBlock::Cadaster: {
      std::int32_t district = 0, property = 0, building = 0;
      if (!ImotNumber::SplitImotNumber(number, district, property, building))
        throw ESemanticData("Невалиден номер на имот: " + std::to_string(number));
      // The packed number has three parts only, so the object within a building is 0.
      AddContourImot(Required(cadastre), PropertyRecord(Ekatte, district, property, building, 0, type), info, lookup,
                     number);
      return;
    }
    case LayerBlock::Regplan: {
      TSDRegConturiData record;
      import_rules::SplitRegConturCode(number, record);
      AddContourOfPlan(record, info, ImotByNumber, number);
      return;
    }
    case LayerBlock::Leso: PodotdelByNumber.Add(number, {AddPlaceholderSubCompartment(info), info, 0}); return;
    // ID 0 marks a contour that has a polygon but no register row; floor schemes given by number
    // end here too.
    default: lookup.Add(number, {0, info, 0});
  }
}

// Forest, unlisted and regulation layers return before the property number is parsed, because
// their identifiers need not have that form. Only cadastral and floor-scheme contours reach the
// parse.
void CImportRegisterRows::IdentSemantic(int type, const std::string& ident, const std::string& layerName, int info) {
  using import_rules::LayerBlock;
  const LayerBlock block = import_rules::BlockOf(layerName);
  if (block == LayerBlock::Leso) {
    PodotdelByIdent.Add(ident, {AddPlaceholderSubCompartment(info), info, 0});
    return;
  }
  if (block == LayerBlock::Other) {
    ImotByIdent.Add(ident, {0, info, 0});
    return;
  }
  if (block == LayerBlock::Regplan) {
    // A contour's number is aligned right: "12.4" is block 12, plot 4, not a property number.
    TSDRegConturiData contour;
    if (!ParseRegConturNumber(ident, contour.regnum, contour.regkv, contour.regpar, contour.regnn))
      throw ESemanticData("Невалиден номер на регулационния контур.");
    AddContourOfPlan(contour, info, RegConturByIdent, ident);
    return;
  }
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  ImotNumber::ParseImotNumber(ident, a, b, c, d);
  const TSDImotCommonData record = PropertyRecord(Ekatte, a, b, c, d, type);
  switch (block) {
    case LayerBlock::Cadaster: AddContourImot(Required(TargetCadaster), record, info, ImotByIdent, ident); return;
    default: LinkApartment(ident, record, info);
  }
}

// The object's row is sought in three steps: the run's lookup, a new row, then the map's row of
// the same number.
void CImportRegisterRows::LinkApartment(const std::string& ident, const TSDImotCommonData& record, int info) {
  constexpr const char* kNoApartment = "Не е намерен апартамент за този контур";
  // A miss gives the lookup's empty item rather than null, so the ID can be read directly.
  std::int32_t id = ImotByIdent.Find(import_rules::TrimmedIdent(ident))->ID;
  if (id < 1) {
    try {
      id = Required(TargetCadaster).Imoti().AddImot(record, info);
    } catch (const ESemanticData&) {
      // The refused number may belong to a row the map holds, which is then linked instead. A new
      // map is not searched, and the ID stays 0.
      if (NewMapMode || !TargetCadaster->Imoti().FindImotByNumber(record, id)) id = 0;
    }
    if (id > 0) ImotByIdent.Add(ident, {id, info, 0});
  }
  // Without a floors database the link fails even when the row was found or has just been added.
  if (id < 1 || !FloorsObject) throw ESemanticData(kNoApartment);
  FloorsObject->SetApartment(info, id);
}
