// The report services of a map document: sketches, map prints, the last pick and the map view.
#include "app/gui/reports/word/report_services.h"

#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/document/map_theme_filter.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/map_view_site.h"
#include "layerstore/cached_search.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/map_draw.h"
#include "shapecore/nomenclature.h"
#include "utils/pulse.h"
#include "viewkit/bundles.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"
#include "viewkit/primitives.h"

namespace {

// Sketches keep this much of the picture free on each side of the object.
constexpr double kSketchMarginMm = 4.0;
// The text bundle of side lengths and vertex numbers.
constexpr int kSketchTextBundle = 18;
constexpr std::uint8_t kAboveCentre = 0x6C;
constexpr double kPointTolerance = 0.001;

// The size of the picture in whole pixels, halves away from zero.
int Pixels(double mm, double perMm) { return static_cast<int>(std::lround(mm * perMm)); }

TPrimitivePG* PolygonOf(CMapDocument& document, int info) {
  TLayer* layer = document.CurrentLayer;
  if (!layer) return nullptr;
  TPrimitivePG* polygons = layer->Get_PG();
  return polygons->FindRecord(info) ? polygons : nullptr;
}

TPrimitivePG& FoundPolygon(CMapDocument& document, int info) {
  TPrimitivePG* polygons = PolygonOf(document, info);
  if (!polygons) throw EMapDocument::Format("Не е намерен полигон с Info = %u", static_cast<unsigned>(info));
  return *polygons;
}

// The bounding window of the positioned polygon's outline; the stored window, rounded out to whole
// units, when it has none.
TUWindow OutlineWindow(TPrimitivePG& polygon) {
  const int count = polygon.Get_PolygonPointsCount();
  if (count == 0) return polygon.Get_Window();
  TUWindow box{};
  for (int i = 0; i < count; ++i) {
    const TUPoint p = polygon.Get_PolygonPoints(i);
    if (i == 0) box = {p.x, p.y, p.x, p.y};
    box = {std::min(box.XMin, p.x), std::min(box.YMin, p.y), std::max(box.XMax, p.x), std::max(box.YMax, p.y)};
  }
  return box;
}

IThemeFilter* DisplayFilter(CMapDocument& document) {
  return document.DisplayThemeFilter ? &document.DisplayThemeFilter->Drawing(nullptr) : nullptr;
}

// The smallest listed scale at which the window fits the area less the margins; `scale` gets the
// required scale first, then the chosen one.
void ChooseScale(const TUWindow& window, const TDrawArea& area, const int* scales, int& scale) {
  const double freeWidth = area.Width - 2 * kSketchMarginMm, freeHeight = area.Height - 2 * kSketchMarginMm;
  // A picture without room for the margins can hold no object; the division would make no scale.
  if (freeWidth <= 0 || freeHeight <= 0)
    throw EMapDocument::Format("Картината трябва да е по-голяма от %.0f мм във всяка посока.", 2 * kSketchMarginMm);
  const double required = std::max(std::trunc((window.XMax - window.XMin) / (freeWidth * 0.001)),
                                   std::trunc((window.YMax - window.YMin) / (freeHeight * 0.001)));
  scale = required >= INT32_MAX ? INT32_MAX : static_cast<int>(required);
  const int* list = scales && scales[0] != 0 ? scales : CSDReportServices::kDefaultScales.data();
  for (; *list != 0; ++list) {
    if (*list >= scale) {
      scale = *list;
      return;
    }
  }
  throw EMapDocument::Format("Не е намерен подходящ мащаб. Търсена стойност: %u", static_cast<unsigned>(scale));
}

// The world window of a sketch centred on the point, one ground distance per pixel.
TUWindow SketchWindow(const TUPoint& centre, int width, int height, double horzRes, int scale) {
  const int cx = width / 2, cy = height / 2;
  auto ground = [&](int pixels) { return scale * (pixels / horzRes) * 0.001; };
  return {centre.x + ground(0 - cx), centre.y + ground(0 - cy), centre.x + ground(width - cx),
          centre.y + ground(height - cy)};
}

// The angle of a side's text: along the side, never upside down.
double ReadableAngle(const TUPoint& a, const TUPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double angle = dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx);
  if (angle < 0) angle += 2 * M_PI;
  if (angle > M_PI / 2 && angle < 3 * M_PI / 2) angle -= M_PI;
  return angle;
}

