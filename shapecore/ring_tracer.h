// TRingTracer: finds the closed ring of chains around a polygon marker by walking the planar graph
// of chains and nodes with the polygon on the right, backing up from dead ends and cutting out
// dangling chains and bridges walked twice. It reads the graph through a TChainGraph, so a single
// polygon and a window run walk by the same rules.
#pragma once

#include <cstdint>
#include <vector>

#include "utils/transform_helpers.h"

class TChainGraph;
struct TGraphChain;

// A ring may hold at most this many chains.
inline constexpr int kRingLimit = 3000;

class TRingTracer {
public:
  TRingTracer(TChainGraph& graph, int polygonType);

  // True when a ring surrounds the marker; the ring, its flags (1: walked forward, the polygon on
  // the chain's right), outline, area and window are then set. A type outside 0 to 5 has no ring.
  bool Trace(const TUPoint& marker);
  // The window searched for the start chains of a marker.
  static TUWindow StartStrip(const TChainGraph& graph, const TUPoint& marker);

  std::vector<int> Ring;
  std::vector<std::uint8_t> Flags;
  std::vector<TUPoint> Outline;
  double Area = 0;
  TUWindow Window{};

private:
  struct TCandidate {
    int Chain;
    double Y;
    int Side;
    int Order;  // in the strip search
  };

  bool Bounds(const TGraphChain& c) const;
  std::vector<TCandidate> FindStartChains(const TUPoint& p);
  bool TraceFrom(const TCandidate& start, const TUPoint& p);
  int NextChainAtNode(int node, int arriving);
  bool Finish(const TUPoint& p);

  TChainGraph& graph_;
  int type_;
  std::vector<int> nodes_;
};
