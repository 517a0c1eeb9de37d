// Redactions of the current layer through the map document: each failure is shown with its
// prefix and reported to the caller; the views hear of every redaction that began or ended, and
// the semantic database of the layer cleans up after every applied or cancelled one.
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/document_listener.h"
#include "app/core/document/document_prompts.h"
#include "app/core/document/map_document.h"
#include "layerstore/layer.h"

namespace {

// Runs `step`; a failure is shown with the prefix and gives false.
template <class Step>
bool Shown(DocumentPrompts& prompts, const char* prefix, Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    prompts.ShowError(ErrorText(e, prefix));
    return false;
  }
}

}  // namespace

// The rows are committed whatever the release of the session gave: a slot the layer could not free
// is told as what it is, never as a failed save, and the next redaction of the layer frees it. A
// commit inside a run's transaction is not called saved: the run may still take it back.
void CMapDocument::TellRelease(const TLayer& layer, const std::string& failure, bool saved) {
  constexpr const char* kFreedLater = " Сесията ще бъде освободена при следващата редакция в слоя.";
  if (saved)
    Prompts.ShowError("Промените в слоя са записани, но сесията на редакцията не е освободена: " + failure +
                      kFreedLater);
  else
    Prompts.ShowError("Сесията на редакцията в слой " + std::to_string(layer.LID) + " не е освободена: " + failure +
                      kFreedLater);
}

bool CMapDocument::BeginRedaction(const TUWindow& window) {
  const bool begun = Shown(Prompts, "Грешка при започване на редакция в слоя: ", [&] {
    if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
    CurrentLayer->BeginRedaction(TLayer::WindToQuad(window), "");
  });
  if (begun && Listener) Listener->NotifyRedaction(DocumentListener::kRedactionBegun);
  return begun;
}

bool CMapDocument::BeginWholeLayerRedaction() {
  // Objects that touch the layer's window lie inside the redaction too.
  constexpr double kMargin = 10;
  if (!CurrentLayer) return BeginRedaction({});
  const TUWindow layer = CurrentLayer->Get_Window();
  return BeginRedaction({layer.XMin - kMargin, layer.YMin - kMargin, layer.XMax + kMargin, layer.YMax + kMargin});
}

bool CMapDocument::CancelRedaction() {
  const bool cancelled = Shown(Prompts, "Грешка при отказ на редакция в слоя: ", [&] {
    if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
    CurrentLayer->CancelRedaction();
    Map.ClearCache();
    SyncCurrentSD();
  });
  if (Listener) Listener->NotifyRedaction(DocumentListener::kRedactionCancelled);
  return cancelled;
}

bool CMapDocument::ApplyRedaction() {
  Shown(Prompts, "Грешка при запис на редакция в слоя: ", [&] {
    if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
    CurrentLayer->ApplyRedaction();  // a slot it could not release is told by the map's hook
    SyncCurrentSD();
  });
  if (Listener) Listener->NotifyRedaction(DocumentListener::kRedactionApplied);
  // The edits are safe once the layer left its redaction, whatever the semantic clean-up gave.
  return CurrentLayer && !CurrentLayer->Get_InRedaction();
}

bool CMapDocument::ApplyAndContinueRedaction() {
  return Shown(Prompts, "Грешка при запис на редакция в слоя: ", [&] {
    if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
    const TQuadWindow quad = CurrentLayer->Get_RedactionQuad();
    const std::string abstract = CurrentLayer->Get_RedactionAbstract();
    CurrentLayer->ApplyRedaction();  // a slot it could not release is told by the map's hook
    SyncCurrentSD();
    if (Listener) Listener->NotifyRedaction(DocumentListener::kRedactionApplied);
    CurrentLayer->BeginRedaction(quad, abstract.c_str());
    if (Listener) Listener->NotifyRedaction(DocumentListener::kRedactionBegun);
  });
}

bool CMapDocument::EndRedactionBeforeClose() {
  if (!opened_ || !CurrentLayer || !CurrentLayer->Get_InRedaction()) return true;
  switch (Prompts.AskRedactionBeforeClose()) {
    case DocumentPrompts::RedactionChoice::kSave: return ApplyRedaction();
    case DocumentPrompts::RedactionChoice::kDiscard: return CancelRedaction() || !CurrentLayer->Get_InRedaction();
    case DocumentPrompts::RedactionChoice::kKeepEditing: return false;
  }
  return false;
}
