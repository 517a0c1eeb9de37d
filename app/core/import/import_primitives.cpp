// The primitives of the layer blocks of an import run.
#include "app/core/import/import_primitives.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/core/document/map_document.h"
#include "app/core/import/polygon_area_hook.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/geoset_records.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "shapecore/chain_generate.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/mik.h"
#include "utils/missing_values.h"

// Turns the records of a layer block into primitives of the current layer. Each Place method first
// tests the layer, its kind object and the import filter; user indexes are checked against the
// layer's maxima, coordinates shifted by ReferenceX and ReferenceY, and rows from before the run
// looked up, before the engine is asked to make anything. Lines of a refused class are remembered
// in RefusedLines, which ContourAdmitted reads, so lines have to be placed before the contours
// they close. Points and polygon markers that the engine accepts are listed by layer for the
// labelling at the end.
int CImportPrimitives::LineClassFromUserObject(int userIndex) {
  if (!CurrentLayer) return import_rules::kChainTypeUnsplitZero;
  TUserObjects* classes = CurrentLayer->Get_UO();
  const bool found = classes->FindRecord(prim_kind::Chain, userIndex);
  // The code is read only after a successful find; otherwise an empty string goes along with found
  // as false.
  return import_rules::ChainTypeFromCode(found, found ? classes->Get_Code() : std::string());
}

void CImportPrimitives::ErasePolygon(TPrimitivePG* polygons, int info) { import_rules::ErasePolygon(*polygons, info); }

void CImportPrimitives::OnPolygonFormed(TPrimitivePG* polygon) {
  polygon_area_hook::OnPolygonFormed(*Document, polygon);
}

void CImportPrimitives::PlacePoint(int code, int number, double first, double second, double height, int symbolClass,
                                   int heightClass, const std::string& layerName) {
  if (!CurrentLayer || !CurrentPoints || !Admitted(TImportFilters::kPoints, layerName)) return;
  code = CheckedUserIndex(prim_kind::GeoPoint, code, import_rules::kPointKind);
  // A point held as it is stays with its label; the engine would take it again and label it anew.
  const CHeldRows::PointLook look{height, static_cast<std::uint8_t>(symbolClass),
                                  static_cast<std::uint8_t>(heightClass)};
  const int held = (MeetHeld & kHeldPoints)
                       ? Held.Point(HeldLayer(), code, {first + ReferenceX, second + ReferenceY}, {}, {}, &look)
                       : 0;
  // A held point skips GeneratePoint and so is not listed for a label, yet it goes on to the
  // register below like a new one.
  const int info = held ? held : GeneratePoint(code, first, second, height, symbolClass, heightClass);
  // Zero means the engine refused the point, and a register row without a point must not be
  // written.
  if (!info) return;
  CSDGeosets* points = PointRegister(layerName);
  if (!points) return;
  TSDGeosetData row;
  // A number the register cannot keep comes back empty after its warning; the row is still added.
  row.nomer = RegisterNumber(number);
  try {
    points->AddGeoset(row, info);
  } catch (const ESemanticData& e) {
    // A refused register row is reported only; the point already placed stays in the layer.
    SemError(e.Message());
  }
}

CSDGeosets* CImportPrimitives::PointRegister(const std::string& layerName) const {
  switch (import_rules::BlockOf(layerName)) {
    case import_rules::LayerBlock::Cadaster: return TargetCadaster ? &TargetCadaster->Geosets() : nullptr;
    case import_rules::LayerBlock::Regplan: return Regulacia ? &Regulacia->Geosets() : nullptr;
    case import_rules::LayerBlock::Leso: return Leso ? &Leso->Geosets() : nullptr;
    default: return nullptr;
  }
}

