// The records of the export engine's instances without dates and running numbers (ZEM, CAD1,
// CAD2, CAD3): chains, symbols and texts keep their Info as number, points are written through the
// shared writer's P record, and the CONTROL records of a polygon name related polygons only under
// a number the file has. Included by the units of those instances only.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/core/export/common_export.h"
#include "app/core/semantic/cadastre/cadastre_records.h"
#include "formatbank/fbank_typedefs.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "utils/exception.h"
#include "utils/mik.h"

// The bounding chains of a polygon by their Info, with the sign of their direction.
inline std::vector<int> ChainInfos(TPrimitivePG& pg) {
  const int count = pg.Get_ChainsCount();
  std::vector<int> chains(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) chains[static_cast<std::size_t>(i)] = pg.Get_Chains(i);
  return chains;
}

template <class W>
bool CCommonExport<W>::PlainPoint(TPrimitive& prim) {
  auto& gs = static_cast<TPrimitiveGS&>(prim);
  TSDGeosetData record;
  const int number = FindPointRecord(gs.Get_Info(), record) ? export_rules::WholeNumber(record.nomer) : 0;
  const TUPoint at = gs.Get_Pos();
  this->PutPOINT(gs.Get_UserIndex(), number, at.x - OriginX, at.y - OriginY, gs.Get_Height(), gs.Get_SBClass(),
                 gs.Get_HeightClass());
  Record(ExportedPoints, gs);
  return true;
}

template <class W>
bool CCommonExport<W>::PlainLine(TPrimitive& prim) {
  auto& ch = static_cast<TPrimitiveCH&>(prim);
  const int count = ch.Get_PointsCount();
  const std::int32_t* infos = ch.Get_PointsInfosPtr();
  std::vector<formatbank::LinePoint> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const TUPoint p = ch.Get_Points(i);
    points[static_cast<std::size_t>(i)] = {infos ? infos[i] : i + 1, p.x - OriginX, p.y - OriginY, kMissingInt};
  }
  this->PutLINE(ch.Get_UserIndex(), ch.Get_Info(), export_rules::FileChainType(ch.Get_ChainType()),
                ch.Get_ChainLenght(), points.data(), count);
  return true;
}

template <class W>
bool CCommonExport<W>::PlainSign(TPrimitive& prim) {
  auto& sb = static_cast<TPrimitiveSB&>(prim);
  const TUPoint at = sb.Get_Pos();
  this->PutSIGN(sb.Get_UserIndex(), sb.Get_Info(), at.x - OriginX, at.y - OriginY,
                export_rules::SymbolGrads(sb.Get_Rot(), sb.Get_UserIndex(), RotateArrows), 1);
  return true;
}

template <class W>
template <class Last>
bool CCommonExport<W>::PlainText(TPrimitive& prim, const Last& last) {
  auto& tx = static_cast<TPrimitiveTX&>(prim);
  const TUPoint at = tx.Get_Pos();
  this->PutTEXT(tx.Get_UserIndex(), tx.Get_Info(), at.x - OriginX, at.y - OriginY, export_rules::Grads(tx.Get_Rot()),
                this->MikText(tx.Get_Text(), CurrentLID, "Текст " + std::to_string(tx.Get_Info())), "", "", "", last);
  return true;
}

template <class W>
template <class NumberOf>
void CCommonExport<W>::NumberedControl(TPrimitivePG& pg, NumberOf numberOf) {
  const auto own = numberOf(pg.Get_Info());
  if (!own) return;
  PutContourArea(pg, *own);
  using Number = typename std::decay_t<decltype(own)>::value_type;
  std::vector<Number> nested;
  const int count = pg.Get_NestedPGsCount();
  for (int i = 0; i < count; ++i)
    if (auto inner = numberOf(pg.Get_NestedPGs(i))) nested.push_back(std::move(*inner));
  if (!nested.empty()) this->PutCONTURNESTED(*own, nested.data(), static_cast<int>(nested.size()));
  if (const int surround = pg.Get_SurroundPG(); surround > 0)
    if (auto outer = numberOf(surround)) this->PutCONTURSURROUND(*own, *outer);
}

template <class W>
std::optional<std::int64_t> CCommonExport<W>::PropertyNumberOf(int info, int digits) {
  TSDImotBaseData n;
  if (!FindProperty(info, n)) return std::nullopt;
  return export_rules::WrittenPropertyNumber(n.identm, n.identi, n.identn, digits);
}
