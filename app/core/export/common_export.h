// CCommonExport: the export engine, written once over an exchange writer from which it derives.
// For a block name it finds the map layers of the block and writes one LAYER block with every
// geodetic point, chain, symbol, polygon and text of them in the export window (or of a map
// view's selection), then the CONTROL block with the counts and each polygon's area, nested and
// surrounding polygons; in window mode it lists the polygons and points it wrote, so that the
// register tables can keep to them.
//
// The walk over layers and kinds, the layer choice, the filters, the stop and the lists are the
// same for every format; the records are the writer's: an instance defines the record steps
// (ExportPoint ... ExportContourControl) for its writer and instantiates the class explicitly
// (cad4_records.cpp for the CAD4 writer).
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/export/export_flags.h"
#include "app/core/export/export_rules.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/fbank_typedefs.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/selected_prims.h"
#include "utils/exception.h"
#include "utils/mik.h"
#include "utils/pulse.h"
#include "utils/trimmed.h"

// A run the user stopped: it ends the export as a failure does, leaving no file.
class EExportStopped : public EUserBreak {
public:
  EExportStopped() { SetMessage("Експортът е прекъснат"); }
};

namespace formatbank {
class TCAD1Writer;
class TCAD2Writer;
class TCAD3Writer;
class TCAD4Writer;
class TZemWriter;
}  // namespace formatbank

// A block name and the id of the layer it takes.
struct ExportBlockLayer {
  const char* Name;
  int LID;
};

// What an instance differs in beyond its records. "CADASTER" takes the chosen cadastre layer in
// every instance; the other blocks take the layer listed for their name.
struct ExportTraitsBase {
  // The extent is united on whole numbers (all but CAD4).
  static constexpr bool kIntegralExtent = true;
  // "CADASTER" takes the layers of the per-layer settings when the user gave them (CAD4).
  static constexpr bool kLayerSettings = false;
  // A block name not listed takes every layer (CAD4), else none.
  static constexpr bool kOtherBlocksTakeEveryLayer = false;
  // The regulation database is read besides the cadastral one.
  static constexpr bool kRegulation = false;
  // The databases are taken afresh for every layer, so that a layer without one reads none.
  static constexpr bool kSemanticPerLayer = false;
  // Without the history filter the rows of every date are written with their dates (CAD4); the
  // formats without dates write the state of the export's day instead.
  static constexpr bool kAllDates = false;
};
template <class W>
struct ExportTraits;
template <>
struct ExportTraits<formatbank::TCAD4Writer> : ExportTraitsBase {
  static constexpr bool kIntegralExtent = false;
  static constexpr bool kLayerSettings = true;
  static constexpr bool kOtherBlocksTakeEveryLayer = true;
  static constexpr bool kRegulation = true;
  static constexpr bool kAllDates = true;
  static constexpr ExportBlockLayer kBlocks[] = {{"SHEMI", 3}, {"REGPLAN", 4}, {"LESO", 7}};
};
template <>
struct ExportTraits<formatbank::TZemWriter> : ExportTraitsBase {
  static constexpr ExportBlockLayer kBlocks[] = {{"LESO", 7}};
  // The digits of a property number: those of the IDENT column.
  static constexpr int kNumberDigits = 8;
};
template <>
struct ExportTraits<formatbank::TCAD3Writer> : ExportTraitsBase {
  static constexpr ExportBlockLayer kBlocks[] = {{"SHEMI", 3}};
};
template <>
struct ExportTraits<formatbank::TCAD2Writer> : ExportTraitsBase {
  static constexpr bool kRegulation = true;
  static constexpr bool kSemanticPerLayer = true;
  static constexpr ExportBlockLayer kBlocks[] = {{"REGPLAN", 4}, {"POCHKATEG", 6}};
  static constexpr int kNumberDigits = 9;
  // Those of a regulation contour's number (the PIDENT column).
  static constexpr int kRegNumberDigits = 11;
};
template <>
struct ExportTraits<formatbank::TCAD1Writer> : ExportTraitsBase {
  static constexpr ExportBlockLayer kBlocks[] = {{"LESO", 7}};
  static constexpr int kNumberDigits = 9;
};

