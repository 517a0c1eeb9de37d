// CImportState: what one run of the import engine holds, shared by the engine's parts and the
// format mappings: the document and its layers being written, the lookups of the contours made,
// the options of the run, its constants, and the reports that go to the import's error list.
// The engine's parts derive from it in turn (layers, primitives, register rows, the end); the
// engine template over a reader (common_import.h) derives from the last of them.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/base/containers/hash_storage.h"
#include "app/core/base/containers/obj_array.h"
#include "app/core/import/held_rows.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/import_run.h"
#include "app/core/import/run_coincidence.h"
#include "layerstore/prim_kind.h"
#include "utils/coordinates.h"

class CMapDocument;
class CSDBase;
class CSDCadaster;
class CSDFloorsObject;
class CSDLeso;
class CSDRegulacia;
class TLayer;
class TMap;
class TPrimitiveCH;
class TPrimitiveGS;
class TPrimitivePG;
class TPrimitiveSB;
class TPrimitiveTX;
class TProgressMngrBase;
class TPulseReceiver;
namespace formatbank {
class TErrorMngrBase2;
}

// One entry of the engine's contour lookups: the register row made for a contour, its polygon and
// a value of the format mapping's own.
struct TImotLookupData {
  std::int32_t ID = 0;
  std::int32_t Info = 0;
  std::int32_t Extra = 0;
};

class CImportState {
public:
  using NumberLookup = CHashStorage<TImotLookupData, std::int64_t>;
  // Cadastral numbers, up to one per contour of the file.
  using IdentLookup = CHashStorage<TImotLookupData, std::string, _SpreadTextHash>;
  // A contour or line number (its low 32 bits) -> kind bits.
  using KindTable = CHashStorage<std::uint16_t, std::int32_t>;
  static constexpr std::uint16_t kActualKind = 1, kHistoryKind = 2, kProjectKind = 4;

  CImportState(const CImportState&) = delete;
  CImportState& operator=(const CImportState&) = delete;

  // Off: the contours are left unformed and unlabelled at the end.
  void SetFormContours(bool form) { FormContours = form; }
  // Off: the run keeps nothing in memory, every search and write goes to the tables as in an edit
  // (for a comparison of the two); before Execute.
  void SetRunCache(bool on) { Run.UseCache(on); }
  // The kinds of the CADASTER contours by number, from a pre-pass over the file; null: every
  // contour is current. Kept, not owned.
  void SetContourKinds(KindTable* kinds) { ContourKinds = kinds; }

protected:
  CImportState(TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors, CMapDocument* document, int cadLayerId,
               TImportFilters* importFilter, bool intersectLines, bool rotateEntranceArrows, bool newMapMode,
               bool duplicateLinesToAuxiliary);
  virtual ~CImportState();

  // Where the reader is in its file, at which every report is made.
  virtual int ReaderLine() const = 0;
  virtual int ReaderColumn() const = 0;
  // The file's table whose rows are being read; empty outside the tables.
  virtual std::string ReaderTable() const = 0;

  // Reports at the reader's current line and column. A report that follows a broken write ends
  // the run with that write's failure instead, which the user then reads once.
  void GraphError(int layer, const std::string& text, int severity);
  // A problem of the semantic data, under the file's table being read.
  void SemError(const std::string& text, int severity = kErrorSeverity);
  void TableError(const std::string& table, const std::string& text, int severity);
  // True for 0; otherwise the engine's refusal is reported against the layer.
  bool Generated(int result, int lid);
  // The text of a failure for the error list, never an empty one: its message, else the text of its
  // number, else the number.
  static std::string FailureText(const std::exception& e);

  void Progress(const char* message);
  // Whether the user asked the run to stop; once asked, always.
  bool StopRequested();
  bool RunStopped() const { return stopped_; }
  void StopRun() { stopped_ = true; }

  CSDBase* SemanticOf(int lid) const;
  CSDCadaster* CadastreOf(int lid) const;

  template <class Lookup, class Key>
  static const TImotLookupData* Found(Lookup& lookup, const Key& key) {
    const TImotLookupData* entry = lookup.Find(key);
    return entry == Lookup::EmptyItem() ? nullptr : entry;
  }
  static const std::vector<int>& Listed(const std::map<int, std::vector<int>>& lists, int lid);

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
  static constexpr unsigned kHeldLines = 1, kHeldSignsAndTexts = 2, kHeldPoints = 4;

  // --- the state of a run, the mappings' to share ---------------------------------------------------
  // The reader's progress, the same the reader reports to.
  TProgressMngrBase* const ProgressOfRun;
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
  // The coincidence index of the current points, let go whenever they are taken or dropped.
  CRunCoincidence PointCoincidence;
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

  CImportRun Run;

private:
  bool stopped_ = false;
};
