// The ZEM import: its construction, the database of a row, the nomenclature tables, the property
// tables and the end of the import.
#include "app/core/import/zem_import.h"

#include <cmath>
#include <cstdio>

#include "app/core/exchange/column_maps.h"
#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/mapped_record.h"
#include "app/core/import/zem_hist_parser.h"
#include "app/core/import/zem_import_rules.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/dm_nomen.h"
#include "formatbank/zem_tables.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "shapecore/chain_generate.h"
#include "shapecore/polygon_queries.h"

namespace {

constexpr const char* kNoGraphics = "Нама графични данни за този имот.";
constexpr const char* kBadGraphics = "Невалиден графичен идентификатор за имота.";

}  // namespace

CZEMImport::CZEMImport(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                       CMapDocument* document, int cadLayerId, TImportFiltersEx* importFilter, bool intersectLines,
                       bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary)
    : Base(fileName, progress, errors, document, cadLayerId, importFilter, intersectLines, rotateEntranceArrows,
           newMapMode, duplicateLinesToAuxiliary),
      Filters(importFilter) {
  MeetHeld = kHeldLines;
}

CZEMImport::~CZEMImport() = default;

const column_maps::TableMap& CZEMImport::MapOf(int table) {
  return mapped_record::TableAt(column_maps::ZemMap(), formatbank::ZemTables(), table);
}

bool CZEMImport::AttachPrePass(CZEMHistParser& parser) {
  if (!parser.Finished()) return false;
  ContourKinds = &parser.ContourKinds;
  LineKinds = &parser.LineKinds;
  PrePass = &parser;
  for (const CZEMHistParser::Repeat& repeat : parser.RepeatedContours()) {
    if (!Errors) break;
    Errors->AddGraphError(repeat.line, 0, CadLayerId,
                          "Контур с номер " + std::to_string(repeat.number) +
                              " се среща повече от веднъж; всички контури с този номер са от вида на първия.",
                          kWarningSeverity);
  }
  return true;
}

CSemNomenclature::Base CZEMImport::SelectDatabase(int identm, int identi, int identn) const {
  if (!PrePass) return CSemNomenclature::kTarget;
  const std::int32_t* contour = PrePass->NumberToContour.Find({identm, identi, identn});
  if (contour == CZEMHistParser::NumberMap::EmptyItem()) return CSemNomenclature::kTarget;
  const std::uint16_t* kind = PrePass->ContourKinds.Find(*contour);
  if (kind == CZEMHistParser::KindMap::EmptyItem() || (*kind & zem_prepass::kActual)) return CSemNomenclature::kTarget;
  if (*kind & zem_prepass::kHistory) return CSemNomenclature::kHistory;
  if (*kind & zem_prepass::kProject) return CSemNomenclature::kProject;
  return CSemNomenclature::kTarget;
}

CSDCadaster* CZEMImport::DatabaseOf(CSemNomenclature::Base base) const {
  switch (base) {
    case CSemNomenclature::kHistory: return HistoryCadaster;
    case CSemNomenclature::kProject: return ProjectCadaster;
    default: return TargetCadaster;
  }
}

// --- what the map holds already ------------------------------------------------------------------

void CZEMImport::PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int lineCount,
                           const std::string& layerName) {
  if (!MeetHeldContour(type, number, {x + ReferenceX, y + ReferenceY}, lines, lineCount, layerName))
    Base::PutCONTUR(type, number, x, y, lines, lineCount, layerName);
}