class TPrimitivePG;

template <class W>
class CCommonExport : public W {
  using Traits = ExportTraits<W>;

public:
  struct TExportedPrim {
    std::int32_t LID = 0;
    std::int32_t Info = 0;
    friend auto operator<=>(const TExportedPrim&, const TExportedPrim&) = default;
  };
  using ExportedList = std::vector<TExportedPrim>;

  static constexpr const char* kLayerMessage = "Извеждане на слой ";
  static constexpr const char* kCadasterBlock = "CADASTER";
  // Kinds in writing order.
  static constexpr int kKinds[] = {prim_kind::GeoPoint, prim_kind::Chain, prim_kind::Symbol, prim_kind::Polygon,
                                   prim_kind::Text};
  static constexpr int kProgressPerKind = 8;
  static constexpr int kWarningSeverity = 1;

  CCommonExport(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                CADExportFlags* flags, CMapDocument* document, int targetLid, bool rotateArrows, bool visFilter,
                ExportClock clock)
      : W(file, progress, errors),
        ExportFlags(flags),
        Document(document),
        TargetLID(targetLid),
        RotateArrows(rotateArrows),
        VisFilter(visFilter),
        Now(std::move(clock)),
        Progress(progress),
        Errors(errors) {
    bool any = false;
    MapExtent = export_rules::kEmptyMapExtent;
    TLayers& layers = *Document->Map.Layers;
    for (int i = 0; i < layers.Count(); ++i) {
      TLayerItem* item = layers.Item(i);
      if (!Shown(*item) || !Written(*item)) continue;
      const TUWindow window = item->Layer()->Get_Window();
      if (TLayer::IsEmptyExtent(window)) continue;
      MapExtent = any ? export_rules::UniteExtent(MapExtent, window, Traits::kIntegralExtent) : window;
      any = true;
    }
    OriginX = export_rules::Origin(MapExtent.XMin);
    OriginY = export_rules::Origin(MapExtent.YMin);
  }

  // One LAYER block and its CONTROL block of the objects in the window.
  void ExportLayerBlock(const TUWindow& window, const std::string& blockName) { RunBlock(blockName, &window, nullptr); }
  // The same of the objects of a map view's selection.
  void ExportSelectedLayerBlock(const CSelectedPrims& selection, const std::string& blockName) {
    RunBlock(blockName, nullptr, &selection);
  }

  // Whether the pair is in a sorted list.
  static bool Listed(const ExportedList& list, std::int32_t lid, std::int32_t info) {
    return std::binary_search(list.begin(), list.end(), TExportedPrim{lid, info});
  }

  CADExportFlags* ExportFlags;
  CMapDocument* Document;
  std::int32_t OriginX = 0, OriginY = 0;
  TUWindow MapExtent{};
  int TargetLID;
  bool WindowMode = false;
  bool RotateArrows;
  bool VisFilter;
  ExportedList ExportedCadContours, ExportedRegContours, ExportedForestContours, ExportedPoints;
  CSDCadaster* CadastreSD = nullptr;
  CSDRegulacia* RegulationSD = nullptr;
  const LayerExportFlags* CurLayerFlags = nullptr;
  std::int32_t LineOffset = 0, SignOffset = 0, TextOffset = 0;
  ExportClock Now;

protected:
  // The largest numbers of chains, symbols and texts written so far.
  struct RunningMaxima {
    std::int32_t Lines = 0, Signs = 0, Texts = 0;
  };

  // The record steps of the instance: each writes the record of the primitive its kind table
  // stands on and answers whether it wrote one.
  bool ExportPoint(TPrimitive& prim, RunningMaxima& maxima);
  bool ExportLine(TPrimitive& prim, RunningMaxima& maxima);
  bool ExportSign(TPrimitive& prim, RunningMaxima& maxima);
  bool ExportContour(TPrimitive& prim, RunningMaxima& maxima);
  bool ExportText(TPrimitive& prim, RunningMaxima& maxima);
  void ExportContourControl(TPrimitive& prim);

