// TChainGraph: the chains and nodes a ring walk reads. Alone it reads rows from the layer's tables
// when first asked and keeps them; preloaded, it holds every chain and node of a window from one
// search per kind and answers start strips from an in-memory index, so a run over many markers
// reads each row once. Sides taken in memory are seen by every later walk over the same graph.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"

class TLayer;

// Chains of types 0 to this bound polygons; the rest are read for their type and nodes only.
inline constexpr int kHighestBoundingType = 5;

struct TGraphChain {
  int Info = 0;
  int Type = 0;
  int First = 0;
  int Last = 0;
  std::array<TNeighbourPGs, 6> Sides{};  // per polygon type
  std::vector<TUPoint> Points;
  bool CounterClockwise = false;
  // The row's state, for telling beforehand whether a change of it would be refused.
  TQuadWindow Quad{};
  int Rid = 0;
  int DeathHS = 0;
  db::KeptRow Row;       // as the graph read it; empty for a type that bounds no polygon
  bool Changed = false;  // given a side in memory
};

class TChainGraph {
public:
  explicit TChainGraph(TLayer& layer);
  ~TChainGraph();
  TChainGraph(const TChainGraph&) = delete;
  TChainGraph& operator=(const TChainGraph&) = delete;

  // Reads every chain and node meeting the window; start strips inside it are then answered from
  // memory, anything else is still read from the tables.
  void Preload(const TUWindow& window);

  // The chain; raises engine_error::kMissingRecord when its row is missing. The reference stays
  // valid.
  const TGraphChain& Chain(int info);
  // The chain ends at the node; raises engine_error::kMissingRecord when its row is missing.
  const std::vector<TChainInfo>& NodeChains(int node);
  // Visits the chains whose quad meets the quad of the window, highest quad top first, those of one
  // top in the order of the layer's window search, with their place in that search; stops when
  // `visit` returns false.
  void StripChains(const TUWindow& window,
                   const std::function<bool(const TGraphChain&, int order)>& visit);
  // Records a polygon on a side of a chain (right: the side for a walk from first to last point).
  void TakeSide(int chain, int type, bool right, int polygon);
  // The chains given sides by TakeSide, in the order first given.
  const std::vector<const TGraphChain*>& Changed() const { return changed_; }

  // The lower edge of start strips: the redaction quad's, else the layer's window's.
  double StripBottom() const;

private:
  class TStripIndex;

  TGraphChain& Store(TPrimitiveCH& ch);

  TLayer& layer_;
  std::unordered_map<int, TGraphChain> chains_;
  std::unordered_map<int, std::vector<TChainInfo>> nodes_;
  std::unique_ptr<TStripIndex> index_;
  std::vector<const TGraphChain*> changed_;  // into chains_, whose elements stay where they are
};
