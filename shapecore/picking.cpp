// Picking walks the kind items of a layer in their drawing order and asks each kind's find; the
// map-wide searches walk one kind over all layers and keep the strictly nearest candidate.
#include "shapecore/picking.h"

#include <cmath>
#include <functional>
#include <limits>

#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/map_search.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "platform/db/db_error.h"
#include "platform/db/read_scope.h"
#include "shapecore/chain_queries.h"
#include "shapecore/engine_errors.h"
#include "shapecore/extent_pick.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/images.h"
#include "shapecore/nodes.h"
#include "shapecore/polygon_queries.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/exception.h"

namespace {

// Starting distance of the nearest searches: a finite candidate passes the first strict comparison
// against it, and a caller still finds it in *distance when no candidate was taken.
constexpr double kFar = std::numeric_limits<double>::max();
// How often one kind is searched again after the map closed its idle tables.
constexpr int kOpenFilesRetries = 1;
// View-flag masks of the map-wide searches.
constexpr unsigned kVisible = 1, kVisibleSelectable = 3;

// Tells PickKinds how to go on: Positioned ends the walk with *prim on the hit, while None and
// Listed let the next kind be searched.
enum class KindHit { None, Listed, Positioned };

// One kind's find on the layer; *prim is the table searched.
KindHit FindKind(TLayer& layer, int kind, const TUPoint& at, double tolerance, const TBits* hidden,
                 TPrimitive** prim, TPrimInfoArr* hits) {
  // The number of the hit is dropped on return; the caller reads the hit from the table's position
  // or from the list.
  int info = 0;
  // Turns a find's code into a KindHit. The second argument says whether that find was given the
  // hit list: node and image finds take none, so their hits count as Positioned even when the
  // caller passed a list.
  const auto answer = [&](int code, bool listing) {
    if (code != 0) return KindHit::None;
    return listing && hits ? KindHit::Listed : KindHit::Positioned;
  };
  switch (kind) {
    case prim_kind::Label:
    case prim_kind::Text: {
      auto* tx = static_cast<TPrimitiveTX*>(layer.Get_Kind(prim_kind::Text));
      // Labels and free texts share one table, so the mode has to be set before every search;
      // otherwise the mode left by the previous user of the table would decide which of the two is
      // found.
      tx->SetLBMode(kind == prim_kind::Label ? 1 : 0);
      *prim = tx;
      return answer(TX_Find(tx, &at, tolerance, hidden, &info, hits), true);
    }
    case prim_kind::Chain: {
      TPrimitiveCH* ch = layer.Get_CH();
      *prim = ch;
      PlanePnt_st foot{};
      std::uint32_t segment = 0;
      std::uint8_t flag = 0;
      return answer(CH_Find(ch, &at, tolerance, hidden, &info, &foot, &segment, &flag, hits), true);
    }
    case prim_kind::Node:
      *prim = layer.Get_ND();
      return answer(ND_Find(layer.Get_ND(), &at, tolerance, hidden, &info), false);
    case prim_kind::Polygon: {
      TPrimitivePG* pg = layer.Get_PG();
      *prim = pg;
      // The polygon finds take the classes that may be hit, where the other finds take the hidden
      // ones, so the mask is converted first.
      const TBits admitted = AdmittedClasses(hidden);
      // The second polygon search runs only after the first has missed. Its code then becomes the
      // answer for the kind.
      if (PG_Find(pg, &at, tolerance, &admitted, &info, hits) == 0) return answer(0, true);
      return answer(PG_MKFind(pg, &at, tolerance, &admitted, &info, hits), true);
    }
    case prim_kind::Symbol: {
      auto* sb = static_cast<TPrimitiveSB*>(layer.Get_Kind(prim_kind::Symbol));
      *prim = sb;
      return answer(SB_Find(sb, &at, tolerance, hidden, &info, hits), true);
    }
    case prim_kind::GeoPoint: {
      auto* gs = static_cast<TPrimitiveGS*>(layer.Get_Kind(prim_kind::GeoPoint));
      *prim = gs;
      return answer(GS_Find(gs, &at, tolerance, hidden, &info, hits), true);
    }
    case prim_kind::Image: {
      auto* ix = static_cast<TPrimitiveIX*>(layer.Get_Kind(prim_kind::Image));
      *prim = ix;
      return answer(IX_Find(ix, &at, tolerance, hidden, &info), false);
    }
    default:  // raster tiles are never picked
      return KindHit::None;
  }
}

bool TooManyOpenFiles(const db::DbEngineError& e) {
  // An engine error carries a list of entries, and one matching entry anywhere in it is enough.
  for (const db::EngineEntry& entry : e.entries())
    if (entry.category() == 43 && entry.subCode() == 4) return true;
  return false;
}

// The code a failed search answers: never 0 or 1, which read as found and not found.
int FailureCode(const Exception& e) {
  // A help context of 0 or 1 becomes kSystem, while 2 or more passes unchanged. Find relies on
  // this when it takes codes above 1 as failures.
  return e.HelpContext() > 1 ? e.HelpContext() : engine_error::kSystem;
}

bool AnyHits(const TPrimInfoArr* hits) { return hits && hits->Count() > 0; }

// The layer's kinds in drawing order: 0 found, 1 not, or the code of the search that failed.
int PickKinds(TLayer& layer, TLayerItem& item, const TUPoint& at, double tolerance,
              TPrimitive** prim, bool forward, TPrimInfoArr* hits) {
  const int n = item.Count();
  for (int k = 0; k < n; ++k) {
    // Backward walks the same list from its end: with 5 kinds, k = 0 takes item 4 and k = 4 takes
    // item 0.
    TPrimitiveItem* kind = item.Item(forward ? k : n - 1 - k);
    if (!kind->Visible || !kind->Selectable) continue;
    // The loop repeats one kind, not the whole pick. With one retry allowed, the first open-files
    // error (retries = 0) closes idle tables and searches again; a second one (retries = 1) is
    // returned as a failure. Kinds already searched are not visited again, so their list entries
    // are not added twice.
    for (int retries = 0;; ++retries) {
      try {
        const KindHit hit =
            FindKind(layer, kind->Kind, at, tolerance, kind->UOMask.get(), prim, hits);
        // *prim was set by FindKind and stays on the table holding the hit. After a miss or a
        // listed hit the break leaves just the retry loop, and the next kind follows.
        if (hit == KindHit::Positioned) return 0;
        break;
      } catch (const db::DbEngineError& e) {
        if (!TooManyOpenFiles(e) || retries >= kOpenFilesRetries) {
          *prim = nullptr;
          return FailureCode(e);
        }
        // The next attempt fetches the kind's table from the layer again, so no table pointer from
        // the failed attempt is used after this call.
        layer.Map->ClosePrimTables(false);
      } catch (const Exception& e) {
        *prim = nullptr;
        return FailureCode(e);
      }
    }
  }
  *prim = nullptr;
  // *prim is cleared before this because FindKind leaves it on the last table searched, which says
  // nothing about a hit. From here on the list alone decides the answer.
  return AnyHits(hits) ? 0 : 1;
}

// 0 found, 1 not, or the code of the search that failed. The kinds are searched in one read
// transaction of the layer's database, which ends with the pick.
int PickInLayer(TLayer* layer, const TUPoint& at, double tolerance, TPrimitive** prim, bool forward,
                TPrimInfoArr* hits) {
  *prim = nullptr;
  TMap* map = layer ? layer->Map : nullptr;
  // The view flags belong to the map's item for the layer, so a layer without a map or without an
  // item there answers "not found" before any transaction is begun.
  TLayerItem* item = map ? map->GetLayer(layer) : nullptr;
  if (!item) return 1;
  if (!item->Visible || !item->Selectable) return 1;
  try {
    // Opened inside the try, so that a failure to begin the read is also answered as a code;
    // PickKinds handles the failures of its own searches. The scope outlives the whole kind walk,
    // retries included.
    const db::ReadScope read(*layer->Get_Database());
    return PickKinds(*layer, *item, at, tolerance, prim, forward, hits);
  } catch (const Exception& e) {
    *prim = nullptr;
    return FailureCode(e);
  }
}

// Walks one kind over the layers of the map that pass the mask; `visit` gets each layer's table
// and hidden mask and answers whether the walk stops. 0 when `visit` reported a candidate, 1 when
// none, the code of a failure.
int EachLayer(TMap* map, unsigned kind, const TUWindow& window, unsigned mask, bool forward,
              const std::function<bool(TPrimitive&, const TBits*, bool& taken)>& visit) {
  // One flag serves the whole walk and is handed to each visit by reference. A nearest search only
  // ever raises it, so a later layer without a candidate does not undo an earlier hit.
  bool taken = false;
  try {
    // Declared inside the try so that the search has ended before the function returns, on success
    // and on failure. Callers must therefore not keep a table reference received in `visit`.
    TMapSearchPrim search(map);
    if (forward)
      search.InitForward(window, kind, 0, mask);
    else
      search.InitBackward(window, kind, 0, mask);
    while (search.Next())
      if (visit(*search.Get_Primitive(), search.UOMask, taken)) break;
  } catch (const Exception& e) {
    // A failure outranks a candidate taken earlier: the caller gets the error code even though the
    // outputs may already hold values from a previous layer.
    return FailureCode(e);
  }
  return taken ? 0 : 1;
}

// The nearest position of a point kind in the window over the layers.
template <class Row>
int NearestPosition(TMap* map, unsigned kind, const TUWindow& window, const TUPoint& at,
                    TUPoint* position, double* distance) {
  *distance = kFar;
  return EachLayer(map, kind, window, kVisibleSelectable, true,
                   [&](TPrimitive& prim, const TBits* hidden, bool& taken) {
                     // The cast is unchecked: the template argument and `kind` must name the same
                     // primitive type, as the two callers below ensure.
                     auto& row = static_cast<Row&>(prim);
                     for (bool hit = row.FindFirst(window, 0, hidden); hit; hit = row.FindNext()) {
                       const TUPoint p = row.Get_Pos();
                       const double d = std::hypot(p.x - at.x, p.y - at.y);
                       // The comparison is strict, so of two equally near points the first one met
                       // stays. For a point at (0, 0), a candidate at (3, 4) gives 5, and a later
                       // one at (5, 0) does not replace it.
                       if (d < *distance) {
                         *distance = d;
                         *position = p;
                         taken = true;
                       }
                     }
                     // The walk goes on after a hit, because a later layer may hold a nearer
                     // point.
                     return false;
                   });
}

}  // namespace