bool CZEMImport::MeetHeldContour(int type, std::int64_t number, TUPoint at, const int* lines, int lineCount,
                                 const std::string& layerName) {
  using import_rules::LayerBlock;
  const LayerBlock block = import_rules::BlockOf(layerName);
  if (NewMapMode || (block != LayerBlock::Cadaster && block != LayerBlock::Leso) || !CurrentLayer || !CurrentPolygons)
    return false;
  // A contour the engine would refuse or warn of is left to it.
  if (!Admitted(TImportFilters::kContures, layerName) || MaxUserIndex[prim_kind::Polygon] < type ||
      !ImportFilter->ClassPasses(type))
    return false;
  for (int i = 0; i < lineCount; ++i)
    if (*RefusedLines.Find(lines[i]) == 1) return false;
  if (block == LayerBlock::Leso) {
    if (!Leso) return false;
    std::int32_t id = 0;
    const int polygon =
        HeldPolygonAt(*CurrentLayer, at, [&](int info) { return Leso->Podotdeli().FindPodotdelByGrId(info, id); });
    if (polygon != 0) PodotdelByNumber.Add(number, {id, polygon, 0});
    return polygon != 0;
  }
  // The layer of the contour's kind, as the engine would place its polygon.
  std::uint16_t kinds = kActualKind;
  if (ContourKinds) {
    if (const std::uint16_t* found = ContourKinds->Find(static_cast<std::int32_t>(number));
        found != KindTable::EmptyItem())
      kinds = *found;
  }
  TLayer* layer = nullptr;
  CSDCadaster* cadastre = nullptr;
  NumberLookup* lookup = nullptr;
  switch (kinds) {
    case kActualKind: layer = CurrentLayer, cadastre = TargetCadaster, lookup = &ImotByNumber; break;
    case kHistoryKind: layer = OpenHistoryLayer(), cadastre = HistoryCadaster, lookup = &HistImotByNumber; break;
    case kProjectKind: layer = OpenProjectLayer(), cadastre = ProjectCadaster, lookup = &ProjImotByNumber; break;
    default: return false;
  }
  TSDImotBaseData wanted;
  wanted.eknm = Ekatte;
  if (!layer || !cadastre || !ImotNumber::SplitImotNumber(number, wanted.identm, wanted.identi, wanted.identn))
    return false;
  std::int32_t id = 0;
  const int polygon = HeldPolygonAt(*layer, at, [&](int info) {
    TSDImotBaseData held;
    if (!cadastre->Imoti().FindImotByGrId(info, id)) return false;
    cadastre->Imoti().GetImotBase(id, held);
    return held.eknm == wanted.eknm && held.identm == wanted.identm && held.identi == wanted.identi &&
           held.identn == wanted.identn && held.identa == 0;
  });
  if (polygon != 0) lookup->Add(number, {id, polygon, 0});
  return polygon != 0;
}

template <class Owned>
int CZEMImport::HeldPolygonAt(TLayer& layer, TUPoint at, Owned&& owned) {
  TPrimitivePG* polygons = &layer == CurrentLayer ? CurrentPolygons : layer.Get_PG();
  const double eps = layer.Get_DistanceEps();
  for (const int info : PolygonsOfWindow(polygons, {at.x - eps, at.y - eps, at.x + eps, at.y + eps}, 0, nullptr)) {
    if (!polygons->FindRecord(info)) continue;
    const TUPoint marker = polygons->Get_Pos();
    if (std::fabs(marker.x - at.x) <= eps && std::fabs(marker.y - at.y) <= eps && owned(info)) return info;
  }
  return 0;
}

void CZEMImport::AttachOpenDatabases() {
  ForEachDatabase([](DbBase, CSDCadaster&) {});
}

std::int32_t CZEMImport::RowImot(int identm, int identi, int identn, DbBase& base) {
  AttachOpenDatabases();
  base = SelectDatabase(identm, identi, identn);
  CSDCadaster* cadastre = DatabaseOf(base);
  if (cadastre) return FindImot(*cadastre, identm, identi, identn);
  SemError("Имотът не е въведен.");
  return 0;
}

std::int32_t CZEMImport::FindImot(CSDCadaster& cadastre, int identm, int identi, int identn) {
  TSDImotBaseData number;
  number.eknm = Ekatte;
  number.identm = identm;
  number.identi = identi;
  number.identn = identn;
  std::int32_t id = 0;
  if (cadastre.Imoti().FindImotByNumber(number, id)) return id;
  SemError("Имотът не е въведен.");
  return 0;
}

