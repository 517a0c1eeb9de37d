// Copying the selection into another layer.
#include "app/core/mapops/copy_to_layer.h"

#include <memory>
#include <optional>
#include <string>

#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/core/mapops/layer_semantic.h"
#include "app/core/mapops/project_reflection.h"
#include "app/core/mapops/semantic_copy.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/engine_errors.h"
#include "shapecore/kind_operations.h"
#include "shapecore/selected_prims.h"
#include "utils/user_prompts.h"

namespace {

constexpr const char* kCopyRedaction = "Копиране на примитиви";
constexpr const char* kNoCadastre = "Семантичните данни не са копирани: и двата слоя трябва да са кадастрални.";
constexpr const char* kProblemsHeading = "Част от семантичните данни не бяха копирани:";

// The selected primitives of the layer in the selection's order; a formed polygon after those of
// its boundary chains that are not selected themselves.
TLocalArray<TPrimInfo, 0> CopyList(TLayer& layer, const CSelectedPrims& selection) {
  // For a selected polygon with chains 4, 5 and 6, of which 5 is selected too, the list gets 4, 6
  // and then the polygon; 5 comes in at its own entry.
  TLocalArray<TPrimInfo, 0> list;
  const std::unique_ptr<TPrimitivePG> pg(TPrimitivePG::New(&layer, false));
  for (const THilightPrimInfo& entry : selection) {
    // The selection can hold entries of several layers; just those of the given layer are taken.
    if (entry.LayerId != layer.LID) continue;
    // FindRecord also positions pg on the polygon, which the chain calls below rely on. A polygon
    // whose record is not found is still listed, but without chains.
    if (entry.Kind == prim_kind::Polygon && pg->FindRecord(entry.Info)) {
      for (int i = 0; i < pg->Get_ChainsCount(); ++i) {
        const THilightPrimInfo chain(layer.LID, prim_kind::Chain, pg->Get_Chains(i));
        if (!selection.IsSelected(chain)) list.Add({0, prim_kind::Chain, chain.Info});
      }
    }
    list.Add({0, entry.Kind, entry.Info});
  }
  return list;
}

// The register copy, when it was asked for and both layers have the cadastre's.
std::optional<TSemanticDataCopy> RegisterCopy(CMapDocument& document, UserPrompts& prompts, int sourceLid,
                                              int targetLid, bool asked) {
  // Leaves before the registers are looked up, so the warning about the cadastre comes only when
  // the semantic data was asked for.
  if (!asked) return std::nullopt;
  CSDCadaster* source = document.RegisterOf<CSDCadaster>(sourceLid);
  CSDCadaster* target = document.RegisterOf<CSDCadaster>(targetLid);
  // A missing register costs only the semantic data: the caller goes on and copies the primitives
  // without it.
  if (!source || !target) {
    prompts.ShowWarning(kNoCadastre);
    return std::nullopt;
  }
  return std::optional<TSemanticDataCopy>(std::in_place, *source, *target);
}

void TellProblems(UserPrompts& prompts, const std::optional<TSemanticDataCopy>& copy) {
  // An empty optional means that no register copy took part, so there is nothing to tell.
  if (!copy || copy->Problems().empty()) return;
  std::string text = kProblemsHeading;
  for (const std::string& line : copy->Problems()) text += "\n" + line;
  prompts.ShowWarning(text);
}

}  // namespace

bool CopySelectedToLayer(CDocManager& manager, UserPrompts& prompts, CSelectedPrims& selection, TLayer* target,
                         bool copySemanticData, bool crossLines) {
  CMapDocument& document = *manager.Document;
  TLayer* source = document.CurrentLayer;
  if (!target || !source || target == source) return false;
  // The redaction begun below must be this function's own, since the failure path cancels whatever
  // redaction the target has open.
  if (target->Get_InRedaction()) {
    prompts.ShowWarning(kCopyTargetInRedaction);
    return false;
  }
  const TLocalArray<TPrimInfo, 0> list = CopyList(*source, selection);
  std::optional<TSemanticDataCopy> registers =
      RegisterCopy(document, prompts, source->LID, target->LID, copySemanticData);
  // Stays empty without a register copy; CopyPrimitives is told so by the has_value() argument.
  TCopyNotify notify;
  if (registers)
    notify = [&registers](int kind, int sourceLid, int sourceInfo, int targetLid, int newInfo) {
      // The order differs from the callback's: the new Info comes before the target layer and the
      // source Info goes last. These are all ints, so a swap would compile unnoticed.
      registers->CopySemanticData(kind, sourceLid, newInfo, targetLid, sourceInfo);
    };
  bool copied = false;
  try {
    // Begun outside the inner try, so a failure to begin is shown without an attempt to cancel.
    target->BeginRedaction(TLayer::WindToQuad(document.Map.Get_Extent()), kCopyRedaction);
    try {
      // A nonzero code becomes an exception, so that it takes the same cancelling path as a thrown
      // failure.
      if (const int code = CopyPrimitives(source, &list, target, registers.has_value(), notify, crossLines, 0))
        engine_error::Throw(code);
      target->ApplyRedaction();
      // Set only after ApplyRedaction has returned; if applying throws, the answer stays false.
      copied = true;
    } catch (...) {
      // The redaction may already be closed when the exception arrives, so it is cancelled only
      // while still open.
      if (target->Get_InRedaction()) target->CancelRedaction();
      throw;
    }
  } catch (const std::exception& e) {
    prompts.ShowError(e.what());
  }
  // Rows the register copy added for primitives that did not survive go with the end of the redaction.
  try {
    // Runs after a failed copy as well. Its own try keeps an error here from changing the result
    // of the copy.
    SyncLayerSD(document, target->LID, selection);
  } catch (const std::exception& e) {
    prompts.ShowError(e.what());
  }
  TellProblems(prompts, registers);
  return copied;
}

void CopyToLayer(CDocManager& manager, UserPrompts& prompts, CSelectedPrims& selection, int targetLid,
                 const TCopyToLayerOptions& options) {
  CMapDocument& document = *manager.Document;
  if (targetLid == document.CurrentLID()) return;
  TLayer* target = document.GetLayer(targetLid, true);
  if (!target) return;
  if (!options.projectReflection)
    return static_cast<void>(
        CopySelectedToLayer(manager, prompts, selection, target, options.copySemanticData, options.crossLines));
  // The one object serves both steps around the copy, so it has to live until LinkSuccession. When
  // ReflectProject fails, neither the copy nor the linking is done.
  TProjectReflection reflection(manager, prompts, selection, *target);
  if (!reflection.ReflectProject()) return;
  // With the reflection the registers are always asked for, whatever options.copySemanticData
  // says.
  CopySelectedToLayer(manager, prompts, selection, target, true, options.crossLines);
  // The dissolved neighbours are formed again whatever became of the copy.
  reflection.LinkSuccession();
}
