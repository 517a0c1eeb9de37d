// The record steps of the CAD4 instance of the export engine: validity dates by the layer's output
// mode, running numbers of chains, symbols and texts across layers, identifiers in text.
#include <exception>
#include <string>
#include <vector>

#include "app/core/base/helpers/text_alignment.h"
#include "app/core/export/cad4_values.h"
#include "app/core/export/common_export.h"
#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "formatbank/cad4_writer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "utils/mik.h"

using formatbank::TCAD4Writer;
using Cad4Engine = CCommonExport<TCAD4Writer>;

namespace {

using export_rules::kNoIdentifier;
using export_rules::kNoIdentifierType;

using cad4_values::FileDate;

// The validity dates of a record by the layer's output mode.
struct OutputDates {
  formatbank::TDateTime birth, death;
};
OutputDates DatesOf(TPrimitive& prim, const LayerExportFlags* flags, TDateTime now) {
  return {FileDate(export_rules::OutputBirthDate(flags, prim.Get_BirthDate())),
          FileDate(export_rules::OutputDeathDate(flags, prim.Get_DeathDate(), now))};
}

// The running number of a chain, symbol or text, kept as the block's largest so far.
std::int32_t RunningNumber(TPrimitive& prim, std::int32_t offset, std::int32_t& largest) {
  const std::int32_t number = prim.Get_Info() + offset;
  largest = std::max(largest, number);
  return number;
}

// A chain of a polygon keeps its direction's sign.
std::int32_t Numbered(std::int32_t chain, std::int32_t offset) { return chain < 0 ? chain - offset : chain + offset; }

}  // namespace

// The regulation identifier of a polygon, "" when it has no contour record.
namespace cad4_ids {

// The regulation identifier; `carried` false when the plan number could not be written.
std::string Regulation(CSDRegulacia* regulation, int info, bool& carried) {
  std::int32_t id = 0;
  TSDRegConturiData contour;
  carried = true;
  if (!regulation || !regulation->Conturi().GetConturByGrId(info, id, contour)) return {};
  std::string text;
  carried = export_rules::RegContourId(contour.regnum, contour.regkv, contour.regpar, text);
  return text;
}

}  // namespace cad4_ids

template <>
bool Cad4Engine::ExportPoint(TPrimitive& prim, RunningMaxima&) {
  auto& gs = static_cast<TPrimitiveGS&>(prim);
  TSDGeosetData record;
  const bool found = FindPointRecord(gs.Get_Info(), record);
  if (!found) record = TSDGeosetData();
  const int userIndex = gs.Get_UserIndex() == 32 ? 12 : gs.Get_UserIndex();
  const TUPoint at = gs.Get_Pos();
  const OutputDates dates = DatesOf(gs, CurLayerFlags, Now());
  this->PutPOINT(userIndex, found ? export_rules::WholeNumber(record.nomer) : 0, at.x - OriginX, at.y - OriginY,
                 gs.Get_Height(), gs.Get_SBClass(), cad4_values::OrMissing(record.mx),
                 cad4_values::OrMissing(record.my), gs.Get_HeightClass(), cad4_values::OrMissing(record.mh),
                 cad4_values::OrMissing(record.mst), cad4_values::OrMissing(record.msg),
                 cad4_values::OrMissing(record.sgn), record.cen ? 1 : 0,
                 MikText(record.ono, CurrentLID, "Точка " + std::to_string(gs.Get_Info())), dates.birth, dates.death);
  Record(ExportedPoints, gs);
  return true;
}

template <>
bool Cad4Engine::ExportLine(TPrimitive& prim, RunningMaxima& maxima) {
  auto& ch = static_cast<TPrimitiveCH&>(prim);
  const std::int32_t number = RunningNumber(ch, LineOffset, maxima.Lines);
  const std::vector<formatbank::CAD4LinePoint> points = cad4_values::Vertices(ch, OriginX, OriginY);
  const OutputDates dates = DatesOf(ch, CurLayerFlags, Now());
  this->PutLINE(ch.Get_UserIndex(), number, export_rules::FileChainType(ch.Get_ChainType()), dates.birth, dates.death,
                ch.Get_ChainLenght(), points.data(), static_cast<int>(points.size()));
  return true;
}

template <>
bool Cad4Engine::ExportSign(TPrimitive& prim, RunningMaxima& maxima) {
  auto& sb = static_cast<TPrimitiveSB&>(prim);
  const std::int32_t number = RunningNumber(sb, SignOffset, maxima.Signs);
  const TUPoint at = sb.Get_Pos();
  const OutputDates dates = DatesOf(sb, CurLayerFlags, Now());
  this->PutSIGN(sb.Get_UserIndex(), number, at.x - OriginX, at.y - OriginY,
                export_rules::SymbolGrads(sb.Get_Rot(), sb.Get_UserIndex(), RotateArrows), 1.0f, dates.birth,
                dates.death);
  return true;
}

