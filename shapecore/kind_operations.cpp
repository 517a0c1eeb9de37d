// The operations over all kinds, dispatched on the kind cursor's table.
#include "shapecore/kind_operations.h"

#include <memory>
#include <utility>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/layer_search.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_class.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_rs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "platform/db/database.h"
#include "shapecore/chain_edit.h"
#include "shapecore/chain_generate.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/images.h"
#include "shapecore/labels.h"
#include "shapecore/operation_scope.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/pulse_scope.h"
#include "shapecore/row_edit.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/exception.h"

namespace {

using namespace prim_kind;

// A record found by the window search, taken before anything is deleted.
struct TFound {
  int Type;
  int Info;
  TUWindow Window;
};

// A cursor of its own on the kind, so that the layer's cursors stay where the callers left them;
// null when the layer has no table of the kind.
std::unique_ptr<TPrimitive> KindCursor(TLayer& layer, int type) {
  if (type < 0 || type >= prim_kind::kCount || !HasKindTable(layer, type)) return nullptr;
  return std::unique_ptr<TPrimitive>(c_PrimitiveClass[type].New(&layer, true));
}

// The code of a kind's own operation, raised with its text: the copy's group is cancelled whole, as
// a copy that lost an object is not done.
void RaiseIfFailed(int code) {
  if (code != 0) engine_error::Throw(code);
}

// Copies one listed record into the target inside the run's group; the new Info of a polygon or
// geodetic point (the kinds whose copies are announced), else 0. A record of any kind that cannot
// be stored fails the copy.
int CopyOne(TPrimitive& from, int kind, TLayer& target, bool split, std::vector<int>& polygons) {
  int made = 0;
  switch (kind) {
    case Symbol: {
      auto& sb = static_cast<TPrimitiveSB&>(from);
      const TUPoint at = sb.Get_Pos();
      int info = 0;
      RaiseIfFailed(SB_Generate(static_cast<TPrimitiveSB*>(target.Get_Kind(Symbol)), &info,
                                sb.Get_UserIndex(), &at, sb.Get_Rot(),
                                static_cast<std::uint8_t>(sb.Get_Align())));
      return 0;
    }
    case Text: {
      auto& tx = static_cast<TPrimitiveTX&>(from);
      auto* to = static_cast<TPrimitiveTX*>(target.Get_Kind(Text));
      to->SetLBMode(0);
      const TUPoint at = tx.Get_Pos();
      const std::string text = tx.Get_Text();
      int info = 0;
      RaiseIfFailed(TX_Generate(to, &info, tx.Get_UserIndex(), &at, text.c_str(), tx.Get_Rot(),
                                static_cast<std::uint8_t>(tx.Get_Align()), 0));
      return 0;
    }
    case GeoPoint: {
      auto& gs = static_cast<TPrimitiveGS&>(from);
      int info = 0, user = 0;
      TGeoPoint point{};
      std::uint8_t symbolClass = 0, heightClass = 0;
      TLocalArray<unsigned int, 0> visible;
      GS_GetPrms(&gs, &info, &user, &point, &symbolClass, &heightClass, &visible);
      RaiseIfFailed(GS_Generate(static_cast<TPrimitiveGS*>(target.Get_Kind(GeoPoint)), &made, user,
                                &point, symbolClass, heightClass, &visible));
      return made;
    }
    default: break;
  }
  const int code = RunOperation(target, GroupRule::Own, 0, nullptr, [&] {
    if (kind == Chain) {
      auto& ch = static_cast<TPrimitiveCH&>(from);
      TChainRow row = ReadChainRow(ch);
      std::vector<std::uint32_t> infos;
      GenerateChain(*target.Get_CH(), row.UserIndex, row.Type, {std::move(row.Points), {}}, split,
                    true, from.Layer->Get_DistanceEps(), infos);
    } else {
      auto& pg = static_cast<TPrimitivePG&>(from);
      made = GenerateMarker(*target.Get_PG(), pg.Get_UserIndex(), pg.Get_Pos(), pg.Get_PGType());
      polygons.push_back(made);
    }
    return 0;
  });
  // A line the target holds already is there: its copy loses nothing.
  if (code != engine_error::kDuplicateLine) RaiseIfFailed(code);
  return made;
}

bool Copied(int kind) {
  return kind == Chain || kind == Polygon || kind == Symbol || kind == Text || kind == GeoPoint;
}

}  // namespace

bool HasKindTable(TLayer& layer, int type) {
  const int table = type == Label ? Text : type;
  return table >= 1 && table <= kTableKinds && HasPrimitiveClass(table) &&
         layer.Get_Database()->tableExists(c_PrimitiveClass[table].Get_PrimitiveTableName());
}

