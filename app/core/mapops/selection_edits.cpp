// Moving the selection and the labels of the redaction window.
#include "app/core/mapops/selection_edits.h"

#include <cmath>
#include <memory>

#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive.h"
#include "planemath/plane_geometry.h"
#include "shapecore/engine_errors.h"
#include "shapecore/labels.h"
#include "shapecore/layer_transform.h"
#include "shapecore/selected_prims.h"
#include "utils/user_prompts.h"

namespace {

constexpr const char* kMovePrompt = "[Преместване]Посочете крайна точка";
constexpr double kSelectionEditsMatrixPrecision = 0.001;
// Sweep flags of the label operations: widened by the largest object, or from the window's edge.
constexpr int kWidenedSweep = 0;
constexpr int kEdgeSweep = 1;

TUWindow Widened(const TUWindow& u, const TUWindow& w) {
  return {std::trunc(std::min(u.XMin, w.XMin)), std::trunc(std::min(u.YMin, w.YMin)),
          std::trunc(std::max(u.XMax, w.XMax)), std::trunc(std::max(u.YMax, w.YMax))};
}

// Direct writing of the layer for the time of a scope.
class DirectWriting {
public:
  explicit DirectWriting(TLayer& layer) : layer_(layer) { layer.DirectWrite = 1; }
  ~DirectWriting() { layer_.DirectWrite = 0; }
  DirectWriting(const DirectWriting&) = delete;
  DirectWriting& operator=(const DirectWriting&) = delete;

private:
  TLayer& layer_;
};

bool RunOverRedactionWindow(CDocManager& manager, UserPrompts& prompts, int (*operation)(TLayer*, const TUWindow*, int),
                            int sweep) {
  CMapDocument& document = *manager.Document;
  TLayer* layer = document.CurrentLayer;
  if (!layer) return false;
  const TUWindow window = TLayer::QuadToWind(layer->Get_RedactionQuad());
  const std::uint64_t changes = document.Map.Changes();
  try {
    DirectWriting direct(*layer);
    if (const int code = operation(layer, &window, sweep)) engine_error::Throw(code);
  } catch (const std::exception& e) {
    prompts.ShowError(e.what());
  }
  // The labels written or deleted were forgotten in the view caches one by one, each with its
  // place; a sweep that changed none leaves the pictures as they are.
  return document.Map.Changes() != changes;
}

}  // namespace

std::optional<TUWindow> SelectionWindow(CDocManager& manager, const CSelectedPrims& selection) {
  CMapDocument& document = *manager.Document;
  if (!document.CurrentLayer) return std::nullopt;
  std::optional<TUWindow> united;
  for (const THilightPrimInfo& entry : selection) {
    if (entry.LayerId != document.CurrentLayer->LID) continue;
    const TUWindow w = FindPrimitiveByInfo(entry, document.Map)->Get_Window();
    united = united ? Widened(*united, w) : w;
  }
  return united;
}

void MoveSelected(CDocManager& manager, UserPrompts& prompts, CSelectedPrims& selection, const TPlaceWindow& place,
                  TProgressMngrBase* progress) {
  CMapDocument& document = *manager.Document;
  TLayer* layer = document.CurrentLayer;
  if (!layer) return;
  TLocalArray<TPrimInfo, 0> list;
  std::optional<TUWindow> united;
  try {
    united = SelectionWindow(manager, selection);
  } catch (const std::exception& e) {
    return prompts.ShowError(e.what());
  }
  if (!united) return;
  const std::optional<TUPoint> placed = place(kMovePrompt, *united);
  if (!placed) return;
  const double dx = placed->x - united->XMin, dy = placed->y - united->YMin;
  if (dx == 0 && dy == 0) return;
  for (const THilightPrimInfo& entry : selection)
    if (entry.LayerId == layer->LID) list.Add(entry.GetInfo());
  TrMatrix33_cl matrix(kSelectionEditsMatrixPrecision);
  matrix.NXMU_Translate(dx, dy, true);
  try {
    // The map's drawing context is away for the time of the bulk edit.
    const TDrawerAside aside(document.Map);
    if (const int code = TransfromSelected(layer, &list, matrix, progress)) engine_error::Throw(code);
  } catch (const std::exception& e) {
    prompts.ShowError(e.what());
  }
  selection.Clear();
}

bool GenLabels(CDocManager& manager, UserPrompts& prompts) {
  return RunOverRedactionWindow(manager, prompts, &QuadUpdateLBs, kWidenedSweep);
}

bool QuadGenLabels(CDocManager& manager, UserPrompts& prompts) {
  return RunOverRedactionWindow(manager, prompts, &QuadGenLBs, kEdgeSweep);
}
