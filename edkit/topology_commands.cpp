// The node, polygon, geodetic-point and label commands.
#include "edkit/topology_commands.h"

#include <string>
#include <vector>

#include "edkit/edit_frame.h"
#include "edkit/edkit_strings.h"
#include "edkit/forming_refusals.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/labels.h"
#include "shapecore/node_joins.h"
#include "shapecore/nodes.h"
#include "shapecore/picking.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/polygon_nesting.h"
#include "shapecore/polygon_queries.h"
#include "viewkit/panel_wst.h"

using namespace edit_frame;

namespace {

// GS_QuadAttractCHs's flags: report the progress.
constexpr int kAttractWithPulses = 1;
// PG_QuadFree's mode: dissolve with progress messages.
constexpr int kFreeWithPulses = 1;
// The label sweeps report their progress.
constexpr int kLabelPulses = 1;
// The labels' texts regenerated for the owner itself.
constexpr int kOwnerItself = 0;

// What one pick of a topology command does: find the object under the point (false: nothing
// there), then change it and give the engine's code.
struct TPickedEdit {
  std::function<bool(const TUPoint& point, double tolerance)> find;
  std::function<int()> change;
  std::vector<int> kinds;  // whose caches the change empties
  // The change may have written before it gave its code (labels made anew lose the old ones
  // before they get a text): drawn then too.
  bool writesBeforeCode = false;
  // What stands in the way, for a code the engine gives without saying it; "" leaves the code's
  // own text.
  std::function<std::string(int code)> explain;
};

// Every change is drawn from the emptied caches at once, the object itself before others.
int PickedCommand(TPanelWst& panel, TLayer& layer, QMenu* menu, const QString& prompt, const TPickedEdit& edit) {
  const double tolerance = PickTolerance(panel);
  return PickLoop(panel, menu, prompt, [&](const TUPoint& point) {
    if (!edit.find(point, tolerance)) return kNoCall;
    const int code = edit.change();
    if (code == 0 || edit.writesBeforeCode) {
      for (int kind : edit.kinds) ClearCache(layer, kind);
      panel.Redraw();
    }
    const std::string why = code != 0 && edit.explain ? edit.explain(code) : std::string();
    if (why.empty())
      ShowCode(code);
    else
      ShowRefusal(why);
    return code;
  });
}

void QuadLabels(TPanelWst& panel, TLayer& layer, int prompt, int (*sweep)(TLayer*, const TUWindow*, int)) {
  WindowCommand(panel, layer, nullptr, prompt, [&](TUWindow& window) {
    TDrawerScope drawer(panel);
    return sweep(&layer, &window, kLabelPulses);
  });
}

// The primitive of any shown and selectable kind under the point.
std::function<bool(const TUPoint&, double)> AnyPrimitive(TLayer& layer, TPrimitive*& prim) {
  return [&layer, &prim](const TUPoint& point, double tolerance) {
    prim = nullptr;
    return edit_frame::PickForward(&layer, &point, tolerance, &prim, nullptr) == 0 && prim;
  };
}

}  // namespace

int END_Join(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  if (!KindSelectable(*layer, prim_kind::Chain)) return kFailedResult;
  TPrimitiveND& nd = *layer->Get_ND();
  return PickedCommand(*panel, *layer, menu, edkit_string::Text(edkit_string::kJoin),
                       {[&](const TUPoint& point, double tolerance) {
                          int info = 0;
                          // The node is picked whatever classes the view hides.
                          return ND_Find(&nd, &point, tolerance, nullptr, &info) == 0;
                        },
                        [&] {
                          int joined = 0;
                          return ND_JoinCHs(&nd, 0, &joined);
                        },
                        {prim_kind::Node, prim_kind::Chain, prim_kind::Polygon}});
}

void END_QuadJoin(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  if (!KindSelectable(*layer, prim_kind::Chain)) return;
  TPrimitiveND& nd = *layer->Get_ND();
  WindowCommand(*panel, *layer, menu, edkit_string::kQuadJoin,
                [&](TUWindow& window) { return ND_QuadJoinCHs(&nd, &window, nullptr); });
}