// The side lengths and the vertex numbers of the positioned polygon, put outside it as seen from
// its label point.
void DrawOutlineTexts(TPrimitives& painter, TBundles& bundles, TPrimitivePG& polygon, bool numbers, bool lengths) {
  TTextBundle text{};
  bundles.GetBundleRepr(BundleKind::kTexts, kSketchTextBundle, text);
  const double factor = painter.ViewScale() * 1.2 * 0.001;
  const TUPoint label = polygon.Get_Pos();
  const int count = polygon.Get_PolygonPointsCount();
  for (int j = 0, number = 1; j + 1 < count; ++j, ++number) {
    const TUPoint vertex = polygon.Get_PolygonPoints(j);
    if (lengths) {
      const TUPoint next = polygon.Get_PolygonPoints(j + 1);
      char length[32];
      std::snprintf(length, sizeof length, "%.2f", std::hypot(next.x - vertex.x, next.y - vertex.y));
      const TUPoint middle{(vertex.x + next.x) / 2, (vertex.y + next.y) / 2};
      painter.Text(text, kAboveCentre, ReadableAngle(vertex, next), middle, factor, length);
    }
    if (numbers) {
      const std::uint8_t horizontal = vertex.x < label.x ? 0xC0 : 0x00;
      const std::uint8_t vertical = vertex.y > label.y ? 0x0C : 0x00;
      painter.Text(text, horizontal | vertical, 0, vertex, factor, std::to_string(number).c_str());
    }
  }
}

// Gives the painter its view scale back however the print ends.
class KeptViewScale {
public:
  explicit KeptViewScale(TPrimitives& painter) : painter_(painter), scale_(painter.ViewScale()) {}
  ~KeptViewScale() { painter_.Set_ViewScale(scale_); }
  KeptViewScale(const KeptViewScale&) = delete;
  KeptViewScale& operator=(const KeptViewScale&) = delete;

private:
  TPrimitives& painter_;
  int scale_;
};

// Runs a drawing; any failure leaves the painter inactive and becomes the drawing error.
template <class Draw>
void Drawing(TPrimitives& painter, Draw&& draw) {
  try {
    draw();
  } catch (const EUserBreak&) {
    if (painter.Active()) painter.Deactivate();
    throw;
  } catch (const std::exception& e) {
    if (painter.Active()) painter.Deactivate();
    throw EMapDocument::Format("Грешка при изчертаване: %s", e.what());
  }
}

// Draws into an SVG document of the size; the picture takes it only when the whole drawing ended.
template <class Draw>
void DrawPicture(TPrimitives& painter, int width, int height, double horzRes, TMetafile& picture, Draw&& draw) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setResolution(static_cast<int>(std::lround(horzRes * 25.4)));
  QPainter canvas;
  Drawing(painter, [&] {
    if (!canvas.begin(&svg)) throw Exception("Картината не може да се създаде.");
    try {
      draw(canvas);
    } catch (...) {
      canvas.end();
      throw;
    }
    canvas.end();
  });
  picture.Width = width;
  picture.Height = height;
  picture.Svg = std::move(bytes);
}

PrintLayout LayOut(QPaintDevice* reference, const TDRect& start, ISDMapFrame* frame, ISDMapFrame* outside) {
  PrintLayout layout{start, start, start};
  if (frame) frame->CalcLayout(reference, start, layout.map, layout.frame);
  layout.outer = layout.frame;
  if (outside) {
    TDRect moved{};
    outside->CalcLayout(reference, layout.frame, moved, layout.outer);
    // The map moves with its frame, so that it stays inside it.
    const int dx = moved.Left - layout.frame.Left;
    const int topGap = layout.map.Top - layout.frame.Top, bottomGap = layout.frame.Bottom - layout.map.Bottom;
    layout.map = {layout.map.Left + dx, moved.Top + topGap, layout.map.Right + dx, moved.Bottom - bottomGap};
    layout.frame = moved;
  }
  return layout;
}

}  // namespace