int Find(TLayers* layers, const TUPoint* point, double tolerance, TPrimitive** prim, int forward,
         TPrimInfoArr* hits) {
  *prim = nullptr;
  // A null list counts as empty and ends as "not found" unless the hit list already had entries.
  const int n = layers ? layers->Count() : 0;
  for (int i = 0; i < n; ++i) {
    TLayerItem* item = layers->Item(forward ? i : n - 1 - i);
    if (!item || !item->Layer() || !item->Visible || !item->Selectable) continue;
    const int code = PickInLayer(item->Layer(), *point, tolerance, prim, forward != 0, hits);
    // A code of 1 means just that this layer had nothing, so the walk continues; a higher code is
    // a failure and stops it at once.
    if (code > 1) return code;
    // Without a hit list the first layer with a hit ends the walk and *prim keeps its table. With
    // one, the remaining layers are searched too and add to the same list.
    if (code == 0 && !hits) return 0;
  }
  *prim = nullptr;
  return AnyHits(hits) ? 0 : 1;
}

int FindForward(TLayers* layers, const TUPoint* point, double tolerance, TPrimitive** prim,
                TPrimInfoArr* hits) {
  return Find(layers, point, tolerance, prim, 1, hits);
}

int FindBackward(TLayers* layers, const TUPoint* point, double tolerance, TPrimitive** prim,
                 TPrimInfoArr* hits) {
  return Find(layers, point, tolerance, prim, 0, hits);
}

