// The reflection of a project into a cadastre layer.
#include "app/core/mapops/project_reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/core/mapops/layer_semantic.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/query.h"
#include "shapecore/engine_errors.h"
#include "shapecore/kind_operations.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/selected_prims.h"
#include "utils/user_prompts.h"

namespace {

constexpr const char* kReflectionRedaction = "Отразяване на проект";
constexpr const char* kFormingRedaction = "Копиране на примитиви";
constexpr const char* kNeedsCadastre =
    "Отразяването на проект изисква кадастрална семантична БД и в двата слоя. Отразяването не може да се извърши.";
// Two areas are one within this many square metres.
constexpr double kAreaTolerance = 1.0;
// A chain keeps its polygons on each of these neighbour pairs.
constexpr int kNeighbourPairs = 6;
// The redaction of the clearing reserves the whole integer plane.
constexpr std::int32_t kWholeRange = std::numeric_limits<std::int32_t>::max();
// The bounds run from -2147483647 to 2147483647. The lower one is the negated maximum rather than
// the type's minimum, so the window is symmetric about the origin.
constexpr TQuadWindow kWholePlane{-kWholeRange, -kWholeRange, kWholeRange, kWholeRange};

// A property bound to a polygon: its ID and number.
struct Imot {
  std::int32_t id = 0;
  TSDImotBaseData number;
};

// Empty when no property is bound to the polygon. The number is read only after the ID was found,
// so a returned Imot has both filled in.
std::optional<Imot> ImotOf(CSDCadaster& sd, int info) {
  Imot imot;
  if (!sd.Imoti().FindImotByGrId(info, imot.id)) return std::nullopt;
  sd.Imoti().GetImotBase(imot.id, imot.number);
  return imot;
}

// Empty both for a polygon without a property and for one whose property is of another kind than
// land; callers treat the two alike and pass over the polygon.
std::optional<Imot> LandImotOf(CSDCadaster& sd, int info) {
  std::optional<Imot> imot = ImotOf(sd, info);
  if (imot && ImotNumber::GetImotKind(imot->number) != ImotNumber::kLand) return std::nullopt;
  return imot;
}

// Pairs the ID of the old property in the target with the number of its successor in the project.
// imot_id1 is left for LinkSuccession, because the successor gets its ID in the target only with
// the copy.
TSDHistoryData Succession(std::int32_t oldId, int type, const TSDImotBaseData& number) {
  TSDHistoryData record;
  record.imot_id2 = oldId;
  record.histype = type;
  record.eknm = number.eknm;
  record.identm = number.identm;
  record.identi = number.identi;
  return record;
}

bool Contains(const std::vector<int>& list, int info) {
  return std::find(list.begin(), list.end(), info) != list.end();
}

// Turns an engine code into an exception, so that a failed step of the clearing reaches the
// handlers that cancel the update and the redaction.
void Check(int code) {
  if (code != 0) engine_error::Throw(code);
}

}  // namespace

// One layer of the reflection: its database and two polygon cursors of its own, one for the
// polygon overlaid and one for the overlay to walk.
struct TProjectReflection::Side {
  Side(TLayer& layer, CSDCadaster& sd)
      : layer(layer), sd(sd), at(TPrimitivePG::New(&layer, false)), other(TPrimitivePG::New(&layer, false)) {}
  TLayer& layer;
  CSDCadaster& sd;
  std::unique_ptr<TPrimitivePG> at;
  std::unique_ptr<TPrimitivePG> other;
};

TProjectReflection::TProjectReflection(CDocManager& manager, UserPrompts& prompts, CSelectedPrims& selection,
                                       TLayer& target)
    : manager_(manager), prompts_(prompts), document_(*manager.Document), selection_(selection), target_(target) {}

// Defined here, where Side is complete: the unique_ptr members cannot destroy the type that the
// header only declares.
TProjectReflection::~TProjectReflection() = default;