  // The records of the formats without dates and running numbers, numbered by Info
  // (plain_records.h).
  bool PlainPoint(TPrimitive& prim);
  bool PlainLine(TPrimitive& prim);
  bool PlainSign(TPrimitive& prim);
  template <class Last>
  bool PlainText(TPrimitive& prim, const Last& last);
  // The CONTROL records of a polygon under the numbers numberOf(info) gives (none: no record):
  // only the nested polygons that have one are listed, the surrounding one when it has one.
  template <class NumberOf>
  void NumberedControl(TPrimitivePG& pg, NumberOf numberOf);
  // The packed number of the polygon's property, none without one; a number that does not fit
  // `digits` is refused, naming the property.
  std::optional<std::int64_t> PropertyNumberOf(int info, int digits);
  // The ZEM and CAD1 polygon record and CONTROL records (zem_records.cpp).
  bool PackedContour(TPrimitive& prim);
  void PackedControl(TPrimitive& prim);
  // The register record of a geodetic point: the cadastral one, else the regulation one.
  bool FindPointRecord(int info, TSDGeosetData& record);
  // The number parts of the polygon's property record; false without one.
  bool FindProperty(int info, TSDImotBaseData& number);
  // The CONTUR_AREA record of a polygon under its number: the area its outline gives; without an
  // outline only the property register may know it, else the file gets the missing value and the
  // user is told, rather than an area of 0.
  template <class Number>
  void PutContourArea(TPrimitivePG& pg, const Number& number);
  // The cadastral identifier of a polygon from its property record, "" without one.
  std::string CadastralIdOf(int info) {
    TSDImotBaseData n;
    return FindProperty(info, n) ? export_rules::MakeContourId(n.identm, n.identi, n.identn, 0) : std::string();
  }

  // Raises EExportStopped once the user asked to stop.
  void CheckStop() {
    if (Progress && Progress->IsStopped()) throw EExportStopped();
  }
  void Step(int amount, const std::string& message) {
    if (!Progress) return;
    Progress->IncProgress(amount);
    if (!message.empty()) Progress->SetMessage(message);
    Progress->Pulse();
  }
  // A problem of a layer's objects: the graphic page, under the layer.
  void Warn(int lid, const std::string& text) {
    if (Errors) Errors->AddGraphError(0, 0, lid, text, kWarningSeverity);
  }
  // A problem of a register table: the semantic page, under the table the text names or the one
  // being written; where the tables take the rows of more than one layer, the layer is named
  // beside the table.
  void WarnTable(int lid, const std::string& text) {
    if (!Errors) return;
    std::string table = export_rules::WarnedTable(text, WrittenTable);
    if (TablesOfLayers) table += ", слой " + std::to_string(lid);
    Errors->AddTableError(0, table, text, kWarningSeverity);
  }
  // A text of the map in MIK for a place of the file that is no table's column; a text that MIK
  // cannot hold as it stands is said, with `what` naming where it stands.
  std::string MikText(const std::string& text, int lid, const std::string& what) {
    mik::ChangedTexts changed;
    std::string written = WinToMik(text);
    if (changed.Take(written))
      Warn(lid, what + ": текстът \"" + text +
                    "\" съдържа знаци, които кодовата таблица MIK няма, и е изведен с най-близките им");
    return written;
  }
  // A header item's text, trimmed, in MIK.
  std::string HeaderText(const std::string& text, const char* item) {
    return MikText(std::string(trimmed(text)), TargetLID, std::string("Заглавие, ") + item);
  }
  // The values of the rows written that did not fit their fields, one warning per column.
  void ReportFieldLosses() {
    if (!Errors) return;
    for (const auto& said : this->FieldLosses().Warnings())
      Errors->AddTableError(said.row, said.table, said.text, kWarningSeverity);
  }
  // Records the primitive in the list while the export is limited.
  void Record(ExportedList& list, TPrimitive& prim) {
    if (WindowMode) list.push_back({CurrentLID, prim.Get_Info()});
  }
  bool InForestLayer() const { return CurrentLID == 7; }

