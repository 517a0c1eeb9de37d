// TRingTracer: finds the closed ring of chains around a polygon marker by walking the planar graph
// of chains and nodes with the polygon on the right, backing up from dead ends and cutting out
// dangling chains and bridges walked twice.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layerstore/primitive_ch.h"
#include "utils/transform_helpers.h"

class TLayer;

// A ring may hold at most this many chains.
inline constexpr int kRingLimit = 3000;

class TRingTracer {
public:
  TRingTracer(TLayer& layer, int polygonType);

  // True when a ring surrounds the marker; the ring, its flags (1: walked forward, the polygon on
  // the chain's right), outline, area and window are then set.
  bool Trace(const TUPoint& marker);

  std::vector<int> Ring;
  std::vector<std::uint8_t> Flags;
  std::vector<TUPoint> Outline;
  double Area = 0;
  TUWindow Window{};

private:
  struct TChainData {
    int Type, First, Last;
    TNeighbourPGs Sides;  // of the polygon type traced
    std::vector<TUPoint> Points;
    bool CounterClockwise;
  };
  struct TCandidate {
    int Chain;
    double Y;
    int Side;
  };

  const TChainData& Chain(int info);
  bool Bounds(const TChainData& c) const { return c.Type >= type_ && c.Type <= 5; }
  std::vector<TCandidate> FindStartChains(const TUPoint& p);
  bool TraceFrom(const TCandidate& start, const TUPoint& p);
  int NextChainAtNode(int node, int arriving);
  bool Finish(const TUPoint& p);

  TLayer& layer_;
  int type_;
  std::unordered_map<int, TChainData> chains_;
};