void TProjectReflection::AddUniqueItem(std::vector<int>& list, int info) {
  if (!Contains(list, info)) list.push_back(info);
}

// The type of the record is not compared, so the first one kept wins: after old property 7 was
// recorded with type 1 for a number, a type 0 record for 7 and the same number is dropped.
void TProjectReflection::AddSuccession(const TSDHistoryData& record) {
  const bool present = std::any_of(successions_.begin(), successions_.end(), [&](const TSDHistoryData& r) {
    return r.imot_id2 == record.imot_id2 && r.eknm == record.eknm && r.identm == record.identm &&
           r.identi == record.identi;
  });
  if (!present) successions_.push_back(record);
}

bool TProjectReflection::ReflectProject() {
  TLayer* projectLayer = document_.CurrentLayer;
  CSDCadaster* project = projectLayer ? document_.RegisterOf<CSDCadaster>(projectLayer->LID) : nullptr;
  CSDCadaster* cadastre = document_.RegisterOf<CSDCadaster>(target_.LID);
  // Checked before anything is removed: the copy that follows would refuse these targets.
  if (!project || !cadastre) {
    prompts_.ShowWarning(kNeedsCadastre);
    return false;
  }
  if (target_.Get_InRedaction()) {
    prompts_.ShowWarning(kCopyTargetInRedaction);
    return false;
  }
  try {
    // Up to RemoveReplacedPolygons the work only fills the lists, so a failure in this block
    // returns with no parcel taken out. Both sides stay alive afterwards, since the deletion and
    // LinkSuccession use the cadastre side again.
    project_ = std::make_unique<Side>(*projectLayer, *project);
    cadastre_ = std::make_unique<Side>(target_, *cadastre);
    for (const THilightPrimInfo& entry : selection_)
      if (entry.LayerId == projectLayer->LID && entry.Kind == prim_kind::Polygon) ReflectPolygon(entry.Info);
    CollectReplacedBoundaries();
  } catch (const std::exception& e) {
    prompts_.ShowError(e.what());
    return false;
  }
  return RemoveReplacedPolygons();
}

// Overlays one project parcel with the target and chooses by the number of parcels hit. With one
// hit the overlay is repeated from the target's side, because several project parcels may divide
// it: a target of 500 covered by land parcels of 300 and 200 is removed and gets two records of
// type 1. Otherwise the targets merged into this parcel get a record of type 0 each.
void TProjectReflection::ReflectPolygon(int info) {
  if (!project_->at->FindRecord(info)) return;
  TLocalArray<PlgIntersPrms_st, 0> targets;
  PG_Intersection(project_->at.get(), cadastre_->other.get(), nullptr, &targets, false);
  if (targets.Count() == 1) {
    // One target parcel: replaced when project parcels cover it whole.
    const int replaced = targets[0].Info;
    if (!cadastre_->at->FindRecord(replaced)) return;
    TLocalArray<PlgIntersPrms_st, 0> projects;
    PG_Intersection(cadastre_->at.get(), project_->other.get(), nullptr, &projects, false);
    if (!IsCoveredByLandPolygons(*cadastre_->at, project_->layer, projects)) return;
    AddUniqueItem(removed_, replaced);
    // The polygon is already listed for removal here; without a property it only has no succession
    // to record.
    const std::optional<Imot> old = ImotOf(cadastre_->sd, replaced);
    if (!old) return;
    for (int i = 0; i < projects.Count(); ++i)
      if (const std::optional<Imot> successor = LandImotOf(project_->sd, projects[i].Info))
        AddSuccession(Succession(old->id, 1, successor->number));
    return;
  }
  // None or several: the target parcels that lie whole inside the project parcel are replaced.
  if (!IsCoveredByLandPolygons(*project_->at, target_, targets)) return;
  const std::optional<Imot> successor = ImotOf(project_->sd, info);
  const TSDImotBaseData number = successor ? successor->number : TSDImotBaseData{};
  for (int i = 0; i < targets.Count(); ++i) {
    const std::optional<Imot> old = LandImotOf(cadastre_->sd, targets[i].Info);
    if (!old) continue;
    AddUniqueItem(removed_, targets[i].Info);
    AddSuccession(Succession(old->id, 0, number));
  }
}

