// The vector transformation of layers. The whole run is one database transaction: the layer writes
// directly (no undo records), so a failure or a stop rolls the transaction back instead.
#include "shapecore/layer_transform.h"

#include <string>
#include <type_traits>
#include <vector>

#include "formkit/progress_mngr_base.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/pulse.h"
#include "layerstore/transaction.h"
#include "platform/db/table.h"
#include "shapecore/chain_generate.h"
#include "shapecore/chain_queries.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/kind_operations.h"
#include "shapecore/operation_scope.h"
#include "shapecore/polygon_forming.h"
#include "utils/errors.h"
#include "utils/exception.h"

namespace {

const char* const kCaption = "Векторна трансформация";
// The largest quad: the redaction of a transformation takes the whole layer.
constexpr int kLargestQuad = 2147483646;
constexpr TQuadWindow kWholeLayer{-kLargestQuad, -kLargestQuad, kLargestQuad, kLargestQuad};

using namespace prim_kind;

struct TKindStep {
  int Kind;
  const char* Message;
};
// The order in which a whole layer is moved.
constexpr TKindStep kLayerSteps[] = {
    {Symbol, "Трансформация на условни знаци"}, {GeoPoint, "Трансформация на г. точки"},
    {Text, "Трансформация на надписи"},         {Label, "Трансформация на етикети"},
    {Chain, "Трансформация на вериги"},         {Node, "Трансформация на възли"},
    {Polygon, "Трансформация на контури"}};

TUPoint Moved(const TUPoint& p, const TrMatrix33_cl& m) { return p * m; }

// The progress window when there is one, and the user's stop through it.
class TProgress {
public:
  explicit TProgress(TProgressMngrBase* p) : p_(p) {}
  ~TProgress() {
    if (p_) p_->Hide();
  }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  void Begin(const char* message, int count, bool first) {
    if (!p_) return;
    if (first) p_->SetCaption(kCaption);
    p_->SetMessage(message);
    p_->SetInterval(0, count);
    if (first) p_->Show();
  }
  void Step(int position) {
    if (!p_) return;
    p_->SetProgress(position);
    if (p_->IsStopped()) throw EUserBreak();
  }

private:
  TProgressMngrBase* p_;
};

// The window of a symbol, point or text from the corners of its extent at its new place.
template <class K>
void SetExtentWindow(K& row) {
  TLocalArray<PlanePnt_st, 0> corners;
  row.GetExtent(corners);
  if (corners.Count() == 0) return;
  row.Set_Window(Transformhelpers::UWindow_OfPoints(&corners[0], corners.Count()));
}

// Moves the positioned row of a kind with a position. A row that cannot be changed keeps its old
// values and the run goes on.
template <class K>
void MovePositioned(K& row, const TrMatrix33_cl& m) {
  try {
    const TUPoint at = Moved(row.Get_Pos(), m);
    row.ModifyRecord();
    row.Set_Pos(at);
    if constexpr (std::is_same_v<K, TPrimitivePG>)
      row.Set_Window({at.x, at.y, at.x, at.y});  // the marker's window follows the marker
    else if constexpr (!std::is_same_v<K, TPrimitiveND>)
      SetExtentWindow(row);
    row.PostRecord(true, true);
  } catch (const EUserBreak&) {
    throw;
  } catch (const Exception&) {
    if (row.Get_Editing()) row.PostRecord(false, true);
  }
}

void MoveChain(TPrimitiveCH& ch, const TrMatrix33_cl& m) {
  try {
    const int n = ch.Get_PointsCount();
    std::vector<TUPoint> points(ch.Get_PointsPtr(), ch.Get_PointsPtr() + n);
    for (TUPoint& p : points) p = Moved(p, m);
    ch.ModifyRecord();
    if (n > 0) ch.Set_Points(0, points[0]);
    std::copy(points.begin(), points.end(), ch.Get_PointsPtr());
    TUWindow window{};
    CH_Rect(&window, n, points.data());
    ch.Set_Window(window);
    ch.PostRecord(true, true);
  } catch (const EUserBreak&) {
    throw;
  } catch (const Exception&) {
    if (ch.Get_Editing()) ch.PostRecord(false, true);
  }
}

// Moves the positioned row of the kind.
void MoveRow(TPrimitive& row, int kind, const TrMatrix33_cl& m) {
  switch (kind) {
    case Chain: return MoveChain(static_cast<TPrimitiveCH&>(row), m);
    case Node: return MovePositioned(static_cast<TPrimitiveND&>(row), m);
    case Polygon: return MovePositioned(static_cast<TPrimitivePG&>(row), m);
    case Symbol: return MovePositioned(static_cast<TPrimitiveSB&>(row), m);
    case GeoPoint: return MovePositioned(static_cast<TPrimitiveGS&>(row), m);
    default: return MovePositioned(static_cast<TPrimitiveTX&>(row), m);  // texts and labels
  }
}

// The Infos of the kind's rows in Info order, each once.
std::vector<int> InfosOf(TPrimitive& kind) {
  std::vector<int> infos;
  kind.Set_PrimaryKey(false);
  for (bool row = kind.Table().first(); row; row = kind.Table().next())
    if (const int info = kind.Get_Info(); infos.empty() || infos.back() != info)
      infos.push_back(info);
  return infos;
}

// The common frame: direct writes, the redaction over the whole layer and one transaction; the
// layer as before the call unless the run went through.
template <class F>
int InWholeLayerRun(TLayer& layer, TProgressMngrBase* progress, F&& run) {
  struct TDirectWrite {
    TLayer& layer;
    std::int32_t was;
    ~TDirectWrite() { layer.DirectWrite = was; }
  } direct{layer, layer.DirectWrite};
  layer.DirectWrite = 1;
  TProgress shown(progress);
  try {
    TTransaction transaction(*layer.Get_Database());
    layer.BeginRedaction(kWholeLayer, kCaption);
    try {
      const int code = RunOperation(layer, GroupRule::Always, 0, nullptr, [&] {
        run(shown);
        return 0;
      });
      if (code != 0) {
        layer.CancelRedaction();
        return code;
      }
      layer.ApplyRedaction();
    } catch (const Exception&) {
      layer.CancelRedaction();
      throw;
    }
    transaction.Commit();
    return 0;
  } catch (const EUserBreak&) {
    return Errors::kUserBreakCode;
  } catch (const Exception& e) {
    return e.HelpContext() != 0 ? e.HelpContext() : engine_error::kFailed;
  }
}

// The layer's own cursor of the kind (texts and labels share one, in their mode), or null when
// the layer has no table of it.
TPrimitive* KindOf(TLayer& layer, int kind) {
  return HasKindTable(layer, kind) ? layer.Get_Prim(kind) : nullptr;
}

// A chain as it will be generated again at its new place.
struct TChainSnapshot {
  int UserIndex;
  int Type;
  TPointList Points;
};

}  // namespace