void CImportPrimitives::PlaceLine(int code, int number, int lineClass, const formatbank::LinePoint* points,
                                  int pointCount, const std::string& layerName) {
  if (!CurrentLayer || !CurrentChains || !Admitted(TImportFilters::kLines, layerName)) return;
  TLayer* layer = CurrentLayer;
  // Chosen from the class as the file gives it, before ReducedLineClass below, since the reduced
  // value goes on to serve as the chain type.
  switch (import_rules::LineTargetOf(lineClass)) {
    case import_rules::LineTarget::History: layer = OpenHistoryLayer(); break;
    case import_rules::LineTarget::Project: layer = OpenProjectLayer(); break;
    case import_rules::LineTarget::Current: break;
  }
  if (!layer) return;
  const int reduced = import_rules::ReducedLineClass(lineClass);
  // Tested before the class filter, so that a line of an invalid class is marked in RefusedLines
  // even where the filter would have dropped it without a word.
  if (LineClassRefused(number, reduced)) return;
  if (!ImportFilter->ClassPasses(reduced)) return;
  code = CheckedUserIndex(prim_kind::Chain, code, import_rules::kLineKind);
  if (layerName == import_rules::kShemiName && code == kSchemeFrameLine && reduced == 0) return;
  // Class 0 leaves the type to the code of the line's user object; classes 1 to 4 are used as they
  // are.
  const int chainType = reduced == 0 ? LineClassFromUserObject(code) : reduced;
  // A negative count is raised to 0 first, as its conversion to size_t would ask for an enormous
  // vector.
  std::vector<PlanePnt_st> vertices(static_cast<std::size_t>(std::max(pointCount, 0)));
  for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i] = {points[i].x + ReferenceX, points[i].y + ReferenceY};
  const auto write = [&](TLayer* target, double tolerance) {
    // A held line gives the same result as a duplicate found by the engine, so both take the same
    // way to the auxiliary layer at the end.
    if (HeldLine(*target, vertices)) return engine_error::kDuplicateLine;
    return CH_Generate(target->Get_CH(), static_cast<std::int16_t>(code), static_cast<std::uint8_t>(chainType),
                       vertices.data(), nullptr, pointCount, IntersectLines, true, tolerance, nullptr, nullptr);
  };
  const double tolerance = layer->Get_DistanceEps();
  TLayer* written = nullptr;
  int result = 0;
  const bool kinded = LineKinds && layerName == import_rules::kCadasterName;
  const std::uint16_t* kinds = kinded ? LineKinds->Find(number) : nullptr;
  // Without a kind table, or outside the cadastral block, the layer chosen from the line class
  // stands.
  if (!kinds) {
    written = layer;
    result = write(layer, tolerance);
  } else if (kinds == KindTable::EmptyItem()) {
    written = CurrentLayer;
    result = write(CurrentLayer, tolerance);
  } else {
    // The kinds are separate bits tested one after another, so a line marked both actual and
    // project is written to both layers.
    if (*kinds & kActualKind) written = CurrentLayer, result = write(CurrentLayer, tolerance);
    if (*kinds & kHistoryKind) {
      if (TLayer* history = OpenHistoryLayer()) written = history, result = write(history, history->Get_DistanceEps());
    }
    if (*kinds & kProjectKind) {
      if (TLayer* project = OpenProjectLayer()) written = project, result = write(project, project->Get_DistanceEps());
    }
  }
  // written stays null when no known bit was set or the side layer could not be opened; there is
  // then no result to judge.
  if (!written || Generated(result, written->LID)) return;
  // Only a duplicate gets a second chance on the auxiliary layer, and only when the run asks for
  // it; a line refused for another reason ends here.
  if (result != engine_error::kDuplicateLine || !DuplicateLinesToAuxiliary) return;
  if (TLayer* auxiliary = OpenAuxiliaryLayer()) write(auxiliary, auxiliary->Get_DistanceEps());
}

void CImportPrimitives::PlaceSign(int code, double first, double second, double angle, const std::string& layerName) {
  if (!CurrentLayer || !CurrentSymbols || !Admitted(TImportFilters::kSigns, layerName)) return;
  code = CheckedUserIndex(prim_kind::Symbol, code, import_rules::kSignKind);
  const TUPoint at{first + ReferenceX, second + ReferenceY};
  double rotation = import_rules::RotationFromGrads(angle);
  if (code == kEntranceArrow && RotateEntranceArrows) rotation -= kQuarterTurn;
  // Compared after the entrance arrow's quarter turn, so the angle looked up is the very one that
  // would be written.
  if ((MeetHeld & kHeldSignsAndTexts) && Held.Sign(HeldLayer(), code, at, rotation, {}, {})) return;
  int info = 0;
  Generated(SB_Generate(CurrentSymbols, &info, code, &at, rotation, kSignAlignment), CurrentLayer->LID);
}

void CImportPrimitives::PlaceText(int code, double first, double second, double angle, const std::string& text,
                                  const std::string& layerName) {
  if (!CurrentLayer || !CurrentTexts || !Admitted(TImportFilters::kTexts, layerName) || text.empty()) return;
  // The missing value is a marker and not an angle, so it is replaced by 0 before any conversion
  // from grads.
  const double rotation = angle == kMissingReal ? 0.0 : import_rules::RotationFromGrads(angle);
  if (MeetHeld & kHeldSignsAndTexts) {
    std::string converted = text;
    // GenerateText stores texts converted by MikToWin, so the lookup needs the converted form too.
    // It works on a copy because GenerateText converts for itself and must be given the original.
    MikToWin(converted);
    if (Held.Text(HeldLayer(), converted, {first + ReferenceX, second + ReferenceY}, rotation, {}, {})) return;
  }
  GenerateText(code, first, second, rotation, text, kTextAlignment);
}