  TProgressMngrBase* Progress;
  formatbank::TErrorMngrBase2* Errors;
  int CurrentLID = 0;           // the layer being written
  std::string WrittenTable;     // the file's table being written
  bool TablesOfLayers = false;  // the tables take the rows of more than one layer

  // With the view filters off nothing hidden is left out; with them on, hidden layers are.
  bool Shown(const TLayerItem& item) const { return item.Layer() && (!VisFilter || item.Visible); }
  // The extent of the visible layers the file holds, as the map measures its own (their windows
  // united on whole numbers, 2% wider on each side); the map's own when none has objects.
  TUWindow HeaderExtent() const {
    bool any = false;
    TUWindow e{};
    TLayers& layers = *Document->Map.Layers;
    for (int i = 0; i < layers.Count(); ++i) {
      const TLayerItem& item = *layers.Item(i);
      if (!item.Layer() || !item.Visible || !Written(item)) continue;
      const TUWindow w = item.Layer()->Get_Window();
      if (TLayer::IsEmptyExtent(w)) continue;
      e = any ? export_rules::UniteExtent(e, w, true) : w;
      any = true;
    }
    if (!any) return Document->Map.Get_Extent();
    const double dx = (e.XMax - e.XMin) * 0.04 * 0.5, dy = (e.YMax - e.YMin) * 0.04 * 0.5;
    return {e.XMin - dx, e.YMin - dy, e.XMax + dx, e.YMax + dy};
  }
  // Whether a block of the format can take the layer: the header's origin and window are those of
  // what the file holds, not of layers it leaves out.
  bool Written(const TLayerItem& item) const {
    if (Traits::kOtherBlocksTakeEveryLayer || item.LID == TargetLID) return true;
    return std::any_of(std::begin(Traits::kBlocks), std::end(Traits::kBlocks),
                       [&](const ExportBlockLayer& block) { return block.LID == item.LID; });
  }

private:
  // Whether the layer takes part in the block, with CurLayerFlags set for it.
  bool ChooseLayer(const TLayerItem& item, const std::string& blockName) {
    CurLayerFlags = nullptr;
    if (!Shown(item)) return false;
    const int lid = item.LID;
    if (blockName == kCadasterBlock) {
      if (Traits::kLayerSettings && ExportFlags->LayerFlags) {
        const auto at = std::find(kExportCadastreLids.begin(), kExportCadastreLids.end(), lid);
        if (at == kExportCadastreLids.end()) return false;
        CurLayerFlags = &(*ExportFlags->LayerFlags)[static_cast<std::size_t>(at - kExportCadastreLids.begin())];
      } else {
        if (lid != TargetLID) return false;
        CurLayerFlags = &kTargetFlags;
      }
      return CurLayerFlags->Export != 0;
    }
    for (const ExportBlockLayer& block : Traits::kBlocks)
      if (blockName == block.Name) return lid == block.LID;
    return Traits::kOtherBlocksTakeEveryLayer;
  }

  // The semantic databases of the layer; without a fresh start per layer the pointer of the
  // other kind keeps its value.
  void TakeSemantic(int lid) {
    CurrentLID = lid;
    if (Traits::kSemanticPerLayer) {
      CadastreSD = nullptr;
      RegulationSD = nullptr;
    }
    if (auto* cadastre = Document->template RegisterOf<CSDCadaster>(lid))
      CadastreSD = cadastre;
    else if (auto* regulation = Document->template RegisterOf<CSDRegulacia>(lid); regulation && Traits::kRegulation)
      RegulationSD = regulation;
  }

  // The layer's viewing date given back, with its kind tables closed, when the layer is done,
  // failures too.
  struct ViewingDate {
    TLayer* Layer = nullptr;
    TDateTime Date = 0;
    ViewingDate() = default;
    ViewingDate(const ViewingDate&) = delete;
    ViewingDate& operator=(const ViewingDate&) = delete;
    ~ViewingDate() {
      if (!Layer) return;
      Layer->Set_ActiveDate(Date);
      Layer->ClosePrimTables();
    }
  };