// A part counts when its own area equals its overlap, that is, when it lies whole inside. For a
// polygon of 1000 with parcels of 600 and 400 inside, the sum is 1000 and it is covered. If the
// second parcel measures 450 with 400 inside, it is left out, the sum stays 600 and the answer is
// false.
bool TProjectReflection::IsCoveredByLandPolygons(TPrimitivePG& polygon, TLayer& layer,
                                                 const TLocalArray<PlgIntersPrms_st, 0>& overlay) {
  const double area = polygon.Get_Area();
  CSDCadaster* sd = document_.RegisterOf<CSDCadaster>(layer.LID);
  if (!sd) return false;
  const std::unique_ptr<TPrimitivePG> inside(TPrimitivePG::New(&layer, false));
  double sum = 0;
  for (int i = 0; i < overlay.Count(); ++i) {
    const PlgIntersPrms_st& part = overlay[i];
    if (!LandImotOf(*sd, part.Info) || !inside->FindRecord(part.Info)) continue;
    if (std::abs(inside->Get_Area() - part.Area) < kAreaTolerance) sum += part.Area;
  }
  return std::abs(area - sum) < kAreaTolerance;
}

// Must run after the whole selection was walked and before anything is deleted: it needs the full
// list of removed parcels to tell which neighbours stay, and reads the chains while they still
// know their polygons.
void TProjectReflection::CollectReplacedBoundaries() {
  const std::unique_ptr<TPrimitivePG> pg(TPrimitivePG::New(&target_, false));
  const std::unique_ptr<TPrimitiveCH> ch(TPrimitiveCH::New(&target_, false));
  for (const int replaced : removed_) {
    if (!pg->FindRecord(replaced)) continue;
    for (int i = 0; i < pg->Get_ChainsCount(); ++i) {
      const int chain = pg->Get_Chains(i);
      if (!ch->FindRecord(chain)) continue;
      AddUniqueItem(chains_, chain);
      const auto staying = [&](int p) { return p != 0 && p != replaced && !Contains(removed_, p); };
      for (int pair = 0; pair < kNeighbourPairs; ++pair) {
        const TNeighbourPGs n = ch->Get_ChainPGneighbours(pair);
        // Left is tried before right, and 0 stands for no polygon. If 12 is removed and 30 stays,
        // the pair 12 and 30 gives 30 and ends the search; a pair of 0 and 12 gives nothing and
        // the next pair is tried.
        const int found = staying(n.Left) ? n.Left : staying(n.Right) ? n.Right : 0;
        if (found == 0) continue;
        AddUniqueItem(neighbours_, found);
        break;
      }
    }
  }
}

void TProjectReflection::DeleteReplacedPolygons() {
  TPrimitivePG& pg = *target_.Get_PG();
  for (const int replaced : removed_) {
    if (!pg.FindRecord(replaced)) continue;
    // Looked up while the polygon still exists, since the property is found through it. The
    // deletion of the property is requested only after the polygon's own deletion succeeded.
    const std::optional<Imot> imot = ImotOf(cadastre_->sd, replaced);
    Check(DeletePrimitive(&pg, nullptr));
    if (imot) cadastre_->sd.Imoti().RequestDeleteImot(imot->id);
  }
}

// Runs before the chains are deleted, because these neighbours are still built on chains they
// share with the removed parcels.
void TProjectReflection::DissolveNeighbours() {
  TPrimitivePG& pg = *target_.Get_PG();
  for (const int neighbour : neighbours_)
    if (pg.FindRecord(neighbour)) Check(PG_Free(&pg, 0, 0));
}