const std::vector<int> CSDReportServices::kDefaultScales{100, 200, 500, 1000, 2000, 5000, 10000, 0};

CSDReportServicesImp::CSDReportServicesImp(CMapDocument& document, CDocManager& manager)
    : document_(document), manager_(manager), painter_(std::make_unique<TPrimitives>()) {
  if (document.PrintBundles) document.PrintBundles->LendToDrawer(*painter_);
}

CSDReportServicesImp::~CSDReportServicesImp() = default;

// --- the map view ------------------------------------------------------------------------------

MapViewSite* CSDReportServicesImp::MapView() {
  CDocViewBase* view = manager_.GetActiveMapView();
  if (!view && manager_.Frame) view = manager_.Frame->ActiveOrNewMapView();
  return view ? view->MapSite() : nullptr;
}

void CSDReportServicesImp::SetupPanel() {
  MapViewSite* view = MapView();
  Panel = view ? view->ViewPanel() : nullptr;
}

void CSDReportServicesImp::SetupBundles() { Bundles = document_.DisplayBundles.get(); }

void CSDReportServicesImp::SetupPopupMenu() {
  MapViewSite* view = MapView();
  PopupMenu = view ? view->EndMenu() : nullptr;
}

void CSDReportServicesImp::SetupPopupMenuMode(char mode) {
  MapViewSite* view = MapView();
  if (!view) {
    PopupMenu = nullptr;
    return;
  }
  QAction* end = view->Comps().miIPTEnd;
  QAction* cancel = view->Comps().miIPTCancel;
  if (end && cancel && mode >= 0 && mode <= 2) {
    end->setVisible(mode != 0);
    cancel->setVisible(mode != 1);
  }
  PopupMenu = view->InputPointsMenu();
}

// --- the last pick -----------------------------------------------------------------------------

void CSDReportServicesImp::SetLastPrimitive(TPrimitive* primitive) {
  if (primitive)
    SetLastPrimitive(primitive->Get_PrimitiveType(), primitive->Get_Info());
  else
    hasLastPrimitive_ = false;
}

void CSDReportServicesImp::SetLastPrimitive(int kind, int info) {
  lastKind_ = kind;
  lastInfo_ = info;
  hasLastPrimitive_ = true;
}

void CSDReportServicesImp::SetLastWindow(const TUWindow* window) {
  hasLastWindow_ = window != nullptr;
  if (window) lastWindow_ = *window;
}

bool CSDReportServicesImp::GetLastPolygon(int& info) {
  if (!hasLastPrimitive_ || lastKind_ != prim_kind::Polygon) return false;
  info = lastInfo_;
  return true;
}

bool CSDReportServicesImp::GetLastGeoset(int& info) {
  if (!hasLastPrimitive_ || lastKind_ != prim_kind::GeoPoint) return false;
  info = lastInfo_;
  return true;
}

bool CSDReportServicesImp::GetLastWindow(TUWindow& window) {
  if (hasLastWindow_) window = lastWindow_;
  return hasLastWindow_;
}

std::string CSDReportServicesImp::GetSDName() { return document_.GetCurrentSD()->Folder; }

// --- questions about polygons ------------------------------------------------------------------

std::string CSDReportServicesImp::GetMapSheetNumber(int info) {
  TPrimitivePG* polygon = PolygonOf(document_, info);
  if (!polygon) return {};
  const TUPoint at = polygon->Get_Pos();
  int zone = 0;
  Calc_Zona(at.y, at.x, &zone);
  std::string name;
  return Calc_NomerKartenList(painter_->ViewScale(), zone, at.y, at.x, &name) ? name : std::string();
}