bool CImportPrimitives::HeldLine(TLayer& layer, const std::vector<PlanePnt_st>& vertices) {
  // The cheap tests come first; the search through the layer's chains is made only for a map that
  // existed before the run and only when held lines are to be met.
  return (MeetHeld & kHeldLines) && !NewMapMode &&
         CH_RepeatsChain(layer.Get_CH(), vertices.data(), static_cast<int>(vertices.size()), layer.Get_DistanceEps());
}

bool CImportPrimitives::LineClassRefused(int number, int lineClass) {
  if (lineClass >= import_rules::kFirstLineClass && lineClass <= import_rules::kLastLineClass) return false;
  // The value 1 is the mark that LineRefused and ContourAdmitted test for.
  RefusedLines.Add(number, 1);
  GraphError(CurrentLayer->LID,
             "Невалиден клас на линия с номер " + std::to_string(number) + " и клас  " + std::to_string(lineClass),
             kWarningSeverity);
  return true;
}

bool CImportPrimitives::Admitted(int kindFlag, const std::string& layerName) const {
  if (!ImportFilter->Flag(kindFlag)) return false;
  if (layerName == import_rules::kCadasterName && !ImportFilter->Cadaster) return false;
  // Only the cadastral and regulation blocks have a switch of their own; for other layer names the
  // flag of the primitive kind decides alone.
  return layerName != import_rules::kRegplanName || ImportFilter->Regulacia;
}

int CImportPrimitives::CheckedUserIndex(int kind, int code, const char* kindName) {
  // With a maximum of 40, code 40 is kept, while 41 is reported and becomes 0. The record itself
  // is not dropped: the caller goes on with index 0.
  if (MaxUserIndex[kind] >= code) return code;
  GraphError(CurrentLayer->LID, import_rules::UserIndexWarning(kindName, code), kWarningSeverity);
  return 0;
}

std::string CImportPrimitives::RegisterNumber(int number) {
  if (std::optional<std::string> text = import_rules::GeosetNumber(number)) return *std::move(text);
  GraphError(CurrentLayer->LID, import_rules::GeosetNumberWarning(number), kWarningSeverity);
  return {};
}

int CImportPrimitives::GeneratePoint(int code, double first, double second, double height, int symbolClass,
                                     int heightClass) {
  const TGeoPoint point{first + ReferenceX, second + ReferenceY, height};
  const TLocalArray<unsigned int, 0> noVisiblePoints;
  int info = 0;
  if (!Generated(PointCoincidence.Generate(*CurrentPoints, &info, code, point, static_cast<std::uint8_t>(symbolClass),
                                           static_cast<std::uint8_t>(heightClass), &noVisiblePoints),
                 CurrentLayer->LID))
    return 0;
  // Listed only after the engine accepted the point, so the list holds no Info of a refused one.
  PointLabelLists[CurrentLayer->LID].push_back(info);
  return info;
}

int CImportPrimitives::GenerateText(int code, double first, double second, double rotation, const std::string& text,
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

bool CImportPrimitives::ContourAdmitted(int& type, const int* lines, int lineCount, const std::string& layerName,
                                        const std::string& shownNumber, int& userIndex) {
  if (!CurrentLayer || !CurrentPolygons || !Admitted(TImportFilters::kContures, layerName)) return false;
  // type is both input and output: the caller gets the checked value back, and the filter and
  // GetPolygonType below work with it.
  type = CheckedUserIndex(prim_kind::Polygon, type, import_rules::kContourKind);
  // Comes before the search for refused lines, so a contour the filter leaves out causes no
  // warning about its lines.
  if (!ImportFilter->ClassPasses(type)) return false;
  for (int i = 0; i < lineCount; ++i) {
    if (*RefusedLines.Find(lines[i]) != 1) continue;
    GraphError(CurrentLayer->LID,
               "Игнориране на контур с номер " + shownNumber + ", затворен от чисто историческа или проектна линия.",
               kWarningSeverity);
    return false;
  }
  // Set only for an admitted contour; on false the caller's userIndex is unchanged.
  userIndex = GetPolygonType(type, layerName);
  return true;
}

bool CImportPrimitives::CreatePolygon(TLayer* layer, int userIndex, TUPoint at, int type, Placed& placed) {
  // The current layer's polygons object is already at hand; a marker for a side layer needs that
  // layer's own.
  TPrimitivePG* polygons = layer == CurrentLayer ? CurrentPolygons : layer->Get_PG();
  int info = 0;
  if (!Generated(PG_Generate(polygons, &info, userIndex, &at, static_cast<char>(type)), layer->LID)) return false;
  // Filed under the LID of the layer written to, which may be a side layer and not the current
  // one.
  PolygonLabelLists[layer->LID].push_back(info);
  // The Info identifies a polygon only together with its table, so the two are returned as a pair.
  // A refused marker leaves placed as it was.
  placed = {polygons, info};
  return true;
}