int TransfromLayer(TLayer* layer, const TrMatrix33_cl& matrix, TProgressMngrBase* progress) {
  if (!layer) return 1;
  return InWholeLayerRun(*layer, progress, [&](TProgress& shown) {
    bool first = true;
    for (const TKindStep& step : kLayerSteps) {
      TPrimitive* present = KindOf(*layer, step.Kind);
      if (!present) continue;
      TPrimitive& kind = *present;
      const std::vector<int> infos = InfosOf(kind);
      shown.Begin(step.Message, static_cast<int>(infos.size()), first);
      first = false;
      for (std::size_t i = 0; i < infos.size(); ++i) {
        if (kind.FindRecord(infos[i])) MoveRow(kind, step.Kind, matrix);
        shown.Step(static_cast<int>(i + 1));
      }
    }
    shown.Begin("Формиране на контури", 100, false);
    shown.Step(0);
    if (TPrimitivePG* pg = layer->Get_PG()) {
      const int code = PG_QuadFree(pg, TLayer::QuadToWind(kWholeLayer), 1, nullptr);
      if (code != 0) engine_error::Throw(code);
    }
    shown.Step(50);
  });
}

int TransfromSelected(TLayer* layer, const TLocalArray<TPrimInfo, 0>* selection,
                      const TrMatrix33_cl& matrix, TProgressMngrBase* progress) {
  if (!layer) return 1;
  const int count = selection->Count();
  return InWholeLayerRun(*layer, progress, [&](TProgress& shown) {
    bool first = true;
    for (const TKindStep& step : kLayerSteps) {
      if (step.Kind == Chain || step.Kind == Node) continue;
      const bool isPolygon = step.Kind == Polygon;
      if (isPolygon) {
        // Chains between the points and the polygons: the polygons are freed from the moved rings.
        std::vector<TChainSnapshot> chains;
        TPrimitiveCH& ch = *layer->Get_CH();
        shown.Begin("Трансформация на вериги", count, false);
        for (int i = 0; i < count; ++i) {
          if ((*selection)[i].Kind != Chain || !ch.FindRecord((*selection)[i].Info)) continue;
          TChainRow row = ReadChainRow(ch);
          for (TUPoint& p : row.Points) p = Moved(p, matrix);
          chains.push_back(
              {row.UserIndex, row.Type, {std::move(row.Points), std::move(row.Infos)}});
          if (const int code = DeletePrimitive(&ch, {})) engine_error::Throw(code);
          shown.Step(i);
        }
        shown.Begin("Трансформация на вериги", static_cast<int>(chains.size()), false);
        for (std::size_t i = 0; i < chains.size(); ++i) {
          // A chain that cannot be stored at its new place ends the run: it must not be lost.
          std::vector<std::uint32_t> made;
          GenerateChain(ch, chains[i].UserIndex, chains[i].Type, std::move(chains[i].Points), true,
                        true, layer->Get_DistanceEps(), made);
          shown.Step(static_cast<int>(i));
        }
      }
      TPrimitive* present = KindOf(*layer, step.Kind);
      if (!present) continue;
      TPrimitive& kind = *present;
      shown.Begin(step.Message, count, first);
      first = false;
      for (int i = 0; i < count; ++i) {
        const TPrimInfo& item = (*selection)[i];
        if (item.Kind != step.Kind || !kind.FindRecord(item.Info)) continue;
        if (isPolygon && PG_Free(static_cast<TPrimitivePG*>(&kind), 0, 0) != 0) continue;
        if (isPolygon && !kind.FindRecord(item.Info)) continue;
        MoveRow(kind, step.Kind, matrix);
        shown.Step(i);
      }
    }
  });
}
