// The DXF export: the map's layers walked kind by kind through the window search, each object
// into a DXF layer and colour named automatically or by the correspondence list.
#include <algorithm>
#include <numbers>

#include "drawlink/dxf_import.h"
#include "drawlink/references_table.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "utils/cp1251.h"
#include "viewkit/bundle_records.h"
#include "viewkit/bundles.h"

namespace drawlink {

namespace {

constexpr double kWhole = 100.0;
constexpr double kDegrees = 180.0 / std::numbers::pi;
// A symbol code is a character of one of the symbol fonts: 223 characters from code 33 each.
constexpr int kFontCharacters = 223, kFirstCharacter = 33;
// Objects without a pair go to the drawing's own layer when no default layer is named.
constexpr const char* kDrawingLayer = "0";

constexpr Colour kLayerColours[] = {0x000000, 0xFFFF00, 0x00FFFF, 0x00FF00, 0x0000FF, 0xFF0000,
                                    0x800080, 0xFFFFFF, 0x008080, 0xFF00FF, 0x808000, 0x808080};
constexpr Colour kWhite = 0xFFFFFF;

// The name infixes of the by-type mode.
constexpr const char* kChainInfix = "_Линии_";
constexpr const char* kTextInfix = "_Текст_";
constexpr const char* kLabelInfix = "_Етикет_";
constexpr const char* kPointInfix = "_Точки_";
constexpr const char* kSymbolInfix = "_Символи_";

void SetViewportReal(TVPORT& port, int group, double value) {
  const auto at = std::find(TVPORT::kRealGroups.begin(), TVPORT::kRealGroups.end(), group);
  port.reals[std::size_t(at - TVPORT::kRealGroups.begin())] = value;
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

DXF_ExportStopped::DXF_ExportStopped() { SetMessage("Експортът е прекъснат"); }

std::string TDXFImportExport::CleanLayerName(std::string name) {
  std::erase(name, '.');
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

DxfJustify TDXFImportExport::DxfJustification(int a) {
  const int horizontal = (a & 0x60) == 0x60 ? 1 : (a & 0xC0) == 0xC0 ? 2 : 0;
  const int vertical = (a & 0x06) == 0x06 ? 2 : (a & 0x0C) == 0x0C ? 1 : 3;
  return {horizontal, vertical};
}

Colour TDXFImportExport::LayerColourAt(int position) {
  return position >= 0 && position < int(std::size(kLayerColours)) ? kLayerColours[position] : kWhite;
}

void TDXFImportExport::SetWindow(const TUWindow& window) {
  window_ = window;
  useWindow_ = true;
}

void TDXFImportExport::ReportProgress(double step) {
  if (OnProgress && !OnProgress(step)) throw DXF_ExportStopped();
}

void TDXFImportExport::Export(const std::string& fileName) {
  ExportMode = true;
  drawing_ = std::make_unique<TDXFParser>(fileName);
  maxFont_ = -1;
  try {
    DefaultDxfLayer = CleanLayerName(DefaultDxfLayer);
    if (DefaultDxfLayer.empty()) DefaultDxfLayer = kDrawingLayer;
    if (!useWindow_) {
      Map->UpdateExtent(true);
      window_ = Map->Get_Extent();
    }
    TVPORT& port = drawing_->Drawing->ViewPort1;
    const double width = window_.XMax - window_.XMin, height = window_.YMax - window_.YMin;
    const double centreX = (window_.XMin + window_.XMax) / 2, centreY = (window_.YMin + window_.YMax) / 2;
    // The whole window in view: its height, and its shape as the aspect ratio.
    const double aspect = height > 0 ? width / height : 1;
    const std::pair<int, double> values[] = {{10, 0},  {20, 0},  {11, 1}, {21, 1},  {12, centreX}, {22, centreY},
                                             {14, 50}, {24, 50}, {36, 1}, {42, 50}, {40, height},  {41, aspect}};
    for (const auto& [group, value] : values) SetViewportReal(port, group, value);
    const int layers = Map->Layers->Count();
    // Every layer moves the gauge, however many there are.
    const double step = layers ? kWhole / (4.0 * layers) : 0;
    for (int i = 0; i < layers; ++i)
      if (TLayer* layer = Map->Layers->Item(i)->Layer()) ExportLayer(*layer, i, step);
    ReportProgress(kWhole);
    drawing_->Drawing->Max_font = maxFont_;
    if (!fileName.empty()) drawing_->SaveToFile(fileName);
  } catch (...) {
    drawing_.reset();
    throw;
  }
  drawing_.reset();
}

void TDXFImportExport::ExportLayer(TLayer& layer, int position, double step) {
  layerName_ = CleanLayerName(std::to_string(layer.LID));
  layerPosition_ = position;
  chainIndexes_.clear();
  textIndexes_.clear();
  pointIndexes_.clear();
  symbolIndexes_.clear();
  layerColour_ = LayerColourAt(position);
  const auto visible = [&](int kind) {
    const TPrimitiveItem* item = Map->GetPrim(&layer, kind);
    return item && item->Visible;
  };
  const std::pair<bool, int> kinds[] = {{DoChains, prim_kind::Chain},
                                        {DoTexts, prim_kind::Text},
                                        {DoPoints, prim_kind::GeoPoint},
                                        {DoSymbols, prim_kind::Symbol}};
  for (const auto& [wanted, kind] : kinds) {
    if (!wanted) continue;
    ReportProgress(step);
    if (!visible(kind)) continue;
    switch (kind) {
      case prim_kind::Chain: ExportChains(layer); break;
      case prim_kind::Text:
        ExportTexts(layer, false);
        ExportTexts(layer, true);
        break;
      case prim_kind::GeoPoint: ExportPoints(layer); break;
      default: ExportSymbols(layer); break;
    }
  }
}

TDXFImportExport::ExportTarget TDXFImportExport::Target(int kind, int userIndex, Colour fallback) {
  if (AutoExport) {
    if (!ByType) return {layerName_, layerColour_};
    struct Infix {
      int kind;
      const char* infix;
      std::vector<int> TDXFImportExport::*seen;
    };
    static const Infix kInfixes[] = {{prim_kind::Chain, kChainInfix, &TDXFImportExport::chainIndexes_},
                                     {prim_kind::Text, kTextInfix, &TDXFImportExport::textIndexes_},
                                     {prim_kind::Label, kLabelInfix, &TDXFImportExport::textIndexes_},
                                     {prim_kind::GeoPoint, kPointInfix, &TDXFImportExport::pointIndexes_},
                                     {prim_kind::Symbol, kSymbolInfix, &TDXFImportExport::symbolIndexes_}};
    const Infix& by =
        *std::find_if(std::begin(kInfixes), std::end(kInfixes), [kind](const Infix& i) { return i.kind == kind; });
    const std::string name = layerName_ + by.infix + std::to_string(userIndex);
    std::vector<int>& seen = this->*by.seen;
    if (!Contains(seen, userIndex)) {
      seen.push_back(userIndex);
      drawing_->AddLayer(name, int(seen.size()));
    }
    return {name, layerColour_};
  }
  const int dxfType = kind == prim_kind::Chain      ? kDxfPolyline
                      : kind == prim_kind::GeoPoint ? kDxfPoint
                      : kind == prim_kind::Symbol   ? kDxfSymbol
                                                    : kDxfText;
  TRefPrimitiveRecord primitive;
  TRefLayerRecord pair;
  if (RefTable && RefTable->FindPrimitive(layerPosition_, dxfType, userIndex, primitive, pair)) {
    const std::string name = CleanLayerName(pair.DxfLayer);
    return {name.empty() ? DefaultDxfLayer : name, Colour(primitive.Colour)};
  }
  return {DefaultDxfLayer, fallback};
}

void TDXFImportExport::ExportChains(TLayer& layer) {
  TPrimitiveCH* ch = layer.Get_CH();
  if (!ch) return;
  TFind find;
  std::vector<Point3D> vertices;
  for (bool hit = find.FindFirst(ch, window_, 0, Map->GetPrimitiveFilter(&layer, prim_kind::Chain)); hit;
       hit = find.FindNext()) {
    const ExportTarget to = Target(prim_kind::Chain, ch->Get_UserIndex(), PolylineColour);
    vertices.clear();
    for (int i = 0; i < ch->Get_PointsCount(); ++i) {
      const TUPoint p = ch->Get_Points(i);
      vertices.push_back({p.x, p.y, 0});
    }
    drawing_->AddPolyline(to.layer, int(vertices.size()), vertices.data(), to.colour, false);
  }
}

void TDXFImportExport::ExportTexts(TLayer& layer, bool labels) {
  const int kind = labels ? prim_kind::Label : prim_kind::Text;
  auto* tx = static_cast<TPrimitiveTX*>(layer.Get_Prim(kind));
  if (!tx) return;
  TFind find;
  for (bool hit = find.FindFirst(tx, window_, 0, Map->GetPrimitiveFilter(&layer, kind)); hit; hit = find.FindNext()) {
    const ExportTarget to = Target(kind, labels ? tx->Get_LabelUsrIndex() : tx->Get_UserIndex(), TextColour);
    std::string text = tx->Get_Text();
    if (labels) text = text.substr(0, text.find(';'));
    const TUPoint p = tx->Get_Pos();
    const Point3D at{p.x, p.y, 0};
    const DxfJustify j = DxfJustification(tx->Get_Align());
    drawing_->AddText(to.layer, at, at, text, kTextHeight, to.colour, j.horizontal, j.vertical,
                      tx->Get_Rot() * kDegrees);
  }
  // The table answers for texts again.
  if (labels) layer.Get_Prim(prim_kind::Text);
}

void TDXFImportExport::ExportPoints(TLayer& layer) {
  auto* gs = static_cast<TPrimitiveGS*>(layer.Get_Prim(prim_kind::GeoPoint));
  if (!gs) return;
  TFind find;
  for (bool hit = find.FindFirst(gs, window_, 0, Map->GetPrimitiveFilter(&layer, prim_kind::GeoPoint)); hit;
       hit = find.FindNext()) {
    const ExportTarget to = Target(prim_kind::GeoPoint, gs->Get_UserIndex(), PointColour);
    const TUPoint p = gs->Get_Pos();
    drawing_->AddPoint(to.layer, {p.x, p.y, gs->Get_Height()}, to.colour);
  }
}

void TDXFImportExport::ExportSymbols(TLayer& layer) {
  auto* sb = static_cast<TPrimitiveSB*>(layer.Get_Prim(prim_kind::Symbol));
  if (!sb) return;
  TFind find;
  for (bool hit = find.FindFirst(sb, window_, 0, Map->GetPrimitiveFilter(&layer, prim_kind::Symbol)); hit;
       hit = find.FindNext()) {
    const int userIndex = sb->Get_UserIndex();
    const ExportTarget to = Target(prim_kind::Symbol, userIndex, SymbolColour);
    TSymbolBundle bundle{};
    if (!Bundles ||
        Bundles->GetBundleRepr(BundleKind::kSymbols, layer.Get_ViewIndex(prim_kind::Symbol, userIndex), bundle) != 0)
      continue;
    const TUPoint p = sb->Get_Pos();
    const Point3D at{p.x, p.y, 0};
    const DxfJustify j = DxfJustification(sb->Get_Align());
    const int count = std::clamp(bundle.Count, 0, int(std::size(bundle.Codes)));
    for (int k = 0; k < count; ++k) {
      const int code = bundle.Codes[k];
      if (code < 0) continue;
      const int font = code / kFontCharacters;
      maxFont_ = std::max(maxFont_, font);
      const std::string character = cp1251::decode(std::string(1, char(code % kFontCharacters + kFirstCharacter)));
      drawing_->AddSymbolText(to.layer, at, at, character, kSymbolHeight, to.colour, j.horizontal, j.vertical,
                              sb->Get_Rot() * kDegrees, font);
    }
  }
}

}  // namespace drawlink
