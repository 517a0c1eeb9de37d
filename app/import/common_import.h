// CCommonImport and CSemCommonImport: the import engine, written once over a reader's callback
// class. An import object is a reader: its Execute parses the file and the engine's overrides of
// the callbacks write the map. Each layer block of the file goes to a map layer in a redaction
// over the whole plane, written directly; points, lines, signs, texts and contour markers become
// primitives and register rows; at the end the contours are formed, nested and labelled. The
// whole import is one unit: a stop or a failure leaves every layer and register as before it.
// The format mappings derive from CSemCommonImport and add the tables.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/import/held_rows.h"
#include "app/import/import_filters.h"
#include "app/import/import_routes.h"
#include "app/import/import_rules.h"
#include "app/import/import_run.h"
#include "app/import/polygon_area_hook.h"
#include "app/import/sem_common_import.h"
#include "app/import/table_records.h"
#include "app/import/unlisted_codes.h"
#include "app/semantic/cadastre/imot_number.h"
#include "app/semantic/cadastre/sd_cadaster.h"
#include "app/semantic/cadastre/sd_clf.h"
#include "app/semantic/common/semantic_error.h"
#include "app/semantic/floors/sd_floors_object.h"
#include "app/semantic/forestry/sd_leso.h"
#include "app/semantic/forestry/sd_podotdeli.h"
#include "app/semantic/regulation/regulation_number.h"
#include "app/semantic/regulation/regulation_records.h"
#include "app/semantic/regulation/sd_reg_conturi.h"
#include "app/semantic/regulation/sd_regulacia.h"
#include "app/shell/containers/hash_storage.h"
#include "app/shell/containers/obj_array.h"
#include "app/shell/document/layer_kind_table.h"
#include "app/shell/document/map_document.h"
#include "app/shell/helpers/map_document_error.h"
#include "formatbank/cad2_reader.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/zem_reader.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "planemath/polygon.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "shapecore/chain_generate.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/labels.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_former.h"
#include "shapecore/polygon_queries.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/mik.h"
#include "utils/missing_values.h"
#include "utils/nx_errors.h"

// One entry of the engine's contour lookups: the register row made for a contour, its polygon and
// a value of the format mapping's own.
struct TImotLookupData {
  std::int32_t ID = 0;
  std::int32_t Info = 0;
  std::int32_t Extra = 0;
};

template <class TReader>
class CCommonImport : public EngineOperations<TReader> {
  static_assert(RoutesMatchReader<TReader>(), "the reader's callbacks are not those its routes name");

public:
  using NumberLookup = CHashStorage<TImotLookupData, std::int64_t>;
  // Cadastral numbers, up to one per contour of the file.
  using IdentLookup = CHashStorage<TImotLookupData, std::string, _SpreadTextHash>;
  // A contour or line number (its low 32 bits) -> kind bits.
  using KindTable = CHashStorage<std::uint16_t, std::int32_t>;
  static constexpr std::uint16_t kActualKind = 1, kHistoryKind = 2, kProjectKind = 4;

  CCommonImport(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                CMapDocument* document, int cadLayerId, TImportFilters* importFilter, bool intersectLines,
                bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary)
      : EngineOperations<TReader>(fileName, progress, errors),
        Errors(errors),
        Document(document),
        Map(&document->Map),
        CadLayerId(cadLayerId),
        ImportFilter(importFilter),
        IntersectLines(intersectLines),
        RotateEntranceArrows(rotateEntranceArrows),
        NewMapMode(newMapMode),
        DuplicateLinesToAuxiliary(duplicateLinesToAuxiliary) {
    // The cadastral target layer is made now when the map never used it; EMapDocument leaves.
    Document->GetLayer(CadLayerId, true);
    TargetCadaster = CadastreOf(CadLayerId);
    // The tables of a file may come without a layer block of the target layer.
    Run.Own(TargetCadaster);
    Ekatte = Document->EKNM;
    NoteRowsBeforeRun(TargetCadaster);
  }

  ~CCommonImport() override {
    // An import that did not reach its end (an exception, or a mapping that never called the
    // engine's PostProcess) is taken back whole.
    if (!Run.Finished()) CancelImport();
  }

  static int GetPolygonType(int contourType, const std::string& layerName) {
    return import_rules::PolygonType(contourType, layerName);
  }

  // The chain type of a line of class 0 with that user index in the current layer.
  int LineClassFromUserObject(int userIndex) {
    if (!CurrentLayer) return import_rules::kChainTypeUnsplitZero;
    TUserObjects* classes = CurrentLayer->Get_UO();
    const bool found = classes->FindRecord(prim_kind::Chain, userIndex);
    return import_rules::ChainTypeFromCode(found, found ? classes->Get_Code() : std::string());
  }

  // Ends the work on the current layer: its redaction applied, its tables closed.
  void CloseLayer() {
    if (!CurrentLayer) return;
    if (CurrentLayer->Get_InRedaction()) CurrentLayer->ApplyRedaction();
    CurrentLayer->ClosePrimTables();
    CurrentLayer->DirectWrite = 0;
    ForgetCurrentLayer();
  }

  // Makes a layer current for a layer block, in a redaction of its own over the whole plane; a
  // redaction of another workstation on the layer refuses it with the layer's error.
  void OpenTargetLayer(TLayer* layer) {
    Run.Take(*layer, SemanticOf(layer->LID));
    CurrentLayer = layer;
    OpenedLayers.Add(layer->LID);
    layer->DirectWrite = 1;
    layer->BeginRedaction(kTargetQuad, kImportRedaction);
    TakeKindObjects();
    TMap::GetMaxUOIndexes(layer, MaxUserIndex);
  }

  // The five kind objects of the current layer, taken (again) from it.
  void TakeKindObjects() {
    CurrentChains = CurrentLayer->Get_CH();
    CurrentPolygons = CurrentLayer->Get_PG();
    CurrentSymbols = static_cast<TPrimitiveSB*>(CurrentLayer->Get_Prim(prim_kind::Symbol));
    CurrentTexts = static_cast<TPrimitiveTX*>(CurrentLayer->Get_Prim(prim_kind::Text));
    CurrentPoints = static_cast<TPrimitiveGS*>(CurrentLayer->Get_Prim(prim_kind::GeoPoint));
  }
  void DropKindObjects() {
    CurrentChains = nullptr;
    CurrentTexts = nullptr;
    CurrentPoints = nullptr;
    CurrentSymbols = nullptr;
    CurrentPolygons = nullptr;
  }

  // A layer written outside the layer blocks (history, project, auxiliary); null, reported, when
  // the document cannot give it.
  TLayer* OpenSideLayer(int lid) {
    TLayer* layer = nullptr;
    try {
      layer = Document->GetLayer(lid, true);
      if (layer) {
        Run.Take(*layer, SemanticOf(lid));
        layer->DirectWrite = 1;
        layer->BeginRedaction(kSideQuad, kImportRedaction);
        Run.Show(lid);
      }
    } catch (const EMapDocument& e) {
      GraphError(lid, kLayerAccessError + e.Message(), kErrorSeverity);
      return nullptr;
    }
    return layer;
  }

