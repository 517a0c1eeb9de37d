// The two chains of a node joined into one, at one node or at every node of a window.
#include "shapecore/node_joins.h"

#include <vector>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/transaction.h"
#include "planemath/plane_geometry.h"
#include "shapecore/chain_edit.h"
#include "shapecore/engine_errors.h"
#include "shapecore/nodes.h"
#include "shapecore/operation_scope.h"
#include "shapecore/pulse_scope.h"

int ND_JoinCHs(TPrimitiveND* nd, int info, int* newInfo) {
  if (info != 0 && !nd->FindRecord(info)) return engine_error::kNotApplicable;
  if (nd->Get_ChainsCount() != 2) return engine_error::kNotApplicable;
  const TChainInfo a = nd->Get_Chains(0), b = nd->Get_Chains(1);
  if (a.Chain == b.Chain) return engine_error::kNotApplicable;
  const TUPoint at = nd->Get_Pos();
  TLayer& layer = *nd->Layer;
  return RunOperation(layer, GroupRule::Own, engine_error::kSystem, nd, [&] {
    return JoinTwoChains(*layer.Get_CH(), a.Chain, b.Chain, at, newInfo);
  });
}

namespace {

// Sets the layer's DirectWrite flag for a sweep and gives the caller's value back however the
// sweep ends, after its group was applied or cancelled.
class TDirectWriteScope {
public:
  explicit TDirectWriteScope(TLayer& layer) : layer_(layer), saved_(layer.DirectWrite) {
    layer_.DirectWrite = 1;
  }
  ~TDirectWriteScope() { layer_.DirectWrite = saved_; }
  TDirectWriteScope(const TDirectWriteScope&) = delete;
  TDirectWriteScope& operator=(const TDirectWriteScope&) = delete;

private:
  TLayer& layer_;
  std::int32_t saved_;
};

// The nodes lying inside the window, collected before the sweep changes the table under the search.
std::vector<int> NodesIn(TPrimitiveND* nd, const TUWindow& window, const TBits* hidden) {
  std::vector<int> infos;
  TFind find;
  for (bool hit = find.FindFirst(nd, window, kSearchInside, hidden); hit; hit = find.FindNext())
    infos.push_back(nd->Get_Info());
  return infos;
}

}  // namespace

int ND_QuadJoinCHs(TPrimitiveND* nd, const TUWindow* window, const TBits* hidden) {
  const std::vector<int> nodes = NodesIn(nd, *window, hidden);
  if (nodes.empty()) return 0;
  TLayer& layer = *nd->Layer;
  const PlaneBox_cl box(PlanePnt_st{window->XMin, window->YMin},
                        PlanePnt_st{window->XMax, window->YMax}, layer.Get_DistanceEps());
  TDirectWriteScope direct(layer);
  TPulseScope pulses(layer, prim_kind::Node, *window);
  return RunOperation(layer, GroupRule::Always, engine_error::kSystem, nd, [&] {
    try {
      for (int info : nodes) {
        // A join made earlier in the sweep may have removed the node.
        if (!nd->FindRecord(info)) continue;
        TUWindow at;
        layer.PulseFunc(*ND_GetWindow(&at, nd));
        if (!box.NXMU_PntInBox({at.XMin, at.YMin})) continue;
        // No undo restores a join that failed halfway under DirectWrite: its savepoint does.
        TTransaction join(*layer.Get_Database());
        int joined = 0;
        const int code = ND_JoinCHs(nd, 0, &joined);
        if (code == 0) join.Commit();
        // Nodes with one or three chains stay as they are; only a broken database ends the sweep.
        if (code == engine_error::kSystem) engine_error::Throw(engine_error::kSystem);
      }
    } catch (const Exception&) {
      try {
        layer.PulseFunc(100);
      } catch (const Exception&) {
        // The failure that ended the sweep is the one to report.
      }
      throw;
    }
    layer.PulseFunc(100);
    return 0;
  });
}