  // Without the history filter: every kind table shows the rows of every date (texts without
  // labels) or, in the formats without dates, those of the export's day; the search takes the
  // whole plane unless the export is limited.
  void ChooseDates(TLayer& layer, TUWindow& window, ViewingDate& restore) {
    if (ExportFlags->HistoryFilter) return;
    if constexpr (Traits::kAllDates) {
      export_rules::ShowAllDates(layer);
    } else {
      restore.Layer = &layer;
      restore.Date = layer.Get_ActiveDate();
      layer.Set_ActiveDate(Now());
      export_rules::ResetKindFilters(layer);
    }
    if (!WindowMode) window = kWholePlane;
  }

  // The kind passes the view filters: visible and selectable in the view.
  TPrimitiveItem* KindItem(TLayerItem& item, int kind, bool& passes) const {
    TPrimitiveItem* view = item.GetPrimitiveByType(kind);
    passes = !VisFilter || (view && view->Visible && view->Selectable);
    return view;
  }

  // Calls write for each primitive of the kind in the window, or of the selection.
  template <class Write>
  int Walk(TLayerItem& item, int kind, const TUWindow* window, const CSelectedPrims* selection, Write write) {
    bool passes = false;
    TPrimitiveItem* view = KindItem(item, kind, passes);
    if (!passes) return 0;
    int written = 0;
    if (selection) {
      for (const THilightPrimInfo& entry : SelectedOf(*selection, item.LID, kind)) {
        CheckStop();
        if (TPrimitive* prim = FindPrimitiveByInfo(entry, Document->Map); prim && write(*prim)) ++written;
      }
      return written;
    }
    TPrimitive* prim = item.Layer()->Get_Prim(kind);
    if (!prim) return 0;
    const TBits* hidden = VisFilter && view ? view->UOMask.get() : nullptr;
    TFind find;
    if (kind == prim_kind::GeoPoint || kind == prim_kind::Polygon) {
      for (bool row = find.FindFirst(prim, *window, 0, hidden); row; row = find.FindNext())
        if (write(*prim)) ++written;
      return written;
    }
    // Lines, signs and texts carry their Info as number, and an import numbers them in the order of
    // the file: written by number, they come back under the numbers they had.
    std::vector<std::pair<int, db::Bookmark>> rows;
    for (bool row = find.FindFirst(prim, *window, 0, hidden); row; row = find.FindNext())
      rows.emplace_back(prim->Get_Info(), prim->GetBookmark());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [info, mark] : rows)
      if (prim->GotoBookmark(mark, false) && write(*prim)) ++written;
    return written;
  }

  // The selection's entries of the layer and kind, by Info, so that a file does not depend on the
  // order of the set.
  static std::vector<THilightPrimInfo> SelectedOf(const CSelectedPrims& selection, int lid, int kind) {
    std::vector<THilightPrimInfo> entries;
    for (const THilightPrimInfo& entry : selection)
      if (entry.IsSet && entry.LayerId == lid && entry.Kind == kind) entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const THilightPrimInfo& a, const THilightPrimInfo& b) { return a.Info < b.Info; });
    return entries;
  }

  void RunBlock(const std::string& blockName, const TUWindow* given, const CSelectedPrims* selection) {
    CadastreSD = nullptr;
    RegulationSD = nullptr;
    CurLayerFlags = nullptr;
    this->StartLAYER(blockName);
    int counts[5] = {};
    // The numbers go on from those of the blocks before: a layer with nothing to write, an empty
    // one first in a block above all, must not take them back to 0.
    RunningMaxima maxima{LineOffset, SignOffset, TextOffset};
    TLayers& layers = *Document->Map.Layers;
    const std::string message = kLayerMessage + blockName;
    for (int i = 0; i < layers.Count(); ++i) {
      CheckStop();
      TLayerItem& item = *layers.Item(i);
      if (!ChooseLayer(item, blockName)) continue;
      TakeSemantic(item.LID);
      Step(1, message);
      TUWindow window = given ? *given : TUWindow{};
      ViewingDate restore;
      if (!selection) ChooseDates(*item.Layer(), window, restore);
      const TUWindow* searched = selection ? nullptr : &window;
      for (int k = 0; k < 5; ++k) {
        CheckStop();
        counts[k] += Walk(item, kKinds[k], searched, selection, [&](TPrimitive& prim) {
          switch (kKinds[k]) {
            case prim_kind::GeoPoint: return ExportPoint(prim, maxima);
            case prim_kind::Chain: return ExportLine(prim, maxima);
            case prim_kind::Symbol: return ExportSign(prim, maxima);
            case prim_kind::Polygon: {
              const bool written = ExportContour(prim, maxima);
              // Every selected polygon limits the tables.
              if (written && selection) ExportedCadContours.push_back({CurrentLID, prim.Get_Info()});
              return written;
            }
            default: return ExportText(prim, maxima);
          }
        });
        Step(kProgressPerKind, {});
      }
      item.Layer()->ClosePrimTables();
      LineOffset = maxima.Lines;
      SignOffset = maxima.Signs;
      TextOffset = maxima.Texts;
    }
    this->EndLAYER();
    this->StartControl(blockName);
    this->PutNUMPOINTS(counts[0]);
    this->PutNUMLINES(counts[1]);
    this->PutNUMSYMBOLS(counts[2]);
    this->PutNUMCONTURS(counts[3]);
    this->PutNUMTEXTS(counts[4]);
    for (int i = 0; i < layers.Count(); ++i) {
      CheckStop();
      TLayerItem& item = *layers.Item(i);
      if (!ChooseLayer(item, blockName)) continue;
      // History and project layers get no CONTROL records; a selection is written whole.
      if (!selection && CurLayerFlags && CurLayerFlags->Mode != kNormalOutput) continue;
      TakeSemantic(item.LID);
      Step(1, {});
      TUWindow window = given ? *given : TUWindow{};
      ViewingDate restore;
      if (!selection) ChooseDates(*item.Layer(), window, restore);
      Walk(item, prim_kind::Polygon, selection ? nullptr : &window, selection, [&](TPrimitive& prim) {
        ExportContourControl(prim);
        return true;
      });
      item.Layer()->ClosePrimTables();
    }
    this->EndControl();
    CurLayerFlags = nullptr;
    for (ExportedList* list : {&ExportedCadContours, &ExportedRegContours, &ExportedForestContours, &ExportedPoints}) {
      std::sort(list->begin(), list->end());
      list->erase(std::unique(list->begin(), list->end()), list->end());
    }
  }

  static constexpr TUWindow kWholePlane{-1e9, -1e9, 1e9, 1e9};
  static constexpr LayerExportFlags kTargetFlags{1, kNormalOutput};
};