int EPG_Form(TPanelWst* panel, TLayer* layer, QMenu* menu, const std::function<void(TPrimitive*)>& onFormed) {
  TPrimitivePG& pg = *layer->Get_PG();
  int info = 0;
  return PickedCommand(
      *panel, *layer, menu, edkit_string::Text(edkit_string::kForm),
      {[&](const TUPoint& point, double tolerance) {
         const TBits admitted = PolygonFilter(*layer, pg);
         return PG_MKFind(&pg, &point, tolerance, &admitted, &info, nullptr) == 0;
       },
       [&] {
         const int code = PG_Form(&pg);
         if (code == 0 && onFormed && pg.FindRecord(info)) onFormed(&pg);
         return code;
       },
       {prim_kind::Polygon},
       false,
       [&](int code) {
         // The engine finds no ring round the marker and says no more.
         if (code != engine_error::kFailed || !pg.FindRecord(info)) return std::string();
         return forming_refusal::MarkerText({pg.Get_Pos(), pg.Get_PGType(), forming_refusal::WhyNoRing(pg)});
       }});
}

void EPG_QuadForm(TPanelWst* panel, TLayer* layer, QMenu* menu, const std::function<void(TPrimitive*)>& onFormed) {
  TPrimitivePG& pg = *layer->Get_PG();
  WindowCommand(*panel, *layer, menu, edkit_string::kQuadForm, [&](TUWindow& window) {
    return PG_QuadForming(&pg, window, nullptr, [&](TPrimitivePG* formed) {
      if (onFormed) onFormed(formed);
    });
  });
}

int EPG_Free(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  TPrimitivePG& pg = *layer->Get_PG();
  return PickedCommand(*panel, *layer, menu, edkit_string::Text(edkit_string::kFree),
                       {[&](const TUPoint& point, double tolerance) {
                          int info = 0;
                          const TBits admitted = PolygonFilter(*layer, pg);
                          return PG_Find(&pg, &point, tolerance, &admitted, &info, nullptr) == 0;
                        },
                        [&] { return PG_Free(&pg, 0, 0); },
                        {prim_kind::Polygon}});
}

void EPG_QuadFree(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  TPrimitivePG& pg = *layer->Get_PG();
  WindowCommand(*panel, *layer, menu, edkit_string::kQuadFree,
                [&](TUWindow& window) { return PG_QuadFree(&pg, window, kFreeWithPulses, nullptr); });
}

void EPG_Nested(TLayer* layer) {
  Guarded(
      [&] {
        const TUWindow window = TLayer::QuadToWind(layer->Get_RedactionQuad());
        const int code = PG_Nested(layer->Get_PG(), window);
        ShowCode(code);
        return code;
      },
      kFailedResult);
}

void EGS_AttractCHs(TPanelWst* panel, TLayer* layer, QMenu* menu, double tolerance) {
  auto& gs = *static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint));
  PickedCommand(*panel, *layer, menu, edkit_string::Text(edkit_string::kAttract),
                {[&](const TUPoint& point, double pick) {
                   int info = 0;
                   return GS_Find(&gs, &point, pick, KindFilter(*layer, gs), &info, nullptr) == 0;
                 },
                 [&] { return GS_AttractCHs(&gs, 0, tolerance); },
                 {prim_kind::Chain, prim_kind::Node, prim_kind::Polygon}});
}

void EGS_QuadAttractCHs(TPanelWst* panel, TLayer* layer, QMenu* menu, double tolerance) {
  auto& gs = *static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint));
  WindowCommand(*panel, *layer, menu, edkit_string::kQuadAttract, [&](TUWindow& window) {
    return GS_QuadAttractCHs(&gs, &window, nullptr, kAttractWithPulses, tolerance);
  });
}

void E_GenLBs(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  TPrimitive* prim = nullptr;
  PickedCommand(*panel, *layer, menu, QStringLiteral("[Регенериране на етикети] Посочете примитив"),
                {AnyPrimitive(*layer, prim), [&] { return GenerateLBs(prim); }, {prim_kind::Label}, true});
}

void E_UpdateLBs(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  TPrimitive* prim = nullptr;
  PickedCommand(*panel, *layer, menu, QStringLiteral("[Опресняване на етикети] Посочете примитив"),
                {AnyPrimitive(*layer, prim), [&] { return UpdateLBs(prim, kOwnerItself); }, {prim_kind::Label}});
}

void E_QuadGenLBs(TPanelWst* panel, TLayer* layer) {
  QuadLabels(*panel, *layer, edkit_string::kQuadGenLabels, &QuadGenLBs);
}

void E_QuadUpdateLBs(TPanelWst* panel, TLayer* layer) {
  QuadLabels(*panel, *layer, edkit_string::kQuadUpdateLabels, &QuadUpdateLBs);
}

void ELB_FreeGen(TPanelWst*, TLayer*, QMenu*) {}