bool CSDReportServicesImp::GetPolygonOutline(int info, std::vector<TUPoint>* points, double& area,
                                             std::vector<int>* infos) {
  TPrimitivePG* polygon = PolygonOf(document_, info);
  if (!polygon) return false;
  area = polygon->Get_Area();
  if (!points && !infos) return true;
  std::vector<int> chains(static_cast<std::size_t>(polygon->Get_ChainsCount()));
  for (std::size_t i = 0; i < chains.size(); ++i) chains[i] = std::abs(polygon->Get_Chains(static_cast<int>(i)));
  TUPoint current = polygon->Get_PolygonPointsCount() > 0 ? polygon->Get_PolygonPoints(0) : TUPoint{};
  TPrimitiveCH& table = *document_.CurrentLayer->Get_CH();
  auto same = [](const TUPoint& a, const TUPoint& b) {
    return std::abs(a.x - b.x) <= kPointTolerance && std::abs(a.y - b.y) <= kPointTolerance;
  };
  for (const int chain : chains) {
    if (!table.FindRecord(chain)) continue;
    const int count = table.Get_PointsCount();
    if (count < 2) continue;
    // A chain without point numbers gives its corners none, so that the next chain's numbers stay
    // beside their own corners.
    const bool keepsNumbers = table.Get_PointsInfosPtr() != nullptr;
    auto visit = [&](int i) {
      if (points) points->push_back(table.Get_Points(i));
      if (infos) infos->push_back(keepsNumbers ? table.Get_PointsInfos(i) : 0);
    };
    if (same(table.Get_Points(0), current)) {
      for (int i = 0; i <= count - 2; ++i) visit(i);
      current = table.Get_Points(count - 1);
    } else {
      for (int i = count - 1; i >= 1; --i) visit(i);
      current = table.Get_Points(0);
    }
  }
  return true;
}

// --- sketches ----------------------------------------------------------------------------------

void CSDReportServicesImp::DrawPolygonSketch(int info, const TDrawArea& area, int hatch, bool border, bool pointNumbers,
                                             bool sideLengths, const int* scales, int& scale, TMetafile& picture,
                                             int hatchColour) {
  TPrimitivePG& polygon = FoundPolygon(document_, info);
  const TUWindow box = OutlineWindow(polygon);
  ChooseScale(box, area, scales, scale);
  const int width = Pixels(area.Width, area.HorzRes), height = Pixels(area.Height, area.VertRes);
  const TUWindow world =
      SketchWindow({(box.XMin + box.XMax) / 2, (box.YMin + box.YMax) / 2}, width, height, area.HorzRes, scale);
  TPlotMapFlags flags;
  if (hatch != -1 || border) {
    flags.OutlinePolygon = info;
    flags.OutlineLID = document_.CurrentLID();
    flags.DrawOutline = border;
    flags.FillViewIndex = hatch == -1 ? TPlotMapFlags::nViewIndexNoFill : TPlotMapFlags::nViewIndexDefFill;
    flags.OutlinePolyColor = hatchColour != -1 ? hatchColour : TPlotMapFlags::nOutlinePolyDefClr;
  }
  DrawPicture(*painter_, width, height, area.HorzRes, picture, [&](QPainter& canvas) {
    painter_->SetTransformation(&world, {0, 0, width, height});
    painter_->Activate(&canvas);
    PlotMap(document_.Map, *painter_, {}, *document_.PrintBundles, &flags, DisplayFilter(document_));
    if (pointNumbers || sideLengths) {
      // The drawing may have moved the table: the polygon is positioned again.
      TPrimitivePG& drawn = FoundPolygon(document_, info);
      DrawOutlineTexts(*painter_, *document_.PrintBundles, drawn, pointNumbers, sideLengths);
    }
    painter_->Deactivate();
  });
}

