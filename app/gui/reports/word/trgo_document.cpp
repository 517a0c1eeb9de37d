// The geodetic base sheet's bookmarks over the layer and the geodetic-point table.
#include "app/gui/reports/word/trgo_document.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "formkit/word_bookmark.h"
#include "formkit/word_report.h"
#include "layerstore/layer.h"
#include "layerstore/layer_search.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "shapecore/nomenclature.h"

namespace {

constexpr int kSearchWhole = 1;
constexpr int kProvince = 2;  // the map's user attribute "Област"
constexpr int kStabilisation = 17, kSignalisation = 18;
constexpr int kAlwaysListed = 255;
constexpr double kSamePoint = 0.001;

std::string OptionalText(const OptionalDouble& value) {
  return value.IsEmpty() ? std::string() : ThreeDecimals(value.Value());
}
std::string OptionalClf(int type, const OptionalInt& code) {
  return code.IsEmpty() ? std::string() : ClfTextOrCode(type, code.Value());
}

std::string SheetOf(const TUPoint& at) {
  int zone = 0;
  std::string name;
  if (!Calc_Zona(at.y, at.x, &zone)) return {};
  return Calc_NomerKartenList(25000, zone, at.y, at.x, &name) ? name : std::string();
}

// End points already listed. Compared with each by the tolerance, not by a hash of the
// coordinates: two points within it may fall into different buckets of any hash.
class ListedPoints {
public:
  bool Add(const TUPoint& p) {
    for (const TUPoint& q : points_)
      if (std::abs(q.x - p.x) <= kSamePoint && std::abs(q.y - p.y) <= kSamePoint) return false;
    points_.push_back(p);
    return true;
  }

private:
  std::vector<TUPoint> points_;
};

class TrgoFiller {
public:
  TrgoFiller(TWTReport& report, const TTrgoSource& source) : report_(report), source_(source) {}

  void Fill() {
    report_.SetBmkText("ЕКАТТЕ", EkatteText(source_.Document.EKNM));
    FillOblastSeries(report_, source_.Document.UserAttributes[kProvince]);
    TLayer& layer = *source_.Document.CurrentLayer;
    if (report_.Exists("Points")) GeodeticPoints(layer);
    if (report_.Exists("PodrPoints")) DetailPoints(layer);
  }

private:
  template <typename Visit>
  void Search(TLayer& layer, int kind, Visit visit) {
    TLayerSearch search;
    for (bool found = search.Init(&layer, source_.Window, kSearchWhole, 0); found; found = search.Next())
      if (search.Get_Primitive()->Get_PrimitiveType() == kind) visit(*search.Get_Primitive());
  }

  void GeodeticPoints(TLayer& layer) {
    std::vector<int> infos;
    Search(layer, prim_kind::GeoPoint, [&](TPrimitive& point) { infos.push_back(point.Get_Info()); });
    // No point in the window: the row stays, empty.
    if (infos.empty()) return report_.SetBmkText("Points", "");
    TWTBookmark& row = *report_.AllocBookmark();
    row.Employ("Points", "");
    TPrimitiveGS& points = *static_cast<TPrimitiveGS*>(layer.Get_Prim(prim_kind::GeoPoint));
    for (std::size_t k = 0; k < infos.size(); ++k) {
      if (k > 0) row.Duplicate();
      if (!points.FindRecord(infos[k])) continue;
      GeodeticPoint(row, points, infos[k]);
    }
    row.Resign();
  }

  // A point without its register row, or with an empty code, still gets its row.
  void GeodeticPoint(TWTBookmark& row, TPrimitiveGS& point, int info) {
    CSDGeosets& geosets = source_.Cadastre.Geosets();
    TSDGeosetData data;
    std::int32_t id = 0;
    const bool known = geosets.FindGeosetByGrId(info, id) && geosets.GetGeoset(id, data);
    const TUPoint at = point.Get_Pos();
    row.SetBmkText("PointNomer", known ? data.nomer : "");
    row.SetBmkText("PointClass", std::to_string(point.Get_SBClass()));
    row.SetBmkText("PointX", ThreeDecimals(at.y));
    row.SetBmkText("PointY", ThreeDecimals(at.x));
    row.SetBmkText("PointH", ThreeDecimals(point.Get_Height()));
    row.SetBmkText("PointMX", known ? OptionalText(data.mx) : "");
    row.SetBmkText("PointMY", known ? OptionalText(data.my) : "");
    row.SetBmkText("PointMH", known ? OptionalText(data.mh) : "");
    row.SetBmkText("Stabilizirane", known ? OptionalClf(kStabilisation, data.mst) : "");
    row.SetBmkText("Signalizirane", known ? OptionalClf(kSignalisation, data.msg) : "");
    row.SetBmkText("PointNomerOld", known ? data.ono : "");
    row.SetBmkText("KartenList25000", known ? SheetOf(at) : "");
    row.SetBmkText("FizSastoianie", known && data.izravnena ? "Изравнена" : "");
  }

  void DetailPoints(TLayer& layer) {
    std::vector<int> infos;
    Search(layer, prim_kind::Chain, [&](TPrimitive& chain) { infos.push_back(chain.Get_Info()); });
    TWTBookmark& row = *report_.AllocBookmark();
    row.Employ("PodrPoints", "");
    TPrimitiveCH& chains = *layer.Get_CH();
    const double shortest = 2.0 * (source_.ViewScale / 1000);
    ListedPoints listed;
    bool first = true;
    for (const int info : infos) {
      if (!chains.FindRecord(info)) continue;
      const int count = chains.Get_PointsCount();
      if (count == 2 && chains.Get_ChainLenght() < shortest) continue;
      const bool numbered = chains.Get_PointsInfosPtr() != nullptr;
      for (int i = 0; i < count; ++i) {
        const TUPoint at = chains.Get_Points(i);
        const bool end = i == 0 || i == count - 1;
        if (end && chains.Get_ChainType() != kAlwaysListed && !listed.Add(at)) continue;
        if (!first) row.Duplicate();
        first = false;
        const int number = numbered ? chains.Get_PointsInfos(i) : 0;
        row.SetBmkText("PodrPointNomer", number != 0 ? std::to_string(number) : "");
        row.SetBmkText("PodrPointX", ThreeDecimals(at.y));
        row.SetBmkText("PodrPointY", ThreeDecimals(at.x));
        row.SetBmkText("PodrMethod", "");
        row.SetBmkText("PodrTrainoOznachavane", "");
      }
    }
    if (first) report_.SetBmkText("PodrPoints", "");
    row.Resign();
  }

  TWTReport& report_;
  const TTrgoSource& source_;
};

}  // namespace

void FillOblastSeries(TWTReport& report, const std::string& region) {
  for (int k = 2; report.Exists("Oblast" + std::to_string(k)); ++k)
    report.SetBmkText("Oblast" + std::to_string(k), region);
}

void FillTrgoBookmarks(TWTReport& report, const TTrgoSource& source) { TrgoFiller(report, source).Fill(); }