  // The project layer for the engine's own lines; the mappings reach the virtual opener of
  // CSemCommonImport.
  TLayer* OpenProjectLayer() { return OpenKept(ProjectLayer, ProjectCadaster, kProjectCadastreLid); }
  virtual TLayer* OpenHistoryLayer() { return OpenKept(HistoryLayer, HistoryCadaster, kOldCadastreLid); }
  virtual TLayer* OpenAuxiliaryLayer() { return OpenKept(AuxiliaryLayer, AuxiliaryCadaster, kAuxiliaryCadastreLid); }

  // A polygon the run made and then refused, taken out of its table whole: it never was in the map,
  // so no day of the layer's history shows it. Made in this run, it is neither formed nor labelled.
  static void ErasePolygon(TPrimitivePG* polygons, int info) { import_rules::ErasePolygon(*polygons, info); }

  // The hook of the polygon former: the area of a formed polygon into its register row.
  void OnPolygonFormed(TPrimitivePG* polygon) { polygon_area_hook::OnPolygonFormed(*Document, polygon); }

  // --- header callbacks ---------------------------------------------------------------------------
  void PutEKATTE(int code) override { TakeSettlement(code); }
  void PutEKNM(int code) override { TakeSettlement(code); }
  void PutCOORDTYPE(int code, const std::string&) override { TakeCoordinateSystem(code); }
  void PutCOORDTYPE(int code, const std::string& name, const std::string& rest) override {
    TakeCoordinateSystem(code);
    if (rest.size() <= 1) return;
    const char digit = rest[1];
    Zone = digit >= '0' && digit <= '9' ? digit - '0' : kZoneOfUnreadable;
    TakeZone();
  }

  // A map without a zone takes the file's; a map in a zone of its own keeps it, told of the file's,
  // whose coordinates come in as they are (the dialog asked before the run).
  void TakeZone() {
    const int own = Document->Zona;
    if (own == Zone) return;
    if (own != 0) {
      GraphError(CadLayerId,
                 "Зоната на файла (K" + std::to_string(Zone) + ") е различна от зоната на картата (K" +
                     std::to_string(own) + "); картата запазва своята зона, координатите са внесени без преобразуване",
                 kWarningSeverity);
      return;
    }
    try {
      Document->SetZona(Zone);
    } catch (const Exception&) {
      return;  // a zone the document refuses leaves the map without one
    }
    if (!NewMapMode)
      GraphError(CadLayerId, "Картата приема зоната на файла (K" + std::to_string(Zone) + ")", kWarningSeverity);
  }

  // A new map without a coordinate system takes the file's; a map in another system is told, as its
  // next export writes its own over the file's coordinates.
  void TakeCoordinateSystem(int code) {
    if (code == kMissingInt) return;
    const std::string file = std::to_string(code);
    std::string& own = Document->UserAttributes[CMapDocAttributes::kCoordinateSystemAttribute];
    if (NewMapMode && own.find_first_not_of(" \t") == std::string::npos) {
      own = file;
      return;
    }
    if (const std::string map = Document->CoordinateSystem(); file != map)
      GraphError(CadLayerId,
                 "Координатната система на файла (COORDTYPE " + file + ") е различна от тази на картата (" + map + ")",
                 kWarningSeverity);
  }