void CSDReportServicesImp::DrawPolygonSketchEx(const TUWindow& window, const TDrawArea& area, const int* scales,
                                               int& scale, TMetafile& picture, const TSketchDrawEvent& onDraw) {
  ChooseScale(window, area, scales, scale);
  const int width = Pixels(area.Width, area.HorzRes), height = Pixels(area.Height, area.VertRes);
  const TUWindow world = SketchWindow({(window.XMin + window.XMax) / 2, (window.YMin + window.YMax) / 2}, width, height,
                                      area.HorzRes, scale);
  const TPlotMapFlags flags;
  DrawPicture(*painter_, width, height, area.HorzRes, picture, [&](QPainter& canvas) {
    painter_->SetTransformation(&world, {0, 0, width, height});
    painter_->Activate(&canvas);
    PlotMap(document_.Map, *painter_, {}, *document_.PrintBundles, &flags, DisplayFilter(document_));
    if (onDraw) onDraw(*painter_, *document_.PrintBundles);
    painter_->Deactivate();
  });
}

void CSDReportServicesImp::DrawGeosetSketch(int info, const TDrawArea& area, int scale, TMetafile& picture) {
  TLayer* layer = document_.CurrentLayer;
  if (!layer) return;
  auto& points = static_cast<TPrimitiveGS&>(*layer->Get_Prim(prim_kind::GeoPoint));
  if (!points.FindRecord(info)) return;
  const TUPoint at = points.Get_Pos();
  const double halfWidth = area.Width * 0.001 * scale * 0.5, halfHeight = area.Height * 0.001 * scale * 0.5;
  const TUWindow world{at.x - halfWidth, at.y - halfHeight, at.x + halfWidth, at.y + halfHeight};
  DrawWindowSketch(area, scale, world, picture);
}

void CSDReportServicesImp::DrawWindowSketch(const TDrawArea& area, int, TUWindow window, TMetafile& picture) {
  const int width = Pixels(area.Width, area.HorzRes), height = Pixels(area.Height, area.VertRes);
  DrawPicture(*painter_, width, height, area.HorzRes, picture, [&](QPainter& canvas) {
    painter_->SetTransformation(&window, {0, 0, width, height});
    painter_->Activate(&canvas);
    PlotMap(document_.Map, *painter_, {}, *document_.PrintBundles, nullptr, nullptr);
    painter_->Deactivate();
  });
}

// --- map prints --------------------------------------------------------------------------------

namespace {

// The map's size on paper in millimetres.
std::pair<double, double> MapOnPaper(const TUWindow& window, int scale) {
  return {(window.XMax - window.XMin) / scale * 1000, (window.YMax - window.YMin) / scale * 1000};
}

// The map's size on paper; EMapDocument when it does not fit the sheet.
std::pair<double, double> MapOnSheet(const TUWindow& window, const TDrawArea& sheet, int scale) {
  const auto [width, height] = MapOnPaper(window, scale);
  if (width > sheet.Width || height > sheet.Height)
    throw EMapDocument("Картата не може да се събере в подадените размери на листа.");
  return {width, height};
}

struct PrintJob {
  TUWindow window;
  PrintLayout layout;
  int scale;
  double textScale, symbolScale;
  ISDMapFrame* frame;
  ISDMapFrame* outside;
};

// Gives the painter its clip back however the map's drawing ends.
class KeptClip {
public:
  explicit KeptClip(QPainter& dc) : dc_(dc) { dc_.save(); }
  ~KeptClip() { dc_.restore(); }
  KeptClip(const KeptClip&) = delete;
  KeptClip& operator=(const KeptClip&) = delete;

private:
  QPainter& dc_;
};

// The records a print of the window draws, as PlotMap finds them: its visible ones.
constexpr unsigned kPrintedRecords = 1;

int PrintedRecords(TMap& map, const TUWindow& window) {
  TCachedSearch search(&map);
  int count = 0;
  if (search.Init(map.Layers.get(), window, 0, kPrintedRecords, 1))
    while (search.Next()) ++count;
  return count;
}

// The print's pulse told the share drawn each time it grows by a percent; whether it stopped the drawing.
class PrintShare {
public:
  PrintShare(const TPrintPulse& pulse, int records) : pulse_(pulse), records_(records) {}

