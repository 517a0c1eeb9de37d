// Chain construction over chain generation.
#include "shapecore/chain_construct.h"

#include <numbers>
#include <vector>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "planemath/plane_geometry.h"
#include "shapecore/chain_delete.h"
#include "shapecore/chain_generate.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"
#include "shapecore/pulse_scope.h"
#include "utils/exception.h"

namespace {

// The tolerances arcs are built with.
constexpr double kArcPrecision = 0.001, kArcDistance = 0.0001;

// An arc without points is passed on as a null pointer with count 0, because taking the address of
// points[0] needs an element.
int GenerateArc(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                const PlnPolyline_cl& arc, double eps, bool cross,
                TLocalArray<unsigned int, 0>* list) {
  const PlanePnt_stArr& points = arc.DataRef();
  return CH_Generate2(ch, userIndex, type, points.Count() ? &points[0] : nullptr, nullptr,
                      points.Count(), cross, false, eps, list);
}

void Append(TLocalArray<unsigned int, 0>* list, const std::vector<std::uint32_t>& infos) {
  for (std::uint32_t i : infos) list->Add(i);
}

TPointList LineOf(const PlanePnt_stArr& points) {
  return PointListOf(points.Count() ? &points[0] : nullptr, nullptr, points.Count());
}

// Stores the copy of the chain row in the target; true when it was stored. `before` runs first in
// the same step (deleting the source of a move inside one layer, so the copy does not meet it).
template <class F>
bool StoreCopy(TPrimitiveCH& target, const TChainRow& row, F&& before) {
  // The row must have been read into memory beforehand, since `before` may delete the chain it
  // came from. A step that makes no chain ends with code 1, which the caller sees as false.
  return RunOperation(*target.Layer, GroupRule::Own, 0, &target, [&] {
           before();
           std::vector<std::uint32_t> made;
           // The copy carries no point infos, and it is generated with the target layer's
           // tolerance, not the source's.
           GenerateChain(target, row.UserIndex, row.Type, {row.Points, {}}, true, false,
                         target.Layer->Get_DistanceEps(), made);
           return made.empty() ? 1 : 0;
         }) == 0;
}

}  // namespace

TPointList ArcLine(PlanePnt_st first, PlanePnt_st middle, PlanePnt_st last, double chord) {
  return LineOf(PlnArc_cl(first, middle, last, chord, kArcPrecision, kArcDistance).DataRef());
}

int CH_ArcGenerate(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type, PlanePnt_st first,
                   PlanePnt_st middle, PlanePnt_st last, double chord, double eps, bool cross,
                   TLocalArray<unsigned int, 0>* list) {
  try {
    const TPointList arc = ArcLine(first, middle, last, chord);
    return CH_Generate2(ch, userIndex, type, arc.Points.data(), nullptr,
                        static_cast<int>(arc.Points.size()), cross, false, eps, list);
  } catch (const std::exception&) {
    return 1;
  }
}

int CH_CircleGenerate(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                      PlanePnt_st centre, double radius, double chord, double eps, bool cross,
                      TLocalArray<unsigned int, 0>* list) {
  try {
    const PlnArc_cl circle(centre, 0, 2 * std::numbers::pi, radius, chord, kArcPrecision,
                           kArcDistance);
    return GenerateArc(ch, userIndex, type, circle, eps, cross, list);
  } catch (const std::exception&) {
    return 1;
  }
}

int CH_LinearObjectGen(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                       const PlanePnt_st* points, unsigned count, bool cross, bool splitSelf,
                       unsigned copies, std::uint8_t side, double step, double eps,
                       TLocalArray<unsigned int, 0>* list, bool withBaseLine) {
  const PlnPolyline_cl base(count, points, eps, 10 * eps, 100 * eps);
  // Emptied at the start and filled only after the operation has returned 0, so a failure code
  // leaves the caller with an empty list and not with infos of chains from a failed run.
  list->SetCount(0);
  std::vector<Direction_en> sides;
  if (side == 0)
    sides = {drLeft, drRight};
  else if (side == 1)
    sides = {drLeft};
  else
    sides = {drRight};
  std::vector<std::uint32_t> made;
  const auto generate = [&](const PlanePnt_stArr& line) {
    std::vector<std::uint32_t> infos;
    GenerateChain(*ch, userIndex, type, LineOf(line), cross, splitSelf, eps, infos);
    made.insert(made.end(), infos.begin(), infos.end());
  };
  const int code = RunOperation(*ch->Layer, GroupRule::Always, 0, ch, [&] {
    for (Direction_en s : sides)
      for (unsigned i = 1; i <= copies; ++i) {
        PlanePnt_stArr parallel;
        // With step 2 and 3 copies the parallels lie at 2, 4 and 6 from the base line. Side 0
        // makes six of them, three on the left and then three on the right.
        base.NXMU_Parallel(step * i, s, parallel);
        generate(parallel);
      }
    if (withBaseLine) generate(base.DataRef());
    return 0;
  });
  if (code == 0) Append(list, made);
  return code;
}

int CH_CopyQuad(TPrimitiveCH* source, const TUWindow* window, int flags, const TBits* hidden,
                TPrimitiveCH* target, bool move) {
  // Gathered before anything is written, because copies within one layer land in the very table
  // that is being searched.
  std::vector<int> chains;
  TFind find;
  for (bool hit = find.FindFirst(source, *window, flags, hidden); hit; hit = find.FindNext())
    chains.push_back(source->Get_Info());
  if (chains.empty()) return 0;
  TLayer& layer = *source->Layer;
  const bool oneLayer = &layer == target->Layer;
  TPulseScope pulses(layer, 1, *window, flags);
  // Each copy is a step of its own inside this run. A refused copy is passed over and the loop
  // goes on, so code 0 does not mean that every chain was copied.
  return RunOnTwoLayers(layer, *target->Layer, 0, [&] {
    for (int info : chains) {
      // Copying or deleting earlier chains may have changed the table since the search, so a chain
      // that is gone is skipped.
      if (!source->FindRecord(info)) continue;
      layer.PulseFunc(source->Get_Window());
      // Taken now because a move inside one layer deletes the source before its copy is generated.
      const TChainRow row = ReadChainRow(*source);
      if (oneLayer) {
        StoreCopy(*target, row, [&] {
          if (move) DeleteChain(*source);
        });
      } else if (StoreCopy(*target, row, [] {}) && move) {
        // Between two layers the source goes only once its copy is stored. It is looked up again
        // so that DeleteChain works on this chain's row, and a missing row raises an error, where
        // the lookup at the top of the loop merely skips.
        FindChainOrThrow(*source, info, engine_error::kMissingRecord);
        DeleteChain(*source);
      }
    }
    layer.PulseFunc(100);
    return 0;
  });
}
