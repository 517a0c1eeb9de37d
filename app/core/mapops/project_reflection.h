// TProjectReflection: the reflection of a project into a cadastre layer before the project's
// selected parcels are copied there. Parcels of the target that the selected project parcels
// replace (a target parcel covered whole by project parcels, or target parcels lying whole inside
// one project parcel) are taken out with their boundaries, their neighbours dissolved to be formed
// again after the copy, and the succession of the properties is written to the target's HISTORY.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "shapecore/polygon_overlay.h"

class CDocManager;
class CMapDocument;
class CSDCadaster;
class CSelectedPrims;
class TLayer;
class TPrimitivePG;
class UserPrompts;

// The refusal of a copy into a layer in a redaction: the reflection tells it before the copy would.
inline constexpr const char* kCopyTargetInRedaction =
    "На слоя, в който искате да копирате примитивите, е заявена редакция. Копирането не може да се извърши.";

class TProjectReflection {
public:
  // The current layer of the document is the project; the prompts hear refusals and failures.
  TProjectReflection(CDocManager& manager, UserPrompts& prompts, CSelectedPrims& selection, TLayer& target);
  virtual ~TProjectReflection();
  TProjectReflection(const TProjectReflection&) = delete;
  TProjectReflection& operator=(const TProjectReflection&) = delete;

  // Refuses (told to the user) unless both layers have the cadastre database and the target is in
  // no redaction; then walks the selection and clears the target. True when the copy may follow.
  bool ReflectProject();
  // Whether the polygon's area is made up, within a square metre, by land parcels of the layer
  // that lie whole inside it (by the polygon's overlay with the layer).
  bool IsCoveredByLandPolygons(TPrimitivePG& polygon, TLayer& layer, const TLocalArray<PlgIntersPrms_st, 0>& overlay);
  // The boundary chains of the parcels to remove, and for each chain its first neighbour that
  // stays.
  void CollectReplacedBoundaries();
  // Takes the parcels and their boundaries out of the target in one redaction with its history
  // row; a failure is shown and leaves the target as it was. True when done.
  bool RemoveReplacedPolygons();
  // After the copy: forms the dissolved neighbours again and links each replaced property to the
  // property of the same number in the target.
  void LinkSuccession();

  const std::vector<int>& RemovedPolygons() const { return removed_; }
  const std::vector<int>& RemovedChains() const { return chains_; }
  const std::vector<int>& Neighbours() const { return neighbours_; }
  const std::vector<TSDHistoryData>& Successions() const { return successions_; }

protected:
  // The steps of clearing the target, inside its redaction and update group.
  virtual void DeleteReplacedPolygons();
  virtual void DissolveNeighbours();
  virtual void DeleteReplacedChains();

private:
  struct Side;

  void ReflectPolygon(int info);
  static void AddUniqueItem(std::vector<int>& list, int info);
  void AddSuccession(const TSDHistoryData& record);
  // Lets the target's database process its logs (the current layer changes for the time of it).
  void SyncTarget();

  CDocManager& manager_;
  UserPrompts& prompts_;
  CMapDocument& document_;
  CSelectedPrims& selection_;
  TLayer& target_;
  std::unique_ptr<Side> project_;
  std::unique_ptr<Side> cadastre_;
  std::vector<int> removed_;
  std::vector<int> chains_;
  std::vector<int> neighbours_;
  std::vector<TSDHistoryData> successions_;
};