// --- nomenclature ----------------------------------------------------------------------------------

void CZEMImport::PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int) {
  if (!SemanticRows()) return;
  AttachOpenDatabases();
  ImportUlica(NULIC, TYPE, NAME, 0, std::string());
}

void CZEMImport::ImportNamed(bool locality, const std::string& code, const std::string& name) {
  if (!SemanticRows() || !TargetCadaster) return;
  AttachOpenDatabases();
  TextIds& map = locality ? Localities : Issuers;
  const TNomenIds known = *map.Find(code);
  OptionalInt number = cad4_rules::WholeNumber(code);
  // An issuer's code that is no number is stored as 0; a locality's leaves the row unwritten
  // (its table would give the new row the next free code on its own).
  if (number.IsEmpty() && locality && !import_rules::TrimmedIdent(name).empty())
    return SemError("Невалиден код на местност " + code + ".");
  if (number.IsEmpty()) number = 0;
  const TNomenIds written =
      Nomenclature.WriteNamed(locality ? CSemNomenclature::Named::Mestnost : CSemNomenclature::Named::Izdatel, known,
                              number, name, Ekatte, true);
  if (known.Target() == 0 && written.Target() != 0) map.Add(code, written);
}

void CZEMImport::PutMESTNOSTI(const std::string& MESTNOST, const std::string& IME, int) {
  ImportNamed(true, MESTNOST, IME);
}

void CZEMImport::PutIZDATELI(const std::string& DOCIZD, const std::string& IME, int) {
  ImportNamed(false, DOCIZD, IME);
}

TNomenIds CZEMImport::GetMestnostByCode(const std::string& code, DbBase base, std::int32_t held) {
  if (import_rules::TrimmedIdent(code).empty()) return {};
  if (const TNomenIds* known = Localities.Find(code); known != TextIds::EmptyItem()) return *known;
  char conflict[256];
  std::snprintf(conflict, sizeof conflict, "Кнфликт с номера на местност %s - преномерирана.", code.c_str());
  const OptionalInt number = cad4_rules::WholeNumber(code);
  TNomenIds ids = number.IsEmpty() ? HeldPlaceholder(base, held) : TNomenIds{};
  if (ids.Target() != 0)
    SemError(conflict, kWarningSeverity);
  else
    ids = Nomenclature.NewPlaceholder(CSemNomenclature::Named::Mestnost, number, Ekatte, conflict);
  Localities.Add(code, ids);
  return ids;
}

// A code that is no number names no row: the placeholder "---" an earlier import of the file gave
// the property is its locality again, so that every import finds the same one. Its rows in every
// database, by its code; none unless every database has it.
TNomenIds CZEMImport::HeldPlaceholder(DbBase base, std::int32_t held) {
  CSDCadaster* cadastre = DatabaseOf(base);
  if (!cadastre || held == 0 || held == kNoDictionaryEntry) return {};
  db::Query row(cadastre->Database, "SELECT CodMest FROM Mestnosti WHERE ID = :id AND Name = '---' AND Eknm = :eknm");
  row.param("id") = held;
  row.param("eknm") = Ekatte;
  row.open();
  if (!row.first() || row.field(0).isNull()) return {};
  const auto placeholder = static_cast<std::int32_t>(row.field(0).asInt());
  TNomenIds ids;
  bool everywhere = true;
  ForEachDatabase([&](DbBase each, CSDCadaster&) {
    TdmNomen* nomen = Nomenclature.NomenOf(each);
    ids.ids[each] = nomen ? nomen->FindMestnost(Ekatte, placeholder) : 0;
    everywhere = everywhere && ids.ids[each] != 0;
  });
  return everywhere ? ids : TNomenIds{};
}

// --- properties ------------------------------------------------------------------------------------