template <class W>
bool CCommonExport<W>::FindPointRecord(int info, TSDGeosetData& record) {
  std::int32_t id = 0;
  if (CadastreSD && CadastreSD->Geosets().FindGeosetByGrId(info, id))
    return CadastreSD->Geosets().GetGeoset(id, record);
  if (RegulationSD && RegulationSD->Geosets().FindGeosetByGrId(info, id))
    return RegulationSD->Geosets().GetGeoset(id, record);
  return false;
}

template <class W>
template <class Number>
void CCommonExport<W>::PutContourArea(TPrimitivePG& pg, const Number& number) {
  std::string name;
  if constexpr (std::is_same_v<Number, std::string>)
    name = number;
  else
    name = std::to_string(number);
  std::optional<double> area;
  try {
    area = export_rules::OutlineArea(pg);
  } catch (const std::exception& e) {
    Warn(CurrentLID, "Контур " + name + ": очертанието му не може да бъде прочетено: " + e.what());
  }
  if (TSDImotBaseData property; !area && FindProperty(pg.Get_Info(), property) && property.grarea > 0)
    area = property.grarea;
  if (!area) Warn(CurrentLID, "Контур " + name + ": площта му не е известна и е изведена като липсваща");
  this->PutCONTURAREA(number, area.value_or(formatbank::kMissingReal));
}

template <class W>
bool CCommonExport<W>::FindProperty(int info, TSDImotBaseData& number) {
  std::int32_t id = 0;
  if (!CadastreSD || !CadastreSD->Imoti().FindImotByGrId(info, id)) return false;
  CadastreSD->Imoti().GetImotBase(id, number);
  return true;
}