int MP_ChangeUserInd(TPrimitive* prim, int userIndex, int flag) {
  const auto index = static_cast<std::int16_t>(userIndex);
  switch (prim->Get_PrimitiveType()) {
    case Chain: return CH_ChangeInd(static_cast<TPrimitiveCH*>(prim), 0, index, flag);
    case Polygon:
      return PG_ChangeInd(static_cast<TPrimitivePG*>(prim), 0, index, static_cast<char>(flag));
    case Symbol: return SB_ChangeInd(static_cast<TPrimitiveSB*>(prim), 0, index);
    case Text: return TX_ChangeInd(static_cast<TPrimitiveTX*>(prim), 0, index);
    case GeoPoint: return GS_ChangeInd(static_cast<TPrimitiveGS*>(prim), 0, index);
    default: return 0;
  }
}

int DeletePrimitive(TPrimitive* prim, const TBeforeDelete& before) {
  if (before) before(prim);
  switch (prim->Get_PrimitiveTable()) {
    case Chain: return CH_Delete(static_cast<TPrimitiveCH*>(prim));
    case Node: return 0;
    case Polygon: return PG_Delete(static_cast<TPrimitivePG*>(prim));
    case Raster: return RS_Delete(static_cast<TPrimitiveRS*>(prim));
    case Symbol: return SB_Delete(static_cast<TPrimitiveSB*>(prim));
    case Text: return TX_Delete(static_cast<TPrimitiveTX*>(prim));
    case GeoPoint: return GS_Delete(static_cast<TPrimitiveGS*>(prim));
    case Image: return IX_Delete(static_cast<TPrimitiveIX*>(prim));
    default: return engine_error::kFailed;
  }
}

int RS_Delete(TPrimitiveRS* rs) {
  return RunOperation(*rs->Layer, GroupRule::Own, 0, rs, [&] {
    rs->DeleteRecord();
    return 0;
  });
}

int QuadDeletePrimitive(TLayer* layer, const TUWindow* window, const TBeforeDelete& before) {
  TLayerSearch search;
  if (!search.Init(layer, *window, 1, 3)) return engine_error::kNotApplicable;
  // Init only opens the first kind table; its rows come from Next().
  std::vector<TFound> found;
  while (search.Next()) {
    TPrimitive* p = search.Get_Primitive();
    found.push_back({p->Get_PrimitiveType(), p->Get_Info(), p->Get_Window()});
  }
  TPulseScope pulses(*layer, static_cast<unsigned>(-1), *window, 1);
  return RunOperation(*layer, GroupRule::Always, 0, nullptr, [&] {
    int result = 0;
    std::vector<int> labels;
    for (const TFound& f : found) {
      layer->PulseFunc(f.Window);
      if (f.Type == Label) {
        labels.push_back(f.Info);
        continue;
      }
      const std::unique_ptr<TPrimitive> cursor = KindCursor(*layer, f.Type);
      if (!cursor || !cursor->FindRecord(f.Info)) continue;
      if (const int code = DeletePrimitive(cursor.get(), before)) {
        if (code == Errors::kUserBreakCode) engine_error::Throw(code);
        result = code;
      }
    }
    if (!labels.empty()) {
      const std::unique_ptr<TPrimitive> label = KindCursor(*layer, Label);
      for (int info : labels)
        if (label && label->FindRecord(info))
          if (const int code = DeletePrimitive(label.get(), before)) result = code;
    }
    layer->PulseFunc(100);
    return result;
  });
}

int CopyPrimitives(TLayer* source, const TLocalArray<TPrimInfo, 0>* list, TLayer* target,
                   bool notify, const TCopyNotify& callback, bool split, int /*reserved*/) {
  const int code = RunOperation(*target, GroupRule::Always, 0, nullptr, [&] {
    std::vector<int> polygons;
    for (int32_t i = 0; i < list->Count(); ++i) {
      const TPrimInfo item = (*list)[i];
      if (!Copied(item.Kind)) continue;
      const std::unique_ptr<TPrimitive> from = KindCursor(*source, item.Kind);
      if (!from || !from->FindRecord(item.Info)) continue;
      const int made = CopyOne(*from, item.Kind, *target, split, polygons);
      if (made != 0 && notify && callback)
        callback(item.Kind, source->LID, item.Info, target->LID, made);
    }
    // Formed after every chain is in, whatever the order of the list.
    TPrimitivePG& pg = *target->Get_PG();
    for (int info : polygons)
      if (pg.FindRecord(info) && !pg.Get_IsFormed()) PG_Form(&pg);
    return 0;
  });
  if (target->Map) target->Map->ClearCache(target);
  return code;
}
