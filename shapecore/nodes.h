// The node operations: finding a node at a point, a node's window, and the attachment of chain
// ends to nodes that chain generation and deletion rely on (node_joins.h joins a node's chains).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "layerstore/primitive.h"
#include "utils/exception.h"

class TPrimitiveND;
class TPrimitiveCH;

// 0 when a node lies at the point within the tolerance (the first met by the window search; the
// table is positioned on it and *info is its Info), 1 when none.
int ND_Find(TPrimitiveND* nd, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info);
// While it lives, an operation's finds of nodes at points on one node table are kept: the same
// point asked again (the shared end of two pieces, an end planned once more after a snap) is
// answered without the window search. The node functions below keep the finds true as they add and
// remove nodes; whatever changes nodes in another way drops them with Forget.
class TNodeFinds {
public:
  explicit TNodeFinds(TPrimitiveND& nd);
  ~TNodeFinds();
  TNodeFinds(const TNodeFinds&) = delete;
  TNodeFinds& operator=(const TNodeFinds&) = delete;

  // ND_Find without hidden classes, through the finds kept for the table if any: true and the
  // table on the node, or false.
  static bool Find(TPrimitiveND& nd, const TUPoint& at, double tolerance, int& node);
  // A node was added at the point, or removed; every find of the table that it may change goes.
  static void Added(TPrimitiveND& nd, const TUPoint& at, int node);
  static void Removed(TPrimitiveND& nd, int node);
  static void Forget(TPrimitiveND& nd);

private:
  struct TFound {
    TUPoint At;
    double Tolerance;
    int Node;  // 0: none there
  };
  template <class F>
  static void ForEachOf(TPrimitiveND& nd, F&& f);

  TPrimitiveND& nd_;
  TNodeFinds* outer_;
  std::vector<TFound> found_;
};

TUWindow* ND_GetWindow(TUWindow* out, TPrimitiveND* nd);

// Two chains leave a node in the same direction below this difference of angles (0.01 degree).
inline constexpr double kSameDirection = 0.000174533;

// Whether two chains lie on each other within the tolerance: their ends meet, either way, and
// every vertex of each lies within the tolerance of the other. Two lines that leave a node the same
// way and then part are not such a pair, however close their directions.
bool ChainsLieOnEachOther(const TUPoint* a, int na, const TUPoint* b, int nb, double tolerance);

// The duplicate line error (20522) of a chain that a chain lying on it refuses: that chain's Info.
class TDuplicateLine : public Exception {
public:
  explicit TDuplicateLine(int chain);
  int Chain() const { return chain_; }

private:
  int chain_;
};

// A chain a node lists, as the duplicate rule reads it; its points stay valid for the one call.
struct TListedChain {
  int Type = 0;
  const TUPoint* Points = nullptr;
  int Count = 0;
};

// The duplicate rule of a node, for the engine and for a drawing noded in memory alike: a new
// chain of `type` through `points` whose end on the node leaves it in `direction`, against the
// node's entries. An entry leaving the same way whose chain lies on the new one is a duplicate: a
// chain of type 254, or of a lower type than a new chain not of 254, is replaced (the last such
// wins); any other refuses the new chain. `chainOf` reads a listed chain; it raises for one that
// is missing.
struct TDuplicateVerdict {
  int Replace = 0;
  bool Refused = false;
  int RefusedBy = 0;
};
TDuplicateVerdict DuplicateRule(const TChainInfo* entries, int count, double direction, int type,
                                const std::vector<TUPoint>& points, double tolerance,
                                const std::function<TListedChain(int chain)>& chainOf);

// The chain that a new chain of `type` through `points` leaving the positioned node in
// `direction` replaces (0 when none); raises TDuplicateLine for a duplicate it may not replace,
// 12289 when a listed chain is missing.
int FindChainToReplace(TPrimitiveND& nd, TPrimitiveCH& ch, double direction, int type,
                       const std::vector<TUPoint>& points, double tolerance);
// Appends (chain, direction) to the positioned node and posts it.
void AppendChainToNode(TPrimitiveND& nd, int chain, double direction);
// Removes the chain from the node; a node left without chains is deleted. A missing node or a chain
// not in its list changes nothing.
void DetachChain(TPrimitiveND& nd, int node, int chain);