int LR_FindForward(TLayer* layer, const TUPoint* point, double tolerance, TPrimitive** prim,
                   TPrimInfoArr* hits) {
  return PickInLayer(layer, *point, tolerance, prim, true, hits);
}

int LR_FindBackward(TLayer* layer, const TUPoint* point, double tolerance, TPrimitive** prim,
                    TPrimInfoArr* hits) {
  return PickInLayer(layer, *point, tolerance, prim, false, hits);
}

int LR_GetObjFilters(TLayer* layer, int kind, char* layerVisible, char* layerSelectable,
                     char* kindVisible, char* kindSelectable, TBits** hidden) {
  *layerVisible = *layerSelectable = *kindVisible = *kindSelectable = 0;
  *hidden = nullptr;
  // The outputs are cleared before this test, so a caller that ignores the result sees everything
  // as hidden and unselectable, with no mask.
  if (!layer || kind < 0 || kind >= prim_kind::kCount || !layer->Map) return 1;
  TLayerItem* item = layer->Map->GetLayer(layer);
  TPrimitiveItem* kindItem = item ? item->GetPrimitiveByType(kind) : nullptr;
  if (!kindItem) return 1;
  *layerVisible = static_cast<char>(item->Visible);
  *layerSelectable = static_cast<char>(item->Selectable);
  *kindVisible = static_cast<char>(kindItem->Visible);
  *kindSelectable = static_cast<char>(kindItem->Selectable);
  *hidden = kindItem->UOMask.get();
  // The mask handed out is still owned by the kind item: the caller must not free it, nor use it
  // after the item has dropped or replaced it.
  return 0;
}