template <>
bool Cad4Engine::ExportContour(TPrimitive& prim, RunningMaxima&) {
  auto& pg = static_cast<TPrimitivePG&>(prim);
  const int info = pg.Get_Info();
  std::string id;
  // Polygons with a property record and type-4 polygons follow the layer's output mode; the others
  // keep their birth date and lose a death date to come.
  const LayerExportFlags* dates = CurLayerFlags;
  if (pg.Get_PGType() == kNoIdentifierType) {
    id = kNoIdentifier;
  } else if (id = CadastralIdOf(info); !id.empty()) {
    Record(ExportedCadContours, pg);
  } else {
    bool carried = true;
    id = cad4_ids::Regulation(RegulationSD, info, carried);
    dates = nullptr;
    if (!id.empty()) {
      if (!carried)
        Warn(CurrentLID, "Контур " + id + ": номерът на плана не може да бъде изведен без квартал и парцел");
      Record(ExportedRegContours, pg);
    } else {
      id = std::to_string(info);
      if (InForestLayer()) Record(ExportedForestContours, pg);
    }
  }
  const int count = pg.Get_ChainsCount();
  std::vector<int> chains(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) chains[static_cast<std::size_t>(i)] = Numbered(pg.Get_Chains(i), LineOffset);
  const TUPoint at = pg.Get_Pos();
  const OutputDates written = DatesOf(pg, dates, Now());
  this->PutCONTUR(pg.Get_PGType(), id, at.x - OriginX, at.y - OriginY, written.birth, written.death, chains.data(),
                  count);
  return true;
}

template <>
bool Cad4Engine::ExportText(TPrimitive& prim, RunningMaxima& maxima) {
  auto& tx = static_cast<TPrimitiveTX&>(prim);
  const std::int32_t number = RunningNumber(tx, TextOffset, maxima.Texts);
  const TUPoint at = tx.Get_Pos();
  const OutputDates dates = DatesOf(tx, CurLayerFlags, Now());
  this->PutTEXT(tx.Get_UserIndex(), number, at.x - OriginX, at.y - OriginY, 0.0f, dates.birth, dates.death,
                export_rules::Grads(tx.Get_Rot()), AlignToStr(static_cast<std::uint8_t>(tx.Get_Align())),
                MikText(tx.Get_Text(), CurrentLID, "Текст " + std::to_string(tx.Get_Info())), "", "", "", "");
  return true;
}

template <>
void Cad4Engine::ExportContourControl(TPrimitive& prim) {
  auto& pg = static_cast<TPrimitivePG&>(prim);
  const int info = pg.Get_Info();
  if (pg.Get_PGType() == kNoIdentifierType) {
    PutContourArea(pg, std::string(kNoIdentifier));
    return;
  }
  bool carried = true;
  const std::string cadastralId = CadastralIdOf(info);
  const bool cadastral = !cadastralId.empty();
  const std::string id = cadastral ? cadastralId : cad4_ids::Regulation(RegulationSD, info, carried);
  if (id.empty()) {
    PutContourArea(pg, std::to_string(info));
    return;
  }
  PutContourArea(pg, id);
  // The relations of a polygon name the polygons of its own register only.
  const auto related = [&](int polygon) {
    return cadastral ? CadastralIdOf(polygon) : cad4_ids::Regulation(RegulationSD, polygon, carried);
  };
  // A register that cannot give a related polygon's identifier costs the relations of this
  // polygon, named in the error list; what the writer refuses ends the run.
  std::vector<std::string> nested;
  std::string outer;
  try {
    // A nested polygon without a record is left out: an empty entry would vanish from the line.
    const int count = pg.Get_NestedPGsCount();
    for (int i = 0; i < count; ++i)
      if (std::string inner = related(pg.Get_NestedPGs(i)); !inner.empty()) nested.push_back(std::move(inner));
    if (const int surround = pg.Get_SurroundPG(); surround > 0) outer = related(surround);
  } catch (const std::exception& e) {
    Warn(CurrentLID, "Контур " + id + ": вложените и обхващащият контур не са изведени: " + e.what());
    return;
  }
  if (!nested.empty()) this->PutCONTURNESTED(id, nested.data(), static_cast<int>(nested.size()));
  if (!outer.empty()) this->PutCONTURSURROUND(id, outer);
}

template class CCommonExport<TCAD4Writer>;