  TDrawPulse Pulse() {
    if (!pulse_) return {};
    return [this](std::int32_t) {
      const int percent = records_ > 0 ? static_cast<int>(std::min<long long>(100, 100LL * ++drawn_ / records_)) : 100;
      if (percent == told_) return;
      told_ = percent;
      try {
        pulse_(percent);
      } catch (const EUserBreak&) {
        stopped_ = true;
        throw;
      }
    };
  }
  bool Stopped() const { return stopped_; }

private:
  const TPrintPulse& pulse_;
  int records_;
  int drawn_ = 0, told_ = -1;
  bool stopped_ = false;
};

// The map first at the print's view scale, cut to its rectangle, then the frame and the decoration
// over it. EUserBreak when the pulse stopped the map.
void DrawPrint(TPrimitives& painter, CMapDocument& document, QPainter& dc, const PrintJob& job,
               const TPrintPulse& pulse) {
  TPlotMapFlags flags;
  flags.TextScale = job.textScale;
  flags.SymbolScale = job.symbolScale;
  PrintShare share(pulse, pulse ? PrintedRecords(document.Map, job.window) : 0);
  const TDRect& map = job.layout.map;
  {
    const KeptClip kept(dc);
    dc.setClipRect(QRect(QPoint(map.Left, map.Top), QPoint(map.Right - 1, map.Bottom - 1)), Qt::IntersectClip);
    painter.SetTransformation(&job.window, map);
    painter.Activate(&dc);
    painter.Set_ViewScale(job.scale);
    PlotMap(document.Map, painter, share.Pulse(), *document.PrintBundles, &flags, DisplayFilter(document));
    painter.Deactivate();
  }
  if (share.Stopped()) throw EUserBreak();
  if (job.frame) job.frame->Draw(dc, job.layout.frame);
  if (job.outside) job.outside->Draw(dc, job.layout.outer);
}

}  // namespace

void CSDReportServicesImp::PrintMapToMetafile(const TUWindow& window, const TDrawArea& sheet, int scale,
                                              double textScale, double symbolScale, QPaintDevice* reference,
                                              ISDMapFrame* frame, ISDMapFrame* outside, TMetafile& picture,
                                              const TPrintPulse& pulse) {
  const auto [mapWidth, mapHeight] = MapOnSheet(window, sheet, scale);
  const TDRect start{0, 0, Pixels(mapWidth, sheet.HorzRes), Pixels(mapHeight, sheet.VertRes)};
  const PrintJob job{window, LayOut(reference, start, frame, outside), scale, textScale, symbolScale, frame, outside};
  const KeptViewScale kept(*painter_);
  DrawPicture(*painter_, job.layout.outer.Right, job.layout.outer.Bottom, sheet.HorzRes, picture,
              [&](QPainter& canvas) { DrawPrint(*painter_, document_, canvas, job, pulse); });
}

PrintLayout LayOutOnPage(QPaintDevice* device, const TUWindow& window, const TDrawArea& sheet, int scale,
                         double offsetX, double offsetY, ISDMapFrame* frame, ISDMapFrame* outside) {
  const auto [mapWidth, mapHeight] = MapOnPaper(window, scale);
  const int left = Pixels(offsetX, sheet.HorzRes), top = Pixels(offsetY, sheet.VertRes);
  const TDRect start{left, top, left + Pixels(mapWidth, sheet.HorzRes), top + Pixels(mapHeight, sheet.VertRes)};
  return LayOut(device, start, frame, outside);
}

void CSDReportServicesImp::PrintMapToDC(const TUWindow& window, const TDrawArea& sheet, int scale, double offsetX,
                                        double offsetY, double textScale, double symbolScale, QPainter& dc,
                                        ISDMapFrame* frame, ISDMapFrame* outside, const TPrintPulse& pulse) {
  MapOnSheet(window, sheet, scale);
  const PrintLayout layout = LayOutOnPage(dc.device(), window, sheet, scale, offsetX, offsetY, frame, outside);
  const PrintJob job{window, layout, scale, textScale, symbolScale, frame, outside};
  const KeptViewScale kept(*painter_);
  Drawing(*painter_, [&] { DrawPrint(*painter_, document_, dc, job, pulse); });
}
