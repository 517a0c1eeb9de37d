// Redactions of the current layer through the map document: each failure is shown with its
// prefix and reported to the caller; the views hear of every redaction that began or ended, and
// the semantic database of the layer cleans up after every applied or cancelled one.
#include "app/shell/document/map_document.h"
#include "app/shell/helpers/map_document_error.h"
#include "app/shell/framework/doc_manager.h"
#include "app/shell/framework/doc_view_base.h"
#include "app/shell/helpers/error_box.h"
#include "layerstore/layer.h"
#include "utils/message_box.h"

namespace {

// Runs `step`; a failure is shown with the prefix and gives false.
template <class Step>
bool Shown(const char* prefix, Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    ShowErrorBoxFmt(e, kSeverityError, "%s", prefix);
    return false;
  }
}

}  // namespace

bool CMapDocument::BeginRedaction(const TUWindow& window) {
  const bool begun = Shown("Грешка при започване на редакция в слоя: ", [&] {
    if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
    CurrentLayer->BeginRedaction(TLayer::WindToQuad(window), "");
  });
  if (begun && Manager) Manager->NotifyRedaction(CDocViewBase::kRedactionBegun);
  return begun;
}

bool CMapDocument::CancelRedaction() {
  const bool cancelled = Shown("Грешка при отказ на редакция в слоя: ", [&] {
    if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
    CurrentLayer->CancelRedaction();
    Map.ClearCache();
    SyncCurrentSD();
  });
  if (Manager) Manager->NotifyRedaction(CDocViewBase::kRedactionCancelled);
  return cancelled;
}

bool CMapDocument::ApplyRedaction() {
  Shown("Грешка при запис на редакция в слоя: ", [&] {
    if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
    CurrentLayer->ApplyRedaction();
    SyncCurrentSD();
  });
  if (Manager) Manager->NotifyRedaction(CDocViewBase::kRedactionApplied);
  // The edits are safe once the layer left its redaction, whatever the semantic clean-up gave.
  return CurrentLayer && !CurrentLayer->Get_InRedaction();
}

bool CMapDocument::ApplyAndContinueRedaction() {
  return Shown("Грешка при запис на редакция в слоя: ", [&] {
    if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
    const TQuadWindow quad = CurrentLayer->Get_RedactionQuad();
    const std::string abstract = CurrentLayer->Get_RedactionAbstract();
    CurrentLayer->ApplyRedaction();
    SyncCurrentSD();
    if (Manager) Manager->NotifyRedaction(CDocViewBase::kRedactionApplied);
    CurrentLayer->BeginRedaction(quad, abstract.c_str());
    if (Manager) Manager->NotifyRedaction(CDocViewBase::kRedactionBegun);
  });
}

bool CMapDocument::EndRedactionBeforeClose() {
  using namespace MessageBoxes;
  if (!opened_ || !CurrentLayer || !CurrentLayer->Get_InRedaction()) return true;
  switch (Show("В момента се намирате в режим на редакция. Желаете ли да запишете направените промени?", "Внимание",
               MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES: return ApplyRedaction();
    case IDNO: return CancelRedaction() || !CurrentLayer->Get_InRedaction();
    default: return false;
  }
}