int MP_CHClosestPnt(TMap* map, const TUWindow* window, const TUPoint* point, double tolerance,
                    int* info, int* segment, TUPoint* foot, int* reserved, double* distance,
                    char* position) {
  *distance = kFar;
  return EachLayer(map, prim_kind::Chain, *window, kVisibleSelectable, true,
                   [&](TPrimitive& prim, const TBits* hidden, bool& taken) {
                     // Each layer's answer goes into locals first and is copied out only when it
                     // beats the best so far. The outputs thus always describe one single chain,
                     // whatever a farther layer returned.
                     std::int32_t i = 0, zero = 0;
                     std::uint32_t s = 0;
                     PlanePnt_st f{};
                     double d = kFar;
                     std::uint8_t flag = 0;
                     if (CH_ClosestPnt(static_cast<TPrimitiveCH*>(&prim), window, point, hidden,
                                       tolerance, &i, &s, &f, &zero, &d, &flag) == 0 &&
                         d < *distance) {
                       *distance = d;
                       *info = i;
                       *segment = static_cast<int>(s);
                       *foot = f;
                       *reserved = 0;
                       *position = static_cast<char>(flag);
                       taken = true;
                     }
                     return false;
                   });
}

int MP_CHClosestVertex(TMap* map, const TUWindow* window, const TUPoint* point, double tolerance,
                       int* info, int* vertex, TUPoint* at, int* reserved, double* distance) {
  *distance = kFar;
  return EachLayer(map, prim_kind::Chain, *window, kVisibleSelectable, true,
                   [&](TPrimitive& prim, const TBits* hidden, bool& taken) {
                     // As in the closest-point search, locals keep a farther vertex from
                     // overwriting the best one, and d starts at the largest double, so an unset
                     // distance cannot win.
                     std::int32_t i = 0, zero = 0;
                     std::uint32_t v = 0;
                     PlanePnt_st p{};
                     double d = kFar;
                     if (CH_ClosestVertex(static_cast<TPrimitiveCH*>(&prim), window, point, hidden,
                                          tolerance, &i, &v, &p, &zero, &d) == 0 &&
                         d < *distance) {
                       *distance = d;
                       *info = i;
                       *vertex = static_cast<int>(v);
                       *at = p;
                       *reserved = 0;
                       taken = true;
                     }
                     return false;
                   });
}

