// TDrawingNoder: the chains of a drawing noded in memory before they are written. Each line goes
// through the same steps as chain generation in a layer (cut where it crosses or touches a chain
// made before it, the chains it meets cut there too, nodes at the ends, a stretch it shares with a
// chain kept once, a line that is all duplicate refused whole), but against the chains and nodes
// of the drawing kept here: a spatial grid gives the candidates, the engine's own crossing rule
// decides. What is left at the end is written once, each chain and node in its final state.
//
// Chain generation in the layer meets only what the drawing made, which is what the noder holds,
// as long as the layer held no chain and no node within the reach of the searches: the import
// checks that before it writes, and takes the layer through the engine otherwise. Its chains get
// no labels: a layer with a class of chains that has labels goes through the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "layerstore/primitive_nd.h"
#include "shapecore/chain_insert.h"

class TPrimitiveCH;
class TPrimitiveND;

namespace drawlink {

class TDrawingNoder {
public:
  struct Chain {
    int UserIndex = 0;
    int Type = 0;
    std::vector<TUPoint> Points;
    int First = 0, Last = 0;
    TUWindow Window{};
  };
  struct Node {
    TUPoint Pos{};
    int UserIndex = 0;
    std::vector<TChainInfo> Chains;
  };

  // The layer's distance tolerance.
  explicit TDrawingNoder(double distanceEps);

  // One line as chain generation takes it: cut where it crosses (`cross`), at its own crossings
  // too (`splitSelf`), a line all of whose pieces are chains already those chains (`share`) rather
  // than a duplicate. 0, or the code of the engine's refusal, with nothing of the line kept.
  int Generate(int userIndex, int type, std::vector<TUPoint> points, bool cross, bool splitSelf, bool share,
               double eps);

  // The chains and nodes made, by the order in which chain generation would have made them.
  const std::map<int, Chain>& Chains() const { return chains_; }
  const std::map<int, Node>& Nodes() const { return nodes_; }
  // The chain the last line ended on: its last piece stored, or the chain its last piece shares.
  int LastMade() const { return lastMade_; }
  // The union of every window the noder searched, empty (false) when it searched none: chain
  // generation in the layer searches the same windows, and meets nothing the layer held before
  // where that held nothing there.
  bool Reach(TUWindow& window) const {
    window = reach_;
    return searched_;
  }

  // Everything into the layer's empty tables, each row once: nodes first, naming the Infos their
  // chains will take, then the chains. Raises when the layer's counters do not give those Infos.
  // The Infos the chains took, by the noder's. `pulse` runs every few hundred rows; it may raise
  // to stop.
  std::map<int, int> Write(TPrimitiveCH& ch, TPrimitiveND& nd, const std::function<void()>& pulse) const;

private:
  struct EndPlan;
  struct Crossed;
  // Windows in levels of square cells whose sides are powers of two: each window in the one cell
  // of the level of its size that holds its lower corner. A search meets a few cells of each level
  // whatever the unit the drawing is in and however long its lines are.
  class Grid {
  public:
    // The side of the smallest cells; a smaller window is kept in them.
    explicit Grid(double finest);
    void Add(int info, const TUWindow& w);
    void Remove(int info, const TUWindow& w);
    // The infos whose windows meet the window, ascending.
    void Collect(const TUWindow& w, std::vector<int>& out) const;

  private:
    struct Item {
      int Info;
      TUWindow Window;
    };
    struct Cell {
      std::int64_t X, Y;
      bool operator==(const Cell&) const = default;
    };
    struct CellHash {
      std::size_t operator()(const Cell& c) const;
    };
    struct Level {
      std::unordered_map<Cell, std::vector<Item>, CellHash> Cells;
      std::size_t Items = 0;
      // The widest and the tallest window the level held: a search looks that far below its own.
      double Width = 0, Height = 0;
    };
    int LevelOf(const TUWindow& w) const;
    int finest_;
    std::map<int, Level> levels_;
  };

  // The store, with what the line under way changed, to be taken back on a refusal.
  void PutChain(int info, Chain chain);
  void EraseChain(int info);
  Node& NodeToChange(int info);
  void EraseNode(int info);
  void TouchChain(int info);
  void TouchNode(int info);
  void Undo();

  // The window search of the chains and the node search, in the layer's order.
  std::vector<int> ChainsIn(const TUWindow& box) const;
  bool FindNode(const TUPoint& at, int& node) const;

  // The new chain, or 0: too short, or refused (refusal_ says why).
  int InsertChain(int userIndex, int type, TPointList list);
  enum class Plan { Planned, Again, Refused };
  Plan PlanEnds(TPointList& list, int type, EndPlan plan[2]);
  // False, with the refusal, for a duplicate; `replace` the chain the line takes the place of.
  bool FindChainToReplace(int node, double direction, int type, const std::vector<TUPoint>& points, int& replace);
  void AppendChainToNode(int node, int chain, double direction);
  void DetachChain(int node, int chain);
  void DeleteChain(int info);
  // The chain the piece runs through, or 0.
  int ExistingChain(TPointList piece, int likely) const;
  // A piece stored, collapsed or, lying on a chain already, that chain; `ofTheLine`: a piece of the
  // new line, not of a chain it cuts. Raises Refused for any other refusal.
  int InsertPiece(int userIndex, int type, const TPointList& piece, double eps, bool ofTheLine);
  void InsertCrossingChain(int userIndex, int type, TPointList line, double eps);
  void SplitSelfCrossings(int userIndex, int type, TPointList line, double eps);

  double de_;
  std::map<int, Chain> chains_;
  std::map<int, Node> nodes_;
  Grid chainGrid_, nodeGrid_;
  void Searched(const TUWindow& w) const;
  int lastChain_ = 0, lastNode_ = 0, lastMade_ = 0;
  mutable TUWindow reach_{};
  mutable bool searched_ = false;
  // Why chain generation refused the piece under way: collapsed onto a node, or a duplicate of
  // duplicateOf_ (0: of a free line).
  enum class Refusal { None, Collapsed, Duplicate };
  Refusal refusal_ = Refusal::None;
  int duplicateOf_ = 0;
  // Of the line under way: a piece of it stored, and the first chain a piece of it lay on.
  bool lineStored_ = false;
  int repeated_ = 0;
  std::unordered_map<int, std::optional<Chain>> chainsBefore_;
  std::unordered_map<int, std::optional<Node>> nodesBefore_;
};

}  // namespace drawlink