void CZEMImport::PutIMOTI(int IDENT, int IDENTM, int IDENTI, int IDENTN, int VIDT, int NTP, int VIDS, int NULIC,
                          const std::string& ADDRNUM, const std::string& NOMER1, double DOCAREA, int) {
  if (!SemanticRows()) return;
  AttachOpenDatabases();
  const DbBase base = SelectDatabase(IDENTM, IDENTI, IDENTN);
  NumberLookup& lookup = base == CSemNomenclature::kHistory   ? HistImotByNumber
                         : base == CSemNomenclature::kProject ? ProjImotByNumber
                                                              : ImotByNumber;
  TImotLookupData* entry = lookup.Find(IDENT);
  if (entry == NumberLookup::EmptyItem()) return SemError(kNoGraphics);
  if (entry->Info == 0) return SemError(kBadGraphics);
  CSDCadaster* cadastre = DatabaseOf(base);
  if (!cadastre) return SemError("Имотът не е въведен.");
  const mapped_record::FileRow file(MapOf(formatbank::zemIMOTI), IDENT, IDENTM, IDENTI, IDENTN, VIDT, NTP, VIDS, NULIC,
                                    ADDRNUM, NOMER1, DOCAREA);
  TSDImotPozemlenData r;
  r.eknm = Ekatte;
  r.identm = IDENTM;
  r.identi = IDENTI;
  r.identn = IDENTN;
  r.identa = 0;
  r.mestnost = kNoDictionaryEntry;
  try {
    r.ulic = kNoDictionaryEntry;
    if (NULIC != kMissingInt) {
      GetUlicaId(NULIC, 0);
      r.ulic = DictionaryEntry(Nomenclature.UlicaIds(NULIC).ids[base]);
    }
    file.Fill(semantic::imotCommonColumns(), r);
    r.addrnum = cad4_rules::AddressNumber(r.addrnum);
    r.vids = cad4_rules::IntOrZero(VIDS);
    const bool land = ImotNumber::GetImotKind(r) == ImotNumber::kLand;
    if (land) file.Fill(semantic::imotLandColumns(), r);
    // A building's row has no land classifications.
    for (const char* column : {"VIDT", "NTP"})
      if (!land && !file[column].isNull() && file[column].asInt() != 0)
        Unkept.Count("IMOTI", column, mapped_record::kLandOnly);
    // The area a row holds stays: the end of the import gives it to the polygons it forms, and a
    // property the map held with its polygon (the same file again) keeps the area it has, and its
    // locality for the land data to find.
    if (entry->ID == 0) {
      entry->ID = cadastre->Imoti().AddImot(r, entry->Info);
    } else {
      TSDImotCommonData held;
      cadastre->Imoti().GetImotCommon(entry->ID, held);
      r.grarea = held.grarea;
      r.mestnost = held.mestnost;
    }
    if (land)
      cadastre->Imoti().EditImotPozemlen(entry->ID, r, true);
    else
      cadastre->Imoti().EditImotCommon(entry->ID, r, true);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
  if (entry->ID != 0) Vids[base][entry->ID] = cad4_rules::IntOrZero(VIDS);
}

template <class Record, class Fill>
void CZEMImport::EditPropertyRow(int identm, int identi, int identn, void (CSDImoti::*get)(std::int32_t, Record&),
                                 void (CSDImoti::*edit)(std::int32_t, const Record&, bool), Fill&& fill) {
  if (!SemanticRows()) return;
  DbBase base{};
  const std::int32_t id = RowImot(identm, identi, identn, base);
  if (id == 0) return;
  CSDImoti& imoti = DatabaseOf(base)->Imoti();
  try {
    // A property of another kind is refused by the read or by the edit, with the database's words.
    Record r;
    (imoti.*get)(id, r);
    fill(r, base);
    (imoti.*edit)(id, r, true);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CZEMImport::PutZEMIMOTI(int IDENTM, int IDENTI, int IDENTN, int KAT, int WTYPE, const std::string& MESTNOST,
                             const std::string& DATATYPE, bool VAVOD, TDateTime REGDATE, TDateTime ENDDATE,
                             double STOJNOST, double DANOCENKA, const std::string& PREMAH, const std::string& PROM,
                             int TYPRAZP, const std::string& ZAKON, int) {
  // An empty KAT is no category, as in the CAD files.
  const mapped_record::FileRow file(MapOf(formatbank::zemZEMIMOTI), IDENTM, IDENTI, IDENTN, KAT, WTYPE, MESTNOST,
                                    DATATYPE, VAVOD, REGDATE, ENDDATE, STOJNOST, DANOCENKA, PREMAH, PROM, TYPRAZP,
                                    ZAKON);
  Unread(file);
  EditPropertyRow(IDENTM, IDENTI, IDENTN, &CSDImoti::GetImotPozemlen, &CSDImoti::EditImotPozemlen,
                  [&](TSDImotPozemlenData& r, DbBase base) {
                    r.mestnost = DictionaryEntry(GetMestnostByCode(MESTNOST, base, r.mestnost).ids[base]);
                    file.Fill(semantic::imotLandColumns(), r).Fill(semantic::imotCommonColumns(), r);
                    r.zakon = zem_rules::Zakon(ZAKON, r.zakon);
                  });
}

void CZEMImport::PutSGRADI(int IDENTM, int IDENTI, int IDENTN, int CONST, int FUNC, int GOD, int ET, int ET1, int) {
  const mapped_record::FileRow file(MapOf(formatbank::zemSGRADI), IDENTM, IDENTI, IDENTN, CONST, FUNC, GOD, ET, ET1);
  Unread(file);
  EditPropertyRow(IDENTM, IDENTI, IDENTN, &CSDImoti::GetImotSgrada, &CSDImoti::EditImotSgrada,
                  [&](TSDImotSgradaData& r, DbBase) { file.Fill(semantic::imotBuildingColumns(), r); });
}

void CZEMImport::PutPODOTDELI(int IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int VT,
                              int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO, int DIAM,
                              int ZAPAS, double DOCAREA, int) {
  if (!SemanticRows()) return;
  TImotLookupData* entry = PodotdelByNumber.Find(IDENT);
  if (entry == NumberLookup::EmptyItem()) return SemError(kNoGraphics);
  if (entry->Info == 0) return SemError(kBadGraphics);
  if (!Leso) return SemError("Слоят на контура няма горска база данни");
  TSDPodotdelData r;
  cad4_rules::SubCompartment(DL, OTDEL, PODOTDEL, {VT, VIDGORA, VIDPOD, PROIZHOD, PREDNA, DVID},
                             {WASR, WISO, DIAM, ZAPAS}, r);
  r.DOCAREA = cad4_rules::RealOrZero(DOCAREA);
  try {
    cad4_rules::RewriteSubCompartment(Leso->Podotdeli(), entry->ID, entry->Info, r);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

// --- the end of the import -------------------------------------------------------------------------

void CZEMImport::UpdateRightsVids() {
  ForEachDatabase([&](DbBase base, CSDCadaster& cadastre) {
    const auto& vids = Vids[base];
    if (vids.empty()) return;
    db::Table rights(cadastre.Database, "PRAVA");
    rights.open();
    for (bool row = rights.first(); row; row = rights.next()) {
      const auto found = vids.find(rights.fieldByName("IMOT_ID").asInt());
      if (found == vids.end()) continue;
      try {
        rights.edit();
        rights.fieldByName("VIDS").setInt(found->second);
        rights.post();
      } catch (const std::exception&) {
        rights.cancel();
      }
    }
    rights.close();
  });
}

void CZEMImport::PostProcess() {
  // A stopped import is taken back whole by the engine: nothing more to write.
  if (SemanticRows() && !StopRequested()) {
    try {
      UpdateRightsVids();
      ReportUntypedContracts();
      for (const auto& [table, line] : Unkept.Said()) TableError(table, line, kWarningSeverity);
    } catch (const std::exception& e) {
      SemError(e.what());
    }
  }
  Base::PostProcess();
}