  // --- contour callbacks --------------------------------------------------------------------------
  void PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override {
    int userIndex = 0;
    if (!ContourAdmitted(type, lines, lineCount, layerName, std::to_string(number), userIndex)) return;
    const TUPoint at{x + ReferenceX, y + ReferenceY};
    Placed last;
    CSDCadaster* cadastre = TargetCadaster;
    NumberLookup* lookup = &ImotByNumber;
    // The kinds are those of the CADASTER contours; other layers number their own.
    const bool kinded = ContourKinds && layerName == import_rules::kCadasterName;
    const std::uint16_t* kinds = kinded ? ContourKinds->Find(static_cast<std::int32_t>(number)) : nullptr;
    if (!kinds || kinds == KindTable::EmptyItem()) {
      if (!CreatePolygon(CurrentLayer, userIndex, at, type, last)) return;
    } else {
      if (!(*kinds & (kActualKind | kHistoryKind | kProjectKind))) {
        GraphError(CurrentLayer->LID,
                   "Контур с номер " + std::to_string(number) +
                       " няма вид (актуален, исторически или проектен) и не е създаден",
                   kWarningSeverity);
        return;
      }
      if (*kinds & kActualKind) {
        if (!CreatePolygon(CurrentLayer, userIndex, at, type, last)) return;
      }
      if (*kinds & kHistoryKind) {
        TLayer* history = OpenHistoryLayer();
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

  void PutCONTUR(int type, const std::string& ident, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override {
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
      if (held && held->Info != 0 && held->Info != made.info) ErasePolygon(made.polygons, made.info);
      SemError(e.what());
    }
  }

  // --- what a run leaves to read ----------------------------------------------------------------
  int FileEkatte() const { return Ekatte; }
  int CoordinateZone() const { return Zone; }
  CSDCadaster* TargetCadastre() const { return TargetCadaster; }
  // Off: the contours are left unformed and unlabelled at the end.
  void SetFormContours(bool form) { FormContours = form; }
  // Off: the run keeps nothing in memory, every search and write goes to the tables as in an edit
  // (for a comparison of the two); before Execute.
  void SetRunCache(bool on) { Run.UseCache(on); }
  // The kinds of the CADASTER contours by number, from a pre-pass over the file; null: every
  // contour is current. Kept, not owned.
  void SetContourKinds(KindTable* kinds) { ContourKinds = kinds; }
  // The entries of the contour lookups; null where the run made none.
  const TImotLookupData* PropertyOfNumber(std::int64_t number) { return Found(ImotByNumber, number); }
  const TImotLookupData* HistoryPropertyOfNumber(std::int64_t number) { return Found(HistImotByNumber, number); }
  const TImotLookupData* SubCompartmentOfNumber(std::int64_t number) { return Found(PodotdelByNumber, number); }
  const TImotLookupData* PropertyOfIdent(const std::string& ident) { return Found(ImotByIdent, ident); }
  const TImotLookupData* RegulationContourOfIdent(const std::string& ident) { return Found(RegConturByIdent, ident); }
  const TImotLookupData* SubCompartmentOfIdent(const std::string& ident) { return Found(PodotdelByIdent, ident); }
  // The markers and the points of a layer that the end labels, by Info, in the order made.
  const std::vector<int>& PolygonsToLabel(int lid) const { return Listed(PolygonLabelLists, lid); }
  const std::vector<int>& PointsToLabel(int lid) const { return Listed(PointLabelLists, lid); }
  // A line whose class is refused: no contour it closes is made.
  bool LineRefused(int number) { return *RefusedLines.Find(number) == 1; }
  // The layers of the file's layer blocks, in the order opened.
  std::vector<int> OpenedLayerIds() const { return {OpenedLayers.begin(), OpenedLayers.end()}; }

  // --- the further text forms ---------------------------------------------------------------------
  void PutTEXT(int code, int number, double first, double second, double angle, const std::string& text,
               const std::string& text2, const std::string& text3, const std::string& text4, std::int64_t value,
               const std::string& layerName) override {
    PutTEXT(code, number, first, second, angle, text, text2, text3, text4, 0, layerName);
  }
  void PutTEXT(int code, int number, double first, double second, double angle, const std::string& text,
               const std::string& text2, const std::string& text3, const std::string& text4, const std::string& text5,
               const std::string& layerName) override {
    PutTEXT(code, number, first, second, angle, text, text2, text3, text4, 0, layerName);
  }

protected:
  // The reader's other forms of the record callbacks stay visible beside these.
  using TReader::PutCONTUR;
  using TReader::PutCOORDTYPE;
  using TReader::PutLINE;
  using TReader::PutPOINT;
  using TReader::PutSIGN;
  using TReader::PutTEXT;

  // --- the state of a run, the mappings' to share ---------------------------------------------------
  formatbank::TErrorMngrBase2* Errors;
  double ReferenceX = 0.0, ReferenceY = 0.0;
  int Ekatte = 0;
  int Zone = 0;
  CMapDocument* Document;
  TMap* Map;
  TLayer* CurrentLayer = nullptr;
  TPrimitiveCH* CurrentChains = nullptr;
  TPrimitiveTX* CurrentTexts = nullptr;
  TPrimitiveGS* CurrentPoints = nullptr;
  TPrimitiveSB* CurrentSymbols = nullptr;
  TPrimitivePG* CurrentPolygons = nullptr;
  std::map<int, std::vector<int>> PolygonLabelLists;
  std::map<int, std::vector<int>> PointLabelLists;
  // Why the former left a polygon unformed, by layer and polygon.
  std::map<int, std::map<int, std::string>> UnformedReasons;
  int MaxUserIndex[prim_kind::kCount] = {};
  const int CadLayerId;
  CSDCadaster* TargetCadaster = nullptr;
  CSDCadaster* HistoryCadaster = nullptr;
  CSDCadaster* ProjectCadaster = nullptr;
  CSDRegulacia* Regulacia = nullptr;
  CSDLeso* Leso = nullptr;
  CSDFloorsObject* FloorsObject = nullptr;
  const TImportFilters* const ImportFilter;
  const bool IntersectLines;
  const bool RotateEntranceArrows;
  const bool NewMapMode;
  const bool DuplicateLinesToAuxiliary;
  NumberLookup ImotByNumber{kLargeLookup}, HistImotByNumber{kLargeLookup}, ProjImotByNumber{kLargeLookup};
  NumberLookup PodotdelByNumber{kSmallLookup};
  IdentLookup ImotByIdent{kLargeLookup}, RegConturByIdent{kLargeLookup}, PodotdelByIdent{kLargeLookup};
  CHashStorage<int, int> RefusedLines{kSmallLookup};
  // What the layers held before the run, which a second delivery of a file meets. The engine's own
  // records meet it only for the kinds a mapping names in MeetHeld (none by default).
  CHeldRows Held;
  static constexpr unsigned kHeldLines = 1, kHeldSignsAndTexts = 2, kHeldPoints = 4;
  unsigned MeetHeld = 0;
  // Each layer's progress receiver from before the import, kept the first time the layer is taken.
  std::map<int, TPulseReceiver*> SavedPulseHandles;
  TLayer* HistoryLayer = nullptr;
  TLayer* ProjectLayer = nullptr;
  TLayer* AuxiliaryLayer = nullptr;
  CSDCadaster* AuxiliaryCadaster = nullptr;
  bool FormContours = true;
  CObjArray<int> OpenedLayers{kOpenedLayersGrowth};
  KindTable* ContourKinds = nullptr;
  KindTable* LineKinds = nullptr;
  // The OTDEL of the run's next placeholder sub-compartment in PlaceholderLeso, the forestry
  // database it was taken from (null until the first placeholder of a database).
  int NextPlaceholderOtdel = 0;
  CSDLeso* PlaceholderLeso = nullptr;
  // The line and column of the LAYER of the block the program has no layer for.
  std::pair<int, int> UnsupportedBlockAt{0, 0};

  static constexpr int kWarningSeverity = 1, kErrorSeverity = 2;
  static constexpr int kNoLayer = -1;
  static constexpr std::uint32_t kLargeLookup = 4093, kSmallLookup = 101;
  static constexpr int kOpenedLayersGrowth = 1;
  static constexpr int kZoneOfUnreadable = 3;
  static constexpr int kFloorLayerId = 20, kFloorTemplate = 20;
  static constexpr int kEntranceArrow = 196, kSchemeFrameLine = 188;
  static constexpr double kQuarterTurn = 1.5707963267948966;
  static constexpr std::uint8_t kSignAlignment = 102, kTextAlignment = 0, kNoDecoration = 0;
  static constexpr TQuadWindow kTargetQuad{-2147483647, -2147483647, 2147483647, 2147483647};
  // One less at each end, so that a side layer that is also a target layer is told apart.
  static constexpr TQuadWindow kSideQuad{-2147483646, -2147483646, 2147483646, 2147483646};
  static constexpr const char* kImportRedaction = "Импортиране на файл";
  static constexpr const char* kFormingRedaction = "Формиране на контури";
  static constexpr const char* kNestingMessage = "Вложени контури";
  static constexpr const char* kLabelsRedaction = "Генериране на етикети";
  static constexpr const char* kLayerAccessError = "Грешка при достъп до слоя: ";
  static constexpr const char* kFloorLayerName = "Импорт на етажни схеми";
  static constexpr const char* kFloorFolder = "Floors/";

  // --- frame callbacks ----------------------------------------------------------------------------
  void PreProcessLayer(const std::string& layerName) override {
    using import_rules::LayerBlock;
    const LayerBlock block = import_rules::BlockOf(layerName);
    if (block == LayerBlock::Other) {
      ForgetCurrentLayer();
      // Said at the block's end, and only when it held records: an empty block drops nothing.
      UnsupportedBlockAt = {this->CurrentLine(), this->CurrentColumn()};
      return;
    }
    const int lid = LidOf(block);
    try {
      if (block == LayerBlock::Shemi) {
        OpenFloorLayer();
      } else {
        OpenTargetLayer(Document->GetLayer(lid, true));
        CSDBase* semantic = SemanticOf(lid);
        if (semantic) semantic->ImportMode = true;
        if (block == LayerBlock::Regplan) Regulacia = Document->template RegisterOf<CSDRegulacia>(lid);
        if (block == LayerBlock::Leso) Leso = Document->template RegisterOf<CSDLeso>(lid);
        PolygonLabelLists[lid];
        PointLabelLists[lid];
        Run.Show(lid);
      }
      if (CurrentLayer) TakePulses(*CurrentLayer);
    } catch (const EMapDocument& e) {
      CloseLayer();
      GraphError(lid, kLayerAccessError + e.Message(), kErrorSeverity);
    }
  }

  void PostProcessLayer(const std::string& layerName) override {
    using import_rules::LayerBlock;
    const LayerBlock block = import_rules::BlockOf(layerName);
    if (block == LayerBlock::Other) {
      const int records = this->numPoints_ + this->numLines_ + this->numSymbols_ + this->numTexts_ + this->numConturs_;
      Run.ThrowIfBroken();
      if (records > 0 && Errors)
        Errors->AddGraphError(UnsupportedBlockAt.first, UnsupportedBlockAt.second, kNoLayer,
                              "Слой " + layerName + " не се поддържа от програмата", kErrorSeverity);
      return;
    }
    if (block == LayerBlock::Shemi) {
      Document->SetCurrentLayer(CadLayerId, true);
      return;
    }
    if (CSDBase* semantic = SemanticOf(LidOf(block))) semantic->ImportMode = false;
    CloseLayer();
  }

  void PutREFERENCE(double x, double y) override {
    ReferenceX = x;
    ReferenceY = y;
  }

  // --- records ------------------------------------------------------------------------------------
  void PutPOINT(int code, int number, double first, double second, double height, int symbolClass, int heightClass,
                const std::string& layerName) override {
    if (!CurrentLayer || !CurrentPoints || !Admitted(TImportFilters::kPoints, layerName)) return;
    code = CheckedUserIndex(prim_kind::GeoPoint, code, import_rules::kPointKind);
    // A point held as it is stays with its label; the engine would take it again and label it anew.
    const CHeldRows::PointLook look{height, static_cast<std::uint8_t>(symbolClass),
                                    static_cast<std::uint8_t>(heightClass)};
    const int held = (MeetHeld & kHeldPoints)
                         ? Held.Point(HeldLayer(), code, {first + ReferenceX, second + ReferenceY}, {}, {}, &look)
                         : 0;
    const int info = held ? held : GeneratePoint(code, first, second, height, symbolClass, heightClass);
    if (!info) return;
    CSDGeosets* points = PointRegister(layerName);
    if (!points) return;
    TSDGeosetData row;
    row.nomer = import_rules::GeosetNumber(number);
    try {
      points->AddGeoset(row, info);
    } catch (const ESemanticData& e) {
      SemError(e.Message());
    }
  }

  // The register of the geodetic points of a layer block: the cadastre's, the regulation plan's or
  // the forestry plan's; null for a block whose layer keeps none (the floor schemes).
  CSDGeosets* PointRegister(const std::string& layerName) const {
    switch (import_rules::BlockOf(layerName)) {
      case import_rules::LayerBlock::Cadaster: return TargetCadaster ? &TargetCadaster->Geosets() : nullptr;
      case import_rules::LayerBlock::Regplan: return Regulacia ? &Regulacia->Geosets() : nullptr;
      case import_rules::LayerBlock::Leso: return Leso ? &Leso->Geosets() : nullptr;
      default: return nullptr;
    }
  }

  void PutLINE(int code, int number, int lineClass, double length, const formatbank::LinePoint* points, int pointCount,
               const std::string& layerName) override {
    if (!CurrentLayer || !CurrentChains || !Admitted(TImportFilters::kLines, layerName)) return;
    TLayer* layer = CurrentLayer;
    switch (import_rules::LineTargetOf(lineClass)) {
      case import_rules::LineTarget::History: layer = OpenHistoryLayer(); break;
      case import_rules::LineTarget::Project: layer = OpenProjectLayer(); break;
      case import_rules::LineTarget::Current: break;
    }
    if (!layer) return;
    const int reduced = import_rules::ReducedLineClass(lineClass);
    if (LineClassRefused(number, reduced)) return;
    if (!ImportFilter->ClassPasses(reduced)) return;
    code = CheckedUserIndex(prim_kind::Chain, code, import_rules::kLineKind);
    if (layerName == import_rules::kShemiName && code == kSchemeFrameLine && reduced == 0) return;
    const int chainType = reduced == 0 ? LineClassFromUserObject(code) : reduced;
    std::vector<PlanePnt_st> vertices(static_cast<std::size_t>(std::max(pointCount, 0)));
    for (std::size_t i = 0; i < vertices.size(); ++i)
      vertices[i] = {points[i].x + ReferenceX, points[i].y + ReferenceY};
    const auto write = [&](TLayer* target, double tolerance) {
      if (HeldLine(*target, vertices)) return engine_error::kDuplicateLine;
      return CH_Generate(target->Get_CH(), static_cast<std::int16_t>(code), static_cast<std::uint8_t>(chainType),
                         vertices.data(), nullptr, pointCount, IntersectLines, true, tolerance, nullptr, nullptr);
    };
    const double tolerance = layer->Get_DistanceEps();
    TLayer* written = nullptr;
    int result = 0;
    const bool kinded = LineKinds && layerName == import_rules::kCadasterName;
    const std::uint16_t* kinds = kinded ? LineKinds->Find(number) : nullptr;
    if (!kinds) {
      written = layer;
      result = write(layer, tolerance);
    } else if (kinds == KindTable::EmptyItem()) {
      written = CurrentLayer;
      result = write(CurrentLayer, tolerance);
    } else {
      if (*kinds & kActualKind) written = CurrentLayer, result = write(CurrentLayer, tolerance);
      if (*kinds & kHistoryKind) {
        if (TLayer* history = OpenHistoryLayer())
          written = history, result = write(history, history->Get_DistanceEps());
      }
      if (*kinds & kProjectKind) {
        if (TLayer* project = OpenProjectLayer())
          written = project, result = write(project, project->Get_DistanceEps());
      }
    }
    if (!written || Generated(result, written->LID)) return;
    if (result != engine_error::kDuplicateLine || !DuplicateLinesToAuxiliary) return;
    if (TLayer* auxiliary = OpenAuxiliaryLayer()) write(auxiliary, auxiliary->Get_DistanceEps());
  }

  void PutSIGN(int code, int number, double first, double second, double angle, int value,
               const std::string& layerName) override {
    if (!CurrentLayer || !CurrentSymbols || !Admitted(TImportFilters::kSigns, layerName)) return;
    code = CheckedUserIndex(prim_kind::Symbol, code, import_rules::kSignKind);
    const TUPoint at{first + ReferenceX, second + ReferenceY};
    double rotation = import_rules::RotationFromGrads(angle);
    if (code == kEntranceArrow && RotateEntranceArrows) rotation -= kQuarterTurn;
    if ((MeetHeld & kHeldSignsAndTexts) && Held.Sign(HeldLayer(), code, at, rotation, {}, {})) return;
    int info = 0;
    Generated(SB_Generate(CurrentSymbols, &info, code, &at, rotation, kSignAlignment), CurrentLayer->LID);
  }

  void PutTEXT(int code, int number, double first, double second, double angle, const std::string& text,
               const std::string& text2, const std::string& text3, const std::string& text4, int value,
               const std::string& layerName) override {
    if (!CurrentLayer || !CurrentTexts || !Admitted(TImportFilters::kTexts, layerName) || text.empty()) return;
    const double rotation = angle == kMissingReal ? 0.0 : import_rules::RotationFromGrads(angle);
    if (MeetHeld & kHeldSignsAndTexts) {
      std::string converted = text;
      MikToWin(converted);
      if (Held.Text(HeldLayer(), converted, {first + ReferenceX, second + ReferenceY}, rotation, {}, {})) return;
    }
    GenerateText(code, first, second, rotation, text, kTextAlignment);
  }

  void PutCONTUR(int type, int number, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override {
    PutCONTUR(type, static_cast<std::int64_t>(number), x, y, lines, lineCount, layerName);
  }

  // --- the end of the import ----------------------------------------------------------------------
  void PostProcess() override {
    if (StopRequested()) return CancelImport();
    FinishSideLayer(HistoryLayer, true);
    FinishSideLayer(ProjectLayer, true);
    FinishSideLayer(AuxiliaryLayer, false);
    Map->ClearCache();
    Map->UpdateExtent(false);
    if (stopped_ || StopRequested()) return CancelImport();
    for (const int lid : OpenedLayers) {
      if (TLayer* layer = Document->GetLayer(lid, true)) FinishLayer(*layer);
      if (stopped_) return CancelImport();
    }
    Run.Commit(*Map);
    // Only a run that went through names them.
    ReportUnlistedCodes();
  }

  // The property rows of the run that carry a code the program's classifier does not list, named
  // once per code and column; the codes stay as the file gave them.
  void ReportUnlistedCodes() {
    CUnlistedCodes unlisted(CadastreClf());
    try {
      for (const auto& [cadastre, heldUpTo] : RowsBeforeRun) unlisted.Check(*cadastre, heldUpTo, MetImots[cadastre]);
    } catch (const std::exception& e) {
      Run.ThrowIfBroken();
      SemError("Кодовете на имотите не са проверени по класификатора: " + FailureText(e), kWarningSeverity);
      return;
    }
    for (const std::string& warning : unlisted.Warnings()) SemError(warning, kWarningSeverity);
  }

  // The largest property ID of a database before the run wrote it, taken when the run first opens it.
  void NoteRowsBeforeRun(CSDCadaster* cadastre) {
    if (!cadastre) return;
    for (const auto& [held, heldUpTo] : RowsBeforeRun)
      if (held == cadastre) return;
    RowsBeforeRun.emplace_back(cadastre, LargestImotId(*cadastre));
  }
  // In the order opened, so that the warnings come in the order of the databases.
  std::vector<std::pair<CSDCadaster*, std::int32_t>> RowsBeforeRun;
  // The rows from before the run that a contour of the run met again, by database.
  std::map<CSDCadaster*, std::set<std::int32_t>> MetImots;

  // Whether the layer holds the line already (a second import of a file): it is then refused as
  // the duplicate it is, before the crossings would cut the one held into pieces.
  bool HeldLine(TLayer& layer, const std::vector<PlanePnt_st>& vertices) {
    return (MeetHeld & kHeldLines) && !NewMapMode &&
           CH_RepeatsChain(layer.Get_CH(), vertices.data(), static_cast<int>(vertices.size()), layer.Get_DistanceEps());
  }
  // The layer whose rows from before the run a record meets again; null in a new map.
  TLayer* HeldLayer() const { return NewMapMode ? nullptr : CurrentLayer; }

  // A line of a class outside 0 to 4 is reported and marked, so that no contour it closes is made.
  bool LineClassRefused(int number, int lineClass) {
    if (lineClass >= import_rules::kFirstLineClass && lineClass <= import_rules::kLastLineClass) return false;
    RefusedLines.Add(number, 1);
    GraphError(CurrentLayer->LID,
               "Невалиден клас на линия с номер " + std::to_string(number) + " и клас  " + std::to_string(lineClass),
               kWarningSeverity);
    return true;
  }

  // Reports at the reader's current line and column. A report that follows a broken write ends
  // the run with that write's failure instead, which the user then reads once.
  void GraphError(int layer, const std::string& text, int severity) {
    Run.ThrowIfBroken();
    if (Errors) Errors->AddGraphError(this->CurrentLine(), this->CurrentColumn(), layer, text, severity);
  }
  void SemError(const std::string& text, int severity = kErrorSeverity) {
    Run.ThrowIfBroken();
    if (Errors) Errors->AddSemError(this->CurrentLine(), this->CurrentColumn(), 0, text, severity);
  }

  CSDBase* SemanticOf(int lid) const { return Document->RegisterOf(lid); }
  CSDCadaster* CadastreOf(int lid) const { return Document->template RegisterOf<CSDCadaster>(lid); }

  CImportRun Run;

  template <class Lookup, class Key>
  static const TImotLookupData* Found(Lookup& lookup, const Key& key) {
    const TImotLookupData* entry = lookup.Find(key);
    return entry == Lookup::EmptyItem() ? nullptr : entry;
  }
  static const std::vector<int>& Listed(const std::map<int, std::vector<int>>& lists, int lid) {
    static const std::vector<int> kNone;
    const auto found = lists.find(lid);
    return found == lists.end() ? kNone : found->second;
  }

  struct Placed {
    TPrimitivePG* polygons = nullptr;
    int info = 0;
  };

  int LidOf(import_rules::LayerBlock block) const {
    switch (block) {
      case import_rules::LayerBlock::Regplan: return kRegulationLid;
      case import_rules::LayerBlock::Leso: return kForestryLid;
      case import_rules::LayerBlock::Shemi: return kFloorLayerId;
      default: return CadLayerId;
    }
  }

  void TakeSettlement(int code) {
    if (code != kMissingInt) Ekatte = code;
  }

  void ForgetCurrentLayer() {
    CurrentLayer = nullptr;
    DropKindObjects();
    std::fill(std::begin(MaxUserIndex), std::end(MaxUserIndex), 0);
  }

  // The floor layer for a SHEMI block, written by the mapping's floor callbacks: made, or the one
  // the map holds already (an earlier import's) opened and emptied. Made again over an open one,
  // the layer's folder would be replaced under its open database. It is a temporary layer: what a
  // block leaves there is saved into the block's floor record, so it goes with the document, or at
  // the next open when the program was killed.
  void OpenFloorLayer() {
    TLayer* layer = Map->GetLayer(kFloorLayerId);
    if (!layer) {
      const int row = GetLayerKindIndex(CadLayerId);
      const std::string folder =
          std::string(row >= 0 ? LayerKindTable[static_cast<std::size_t>(row)].folder : "") + kFloorFolder;
      layer =
          Document->CreateLayer(kFloorLayerName, folder, kFloorLayerId, kFloorTemplate, nullptr, nullptr, true, true);
    }
    CurrentLayer = layer;
    if (!layer) return;
    Run.Take(*layer, nullptr);
    // A block's records are its own: nothing another block or an editor left stays in the scheme.
    layer->ClearLayer();
    layer->ClosePrimTables();
    TMap::GetMaxUOIndexes(layer, MaxUserIndex);
  }

  TLayer* OpenKept(TLayer*& layer, CSDCadaster*& cadastre, int lid) {
    if (!layer) layer = OpenSideLayer(lid);
    cadastre = CadastreOf(lid);
    if (layer) NoteRowsBeforeRun(cadastre);
    return layer;
  }

  void TakePulses(TLayer& layer) {
    TPulseReceiver* previous = layer.SetPulseHandle(nullptr);
    SavedPulseHandles.emplace(layer.LID, previous);
  }
  void GivePulsesBack(TLayer& layer) {
    if (const auto it = SavedPulseHandles.find(layer.LID); it != SavedPulseHandles.end())
      layer.SetPulseHandle(it->second);
  }

  bool Admitted(int kindFlag, const std::string& layerName) const {
    if (!ImportFilter->Flag(kindFlag)) return false;
    if (layerName == import_rules::kCadasterName && !ImportFilter->Cadaster) return false;
    return layerName != import_rules::kRegplanName || ImportFilter->Regulacia;
  }

  int CheckedUserIndex(int kind, int code, const char* kindName) {
    if (MaxUserIndex[kind] >= code) return code;
    GraphError(CurrentLayer->LID, import_rules::UserIndexWarning(kindName, code), kWarningSeverity);
    return 0;
  }

  // True for 0; otherwise the engine's refusal is reported against the layer.
  // A geodetic point of the checked user index at its point of the file, listed for its label; its
  // Info, or 0 when the engine refused it.
  int GeneratePoint(int code, double first, double second, double height, int symbolClass, int heightClass) {
    const TGeoPoint point{first + ReferenceX, second + ReferenceY, height};
    const TLocalArray<unsigned int, 0> noVisiblePoints;
    int info = 0;
    if (!Generated(GS_Generate(CurrentPoints, &info, code, &point, static_cast<std::uint8_t>(symbolClass),
                               static_cast<std::uint8_t>(heightClass), &noVisiblePoints),
                   CurrentLayer->LID))
      return 0;
    PointLabelLists[CurrentLayer->LID].push_back(info);
    return info;
  }

  // A text of the file (MIK) at its point of the file; its Info, or 0 when the engine refused it.
  int GenerateText(int code, double first, double second, double rotation, const std::string& text,
                   std::uint8_t alignment) {
    code = CheckedUserIndex(prim_kind::Text, code, import_rules::kTextKind);
    const TUPoint at{first + ReferenceX, second + ReferenceY};
    std::string converted = text;
    MikToWin(converted);
    // The labels of a point or a sign are rows of the same text object, which they leave showing
    // labels only: taken as texts again (a no-op when it shows texts), it finds the new text.
    CurrentTexts = static_cast<TPrimitiveTX*>(CurrentLayer->Get_Prim(prim_kind::Text));
    int info = 0;
    return Generated(TX_Generate(CurrentTexts, &info, code, &at, converted.c_str(), rotation, alignment, kNoDecoration),
                     CurrentLayer->LID)
               ? info
               : 0;
  }

  bool Generated(int result, int lid) {
    if (result == 0) return true;
    GraphError(lid, Nxerrors::NxErrorMsg(result), kErrorSeverity);
    return false;
  }

  bool StopRequested() {
    if (this->progress_ && this->progress_->IsStopped()) stopped_ = true;
    return stopped_;
  }

  // The tests every contour passes before anything is made; the user index of its polygon.
  bool ContourAdmitted(int& type, const int* lines, int lineCount, const std::string& layerName,
                       const std::string& shownNumber, int& userIndex) {
    if (!CurrentLayer || !CurrentPolygons || !Admitted(TImportFilters::kContures, layerName)) return false;
    type = CheckedUserIndex(prim_kind::Polygon, type, import_rules::kContourKind);
    if (!ImportFilter->ClassPasses(type)) return false;
    for (int i = 0; i < lineCount; ++i) {
      if (*RefusedLines.Find(lines[i]) != 1) continue;
      GraphError(CurrentLayer->LID,
                 "Игнориране на контур с номер " + shownNumber + ", затворен от чисто историческа или проектна линия.",
                 kWarningSeverity);
      return false;
    }
    userIndex = GetPolygonType(type, layerName);
    return true;
  }

  // An unformed marker in the layer, listed for its layer's labels.
  bool CreatePolygon(TLayer* layer, int userIndex, TUPoint at, int type, Placed& placed) {
    TPrimitivePG* polygons = layer == CurrentLayer ? CurrentPolygons : layer->Get_PG();
    int info = 0;
    if (!Generated(PG_Generate(polygons, &info, userIndex, &at, static_cast<char>(type)), layer->LID)) return false;
    PolygonLabelLists[layer->LID].push_back(info);
    placed = {polygons, info};
    return true;
  }

  static TSDImotCommonData PropertyRecord(int ekatte, int district, int property, int building, int object, int type) {
    TSDImotCommonData record;
    record.eknm = ekatte;
    record.identm = district;
    record.identi = property;
    record.identn = building;
    record.identa = object;
    record.pgtype = type;
    return record;
  }

  static CSDCadaster& Required(CSDCadaster* cadastre) {
    if (!cadastre) throw ESemanticData("Слоят на контура няма кадастрална база данни");
    return *cadastre;
  }

  // The placeholders belong to the map: a run numbers them on from the largest the forestry
  // database holds, so that the same file gives the same rows in any new map, and a second
  // import never meets one of the first.
  std::int32_t AddPlaceholderSubCompartment(int info) {
    if (!Leso) throw ESemanticData("Слоят на контура няма горска база данни");
    if (PlaceholderLeso != Leso) {
      PlaceholderLeso = Leso;
      db::Query largest(Leso->Database, "SELECT MAX(OTDEL) FROM PODOTDELI WHERE DL = ' ' AND PODOTDEL = ' '");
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

  // A forest contour whose marker meets another polygon of the layer that has a sub-compartment (its
  // marker there, or its formed outline around the point) is that sub-compartment, which the map
  // holds already (the same file again; its lines, met again, have freed it): the identifier is
  // entered with its row, for the file's PODOTDELI row to rewrite, and the key violation of the
  // forestry table raised, so that the new polygon goes.
  void RefuseHeldSubCompartment(const std::string& ident, TUPoint at, int info) {
    if (!Leso || !CurrentPolygons) return;
    const double eps = CurrentLayer->Get_DistanceEps();
    const PlanePnt_st point{at.x, at.y};
    for (const int other :
         PolygonsOfWindow(CurrentPolygons, {at.x - eps, at.y - eps, at.x + eps, at.y + eps}, 0, nullptr)) {
      if (other == info || !CurrentPolygons->FindRecord(other)) continue;
      if (CurrentPolygons->Get_IsFormed()) {
        const std::vector<PlanePnt_st> outline = PolygonOutline(*CurrentPolygons);
        if (PlnPolygon_cl::NXMU_PntInPolygon(static_cast<std::int32_t>(outline.size()), outline.data(), point, eps) ==
            0)
          continue;
      }
      std::int32_t id = 0;
      if (!Leso->Podotdeli().FindPodotdelByGrId(other, id)) continue;
      PodotdelByIdent.Add(ident, {id, other, 0});
      throw ESDPodotdelKeyViolation();
    }
  }

  // The property row of a cadastral contour, entered in the lookup. A number the map holds already
  // (the same file again) is entered with the row and polygon the map has, for the file's tables to
  // rewrite, and the key violation goes on: the new polygon goes and the user is told once.
  template <class Lookup, class Key>
  void AddContourImot(CSDCadaster& cadastre, const TSDImotCommonData& record, int info, Lookup& lookup,
                      const Key& key) {
    const std::int32_t heldUpTo = HeldImotsUpTo(cadastre);
    try {
      lookup.Add(key, {cadastre.Imoti().AddImot(record, info), info, 0});
    } catch (const ESDImotKeyViolation&) {
      std::int32_t id = 0, held = 0;
      if (!NewMapMode && lookup.Find(key) == Lookup::EmptyItem() && cadastre.Imoti().FindImotByNumber(record, id) &&
          id > 0 && id <= heldUpTo) {
        TSDImotBaseData number;
        cadastre.Imoti().GetImotBase(id, number, &held);
        if (held != 0) lookup.Add(key, {id, held, 0});
      }
      // The row the file's tables rewrite, whichever way the lookup came to name it.
      if (const TImotLookupData* met = Found(lookup, key); met && met->ID > 0) MetImots[&cadastre].insert(met->ID);
      throw;
    }
  }

  // The largest ID of the property rows a database held before the run's first contour in it: a
  // row above it is the run's own.
  std::int32_t HeldImotsUpTo(CSDCadaster& cadastre) {
    const auto [at, first] = ImotsBeforeRun.try_emplace(&cadastre, 0);
    if (first) at->second = LargestImotId(cadastre);
    return at->second;
  }
  static std::int32_t LargestImotId(CSDCadaster& cadastre) {
    db::Query largest(cadastre.Database, "SELECT MAX(ID) FROM IMOTI");
    largest.open();
    return largest.first() && !largest.field(0).isNull() ? static_cast<std::int32_t>(largest.field(0).asInt()) : 0;
  }
  std::map<const CSDCadaster*, std::int32_t> ImotsBeforeRun;

  // The row of a regulation contour, entered in the lookup. The map holds the contour already (the
  // same file again): its row is the one the file's REGCONTURI row rewrites, and the key violation
  // goes on, so that the new polygon goes.
  template <class Lookup, class Key>
  void AddContourOfPlan(TSDRegConturiData contour, int info, Lookup& lookup, const Key& key) {
    try {
      lookup.Add(key, {AddRegulationContour(contour, info), info, 0});
    } catch (const ESDRegconturiKeyViolation&) {
      contour.eknm = Ekatte;
      if (const std::unique_ptr<db::Query> rows = Regulacia->Conturi().QueryConturiByNumber(contour);
          rows && rows->first() && lookup.Find(key) == Lookup::EmptyItem())
        lookup.Add(key, {static_cast<std::int32_t>(rows->fieldByName("ID").asInt()),
                         static_cast<int>(rows->fieldByName("gr_id").asInt()), 0});
      throw;
    }
  }

  std::int32_t AddRegulationContour(TSDRegConturiData record, int info) {
    if (!Regulacia) throw ESemanticData("Слоят на контура няма регулационна база данни");
    record.eknm = Ekatte;
    return Regulacia->Conturi().AddContur(record, info);
  }

  void NumberSemantic(int type, std::int64_t number, const std::string& layerName, int info, CSDCadaster* cadastre,
                      NumberLookup& lookup) {
    using import_rules::LayerBlock;
    switch (import_rules::BlockOf(layerName)) {
      case LayerBlock::Cadaster: {
        std::int32_t district = 0, property = 0, building = 0;
        if (!ImotNumber::SplitImotNumber(number, district, property, building))
          throw ESemanticData("Невалиден номер на имот: " + std::to_string(number));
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
      default: lookup.Add(number, {0, info, 0});
    }
  }

  void IdentSemantic(int type, const std::string& ident, const std::string& layerName, int info) {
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

  // A floor-scheme polygon is the self-contained object its identifier numbers.
  void LinkApartment(const std::string& ident, const TSDImotCommonData& record, int info) {
    constexpr const char* kNoApartment = "Не е намерен апартамент за този контур";
    std::int32_t id = ImotByIdent.Find(import_rules::TrimmedIdent(ident))->ID;
    if (id < 1) {
      try {
        id = Required(TargetCadaster).Imoti().AddImot(record, info);
      } catch (const ESemanticData&) {
        if (NewMapMode || !TargetCadaster->Imoti().FindImotByNumber(record, id)) id = 0;
      }
      if (id > 0) ImotByIdent.Add(ident, {id, info, 0});
    }
    if (id < 1 || !FloorsObject) throw ESemanticData(kNoApartment);
    FloorsObject->SetApartment(info, id);
  }

  // A side layer at the end of the import: its redaction applied, then (history and project) its
  // contours formed and labelled.
  void FinishSideLayer(TLayer*& layer, bool finish) {
    if (!layer) return;
    if (layer->Get_InRedaction()) layer->ApplyRedaction();
    if (finish) FinishLayer(*layer);
    if (stopped_) return;
    layer->ClosePrimTables();
    layer->DirectWrite = 0;
    layer = nullptr;
  }

  void Progress(const char* message) {
    if (this->progress_) this->progress_->SetMessage(message);
  }

  void FinishLayer(TLayer& layer) {
    layer.DirectWrite = 1;
    CSDBase* semantic = SemanticOf(layer.LID);
    try {
      if (FormContours) FormLayerContours(layer);
      if (!stopped_) LabelLayer(layer, semantic);
    } catch (const std::exception& e) {
      GraphError(layer.LID, "Грешка при завършване на слой " + std::to_string(layer.LID) + ": " + FailureText(e),
                 kErrorSeverity);
    }
    // A stop takes the whole import back; the layer is let go with the others.
    if (stopped_) return;
    if (layer.Get_InRedaction()) layer.ApplyRedaction();
    layer.DirectWrite = 0;
    layer.ClosePrimTables();
    if (semantic) semantic->NoOwnerLabels = false;
    GivePulsesBack(layer);
  }

  void FormLayerContours(TLayer& layer) {
    Progress(kFormingRedaction);
    layer.BeginRedaction(kSideQuad, kFormingRedaction);
    CPolygonFormer former(this->progress_, nullptr);
    bool wrongDatabaseReported = false;
    former.SetPolygonFormed([&](TPrimitivePG* polygon) {
      try {
        OnPolygonFormed(polygon);
      } catch (const polygon_area_hook::EWrongDatabase& e) {
        if (!wrongDatabaseReported) GraphError(layer.LID, e.Message(), kErrorSeverity);
        wrongDatabaseReported = true;
      }
    });
    std::map<int, std::string>& reasons = UnformedReasons[layer.LID];
    former.SetPolygonRefused([&](int polygon, const std::string& reason) { reasons[polygon] = reason; });
    const TUWindow window = TLayer::QuadToWind(kSideQuad);
    if (former.FormPolygons(layer.Get_PG(), window) == CPolygonFormer::kStopped) {
      stopped_ = true;
      return;
    }
    Progress(kNestingMessage);
    former.SetSurroundingPolygons(layer.Get_PG(), window);
    ReportUnformed(layer);
  }

  void ReportUnformed(TLayer& layer) {
    TPrimitivePG* polygons = layer.Get_PG();
    for (const int info : PolygonLabelLists[layer.LID]) {
      if (!polygons->FindRecord(info) || polygons->Get_IsFormed()) continue;
      const TUPoint at = polygons->Get_Pos();
      char text[128];
      std::snprintf(text, sizeof text, "Контурът с маркер в точка (%.3f, %.3f) не е формиран", at.x, at.y);
      const auto& reasons = UnformedReasons[layer.LID];
      const auto why = reasons.find(info);
      GraphError(layer.LID, why == reasons.end() ? std::string(text) : std::string(text) + ": " + why->second,
                 kWarningSeverity);
    }
  }

  void LabelLayer(TLayer& layer, CSDBase* semantic) {
    if (this->progress_) this->progress_->SetProgress(0);
    Progress(kLabelsRedaction);
    if (!layer.Get_InRedaction()) layer.BeginRedaction(kSideQuad, kLabelsRedaction);
    if (semantic) semantic->NoOwnerLabels = true;
    LabelOwners(layer, PolygonLabelLists[layer.LID], layer.Get_PG());
    if (!stopped_) LabelOwners(layer, PointLabelLists[layer.LID], layer.Get_Prim(prim_kind::GeoPoint));
    Map->ClearCache(&layer);
  }

  void LabelOwners(TLayer& layer, const std::vector<int>& infos, TPrimitive* owners) {
    if (this->progress_) this->progress_->SetInterval(0, static_cast<int>(infos.size()));
    for (const int info : infos) {
      if (owners->FindRecord(info)) LabelOwner(layer, owners, info);
      if (!this->progress_) continue;
      this->progress_->IncProgress(1);
      if (StopRequested()) return;
    }
  }

  // One object's labels; its failure is reported and the labelling goes on with the next object,
  // but for a failure of the database itself, which ends the layer's labelling.
  void LabelOwner(TLayer& layer, TPrimitive* owner, int info) {
    try {
      Generated(GenerateLBs(owner), layer.LID);
    } catch (const db::DbError&) {
      throw;
    } catch (const std::exception& e) {
      GraphError(layer.LID, "Грешка при надписване на обект " + std::to_string(info) + ": " + FailureText(e),
                 kErrorSeverity);
    }
  }

  // The text of a failure for the error list, never an empty one: its message, else the text of its
  // number, else the number.
  static std::string FailureText(const std::exception& e) {
    std::string text = e.what();
    if (!text.empty()) return text;
    const auto* numbered = dynamic_cast<const Exception*>(&e);
    const int code = numbered ? numbered->HelpContext() : 0;
    if (code != 0 && Nxerrors::LoadResStr(code, text)) return text;
    return code != 0 ? "грешка с номер " + std::to_string(code) : std::string("непозната грешка");
  }

  void CancelImport() noexcept {
    Run.Rollback();
    ForgetCurrentLayer();
    HistoryLayer = ProjectLayer = AuxiliaryLayer = nullptr;
    try {
      for (const auto& [lid, receiver] : SavedPulseHandles)
        if (TLayer* layer = Map->GetLayer(lid)) layer->SetPulseHandle(receiver);
      Map->ClearCache();
      Map->UpdateExtent(false);
    } catch (...) {
      // The rows are back; the views are rebuilt when the map is opened again.
    }
  }

private:
  bool stopped_ = false;
};

// The semantic import between the engine and the mappings of the formats with cadastral registers:
// the code maps of the common tables over the cadastral databases the import writes.
template <class TReader>
class CSemCommonImport : public CCommonImport<TReader> {
  using Engine = CCommonImport<TReader>;

public:
  CSemCommonImport(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                   CMapDocument* document, int cadLayerId, TImportFilters* importFilter, bool intersectLines,
                   bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary)
      : Engine(fileName, progress, errors, document, cadLayerId, importFilter, intersectLines, rotateEntranceArrows,
               newMapMode, duplicateLinesToAuxiliary),
        Nomenclature(this->TargetCadaster,
                     [this](const std::string& text, int severity) { this->SemError(text, severity); }) {}

  TLayer* OpenHistoryLayer() override {
    TLayer* layer = Engine::OpenHistoryLayer();
    if (layer) Nomenclature.Attach(CSemNomenclature::kHistory, this->HistoryCadaster);
    return layer;
  }
  // Hides the engine's plain opener, which its own lines use.
  virtual TLayer* OpenProjectLayer() {
    TLayer* layer = Engine::OpenProjectLayer();
    if (layer) Nomenclature.Attach(CSemNomenclature::kProject, this->ProjectCadaster);
    return layer;
  }

  void ImportUlica(int code, const std::string& type, const std::string& name, int ekatte, const std::string& grao) {
    Nomenclature.ImportUlica(code, type, name, ekatte, grao, this->Ekatte);
  }
  // An ekatte of 0 is the file's.
  std::int32_t GetUlicaId(int code, int ekatte) {
    return Nomenclature.GetUlicaId(code, ekatte != 0 ? ekatte : this->Ekatte);
  }
  std::int32_t GetMestnostId(int code) { return Nomenclature.GetMestnostId(code, this->Ekatte); }
  std::int32_t GetIzdatelId(int code) { return Nomenclature.GetIzdatelId(code, this->Ekatte); }
  std::int32_t GetPersonId(const std::string& egn) { return Nomenclature.GetPersonId(egn); }

protected:
  static constexpr const char* kNoOwnerNumberOrName = "Празно име или номер на собственик.";

  // True for a row with the owner's number and name; false, reported with `emptyText`, otherwise.
  bool OwnerNamed(const table_records::OwnerColumns& row, const char* emptyText = kNoOwnerNumberOrName) {
    if (!row.person.empty() && !row.name.empty()) return true;
    this->SemError(emptyText);
    return false;
  }

  // Rewrites the target's owner of the row (a placeholder first when the number is new) with the
  // record, which takes the street of the row's address and the row's representative. The owner's
  // ID, also when the rewrite failed; 0 when it was not found. A failure is reported.
  std::int32_t WriteOwner(const table_records::OwnerColumns& row, TSDPersonData record) {
    std::int32_t id = 0;
    try {
      if (row.address) record.ulic = GetUlicaId(row.address->street, row.address->Settlement());
      if (const std::string representative = table_records::Representative(row); !representative.empty())
        record.sperson = GetPersonId(representative);
      id = GetPersonId(table_records::OwnerKey(row));
      KeepUnsaidOfOwner(id, record);
      this->TargetCadaster->Persons().EditPerson(id, record);
    } catch (const ESemanticData& e) {
      this->SemError(e.Message());
    }
    return id;
  }

  // What the owner of that ID keeps of its own when a row of the file rewrites it: the columns the
  // format does not carry. Nothing by default.
  virtual void KeepUnsaidOfOwner(std::int32_t id, TSDPersonData& record) {}
  // The owner's row as the target holds it.
  TSDPersonData HeldOwner(std::int32_t id) {
    TSDPersonData held;
    this->TargetCadaster->Persons().GetPerson(id, held);
    return held;
  }

  CSemNomenclature Nomenclature;
  CHashStorage<int, std::string> PublishersByName{Engine::kSmallLookup};
};

extern template class CCommonImport<formatbank::TZEMReader>;
extern template class CCommonImport<formatbank::TCAD2Reader>;
extern template class CSemCommonImport<formatbank::TZEMReader>;
extern template class CSemCommonImport<formatbank::TCAD2Reader>;