void TProjectReflection::DeleteReplacedChains() {
  TPrimitiveCH& ch = *target_.Get_CH();
  for (const int chain : chains_)
    if (ch.FindRecord(chain)) Check(DeletePrimitive(&ch, nullptr));
}

// A failure is shown but not passed on, so it does not change the result of the clearing.
void TProjectReflection::SyncTarget() {
  try {
    SyncLayerSD(document_, target_.LID, selection_);
  } catch (const std::exception& e) {
    prompts_.ShowError(e.what());
  }
}

// KeepHistory is forced to 1 for the clearing and put back on both ways out, before the database
// is synchronised. With nothing to remove the steps do no work and the result is still true, so
// the copy goes ahead.
bool TProjectReflection::RemoveReplacedPolygons() {
  const std::int32_t keptHistory = target_.KeepHistory;
  target_.KeepHistory = 1;
  try {
    target_.BeginRedaction(kWholePlane, kReflectionRedaction);
    try {
      target_.BeginUpdate();
      DeleteReplacedPolygons();
      DissolveNeighbours();
      DeleteReplacedChains();
      target_.ApplyUpdate();
      // The layer's cached pictures must go before the views are updated, or these could still
      // draw the removed parcels.
      document_.Map.ClearCache(&target_);
      manager_.UpdateMapViews();
      target_.ApplyRedaction();
    } catch (...) {
      // Nothing of the clearing may stay: the copy that was to follow will not come.
      if (target_.Get_InUpdate()) target_.CancelUpdate();
      // The failure may come before the redaction opened or after it closed, so only what is still
      // open is cancelled. The rethrow leaves the message and the restoring of KeepHistory to the
      // outer handler.
      if (target_.Get_InRedaction()) target_.CancelRedaction();
      throw;
    }
  } catch (const std::exception& e) {
    target_.KeepHistory = keptHistory;
    prompts_.ShowError(e.what());
    SyncTarget();
    return false;
  }
  target_.KeepHistory = keptHistory;
  SyncTarget();
  return true;
}

void TProjectReflection::LinkSuccession() {
  // Without the cadastre side ReflectProject was not called or refused, and there is nothing to
  // link.
  if (!cadastre_) return;
  try {
    target_.BeginRedaction(kWholePlane, kFormingRedaction);
    try {
      TPrimitivePG& pg = *target_.Get_PG();
      // Neighbours that are already formed are passed over. The redaction is applied before the
      // history is written, so a failure in forming leaves the succession unwritten.
      for (const int neighbour : neighbours_)
        if (pg.FindRecord(neighbour) && !pg.Get_IsFormed()) PG_Form(&pg);
      target_.ApplyRedaction();
    } catch (...) {
      if (target_.Get_InRedaction()) target_.CancelRedaction();
      throw;
    }
    CSDCadaster& sd = cadastre_->sd;
    // Taken by reference, so the ID found below also shows in Successions(). A record whose number
    // has no land property in the target is skipped and writes no history.
    for (TSDHistoryData& record : successions_) {
      TSDImotBaseData number;
      number.eknm = record.eknm;
      number.identm = record.identm;
      number.identi = record.identi;
      const std::unique_ptr<db::Query> rows = sd.Imoti().QueryImotiByNumber(number);
      // Ordered by number: the first row is the property itself when it exists.
      if (!rows->first()) continue;
      // The first row may belong to another property when the parcel itself is absent. IDENTM 12,
      // IDENTI 34 with IDENTN and IDENTA 0 is accepted; the same row with IDENTN 1 is not.
      const bool land = rows->fieldByName("IDENTM").asInt() > 0 && rows->fieldByName("IDENTI").asInt() > 0 &&
                        rows->fieldByName("IDENTN").asInt() == 0 && rows->fieldByName("IDENTA").asInt() == 0;
      if (!land) continue;
      record.imot_id1 = static_cast<std::int32_t>(rows->fieldByName("ID").asInt());
      sd.History().AddHistory(record);
    }
  } catch (const std::exception& e) {
    prompts_.ShowError(e.what());
  }
}