int MP_CHStraightPnt(TMap* map, const TUWindow* window, TLayer* ownLayer, int ownChain,
                     const TUPoint* a, const TUPoint* b, double tolerance, int* info, int* segment,
                     TUPoint* crossing, int* reserved, double* distance, char* atVertex) {
  *distance = kFar;
  return EachLayer(map, prim_kind::Chain, *window, kVisibleSelectable, true,
                   [&](TPrimitive& prim, const TBits* hidden, bool& taken) {
                     std::int32_t i = 0, zero = 0;
                     std::uint32_t s = 0;
                     PlanePnt_st c{};
                     double d = kFar;
                     std::uint8_t vertex = 0;
                     // A chain number counts only within its own layer. With ownChain 17, chain 17
                     // of ownLayer is left out, while chain 17 of another layer stays a candidate;
                     // 0 is passed there to exclude none.
                     const std::int32_t excluded = prim.Layer == ownLayer ? ownChain : 0;
                     if (CH_StraightPnt(static_cast<TPrimitiveCH*>(&prim), window, excluded, a, b,
                                        hidden, tolerance, &i, &s, &c, &zero, &d, &vertex) == 0 &&
                         d < *distance) {
                       *distance = d;
                       *info = i;
                       *segment = static_cast<int>(s);
                       *crossing = c;
                       *reserved = 0;
                       *atVertex = static_cast<char>(vertex);
                       taken = true;
                     }
                     return false;
                   });
}

int MP_SBNearestItem(TMap* map, const TUWindow* window, const TUPoint* point, double,
                     TUPoint* position, double* distance) {
  return NearestPosition<TPrimitiveSB>(map, prim_kind::Symbol, *window, *point, position, distance);
}

int MP_GSNearestItem(TMap* map, const TUPoint* point, double tolerance, TUPoint* position,
                     double* distance) {
  // The tolerance only shapes the search window here; the distance found is not compared with it
  // afterwards.
  return NearestPosition<TPrimitiveGS>(map, prim_kind::GeoPoint, PickWindow(*point, tolerance),
                                       *point, position, distance);
}

namespace {

// The search closes the tables it opened when it ends, so the hit's table is opened again after it.
int PositionHit(int code, TLayer* layer, int kind, int info, TPrimitive** prim) {
  *prim = nullptr;
  if (code != 0) return code;
  // A code of 0 means that a visit reported a hit, so `layer` and `info` have been set by then.
  TPrimitive* table = layer->Get_Kind(kind);
  // The reopened text table has to be in free-text mode before the record is looked up, as it was
  // during the search.
  if (kind == prim_kind::Text) static_cast<TPrimitiveTX*>(table)->SetLBMode(0);
  // A record that can no longer be found turns the hit into "not found", and *prim stays null.
  if (!table->FindRecord(info)) return 1;
  *prim = table;
  return 0;
}

}  // namespace

int MP_PGFind(TMap* map, TUPoint point, double tolerance, TPrimitive** prim) {
  // Layer and number are kept outside the walk because they remain usable after the search has
  // closed its tables, which the table reference does not.
  TLayer* layer = nullptr;
  int info = 0;
  // The mask asks for visibility alone, so polygons of unselectable layers are found too. The
  // backward walk makes the last layer win where several overlap.
  const int code = EachLayer(map, prim_kind::Polygon, PickWindow(point, tolerance), kVisible, false,
                             [&](TPrimitive& table, const TBits* hidden, bool& taken) {
                               const TBits admitted = AdmittedClasses(hidden);
                               // Plain assignment is enough here: the walk stops at the first
                               // true, so the last value written is the result of the whole
                               // search.
                               taken = PG_Find(static_cast<TPrimitivePG*>(&table), &point,
                                               tolerance, &admitted, &info, nullptr) == 0;
                               // Also written on a miss, which does no harm because PositionHit
                               // reads it only when the code is 0.
                               layer = table.Layer;
                               return taken;
                             });
  return PositionHit(code, layer, prim_kind::Polygon, info, prim);
}

int MP_TXFind(TMap* map, TUPoint point, double tolerance, TPrimitive** prim) {
  TLayer* layer = nullptr;
  int info = 0;
  const int code = EachLayer(map, prim_kind::Text, PickWindow(point, tolerance), kVisible, false,
                             [&](TPrimitive& table, const TBits* hidden, bool& taken) {
                               auto* tx = static_cast<TPrimitiveTX*>(&table);
                               // Set for each layer's table before its search, so that labels are
                               // not taken for free texts.
                               tx->SetLBMode(0);
                               taken = TX_Find(tx, &point, tolerance, hidden, &info, nullptr) == 0;
                               layer = table.Layer;
                               // The first text found ends the walk, with its layer and number
                               // already stored for PositionHit.
                               return taken;
                             });
  return PositionHit(code, layer, prim_kind::Text, info, prim);
}
