// The forestry database's windows in the program.
#include "app/gui/semantic/forestry/leso_forms.h"

#include <QApplication>

#include <functional>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/common/geoset_sd_dlg.h"
#include "app/gui/semantic/forestry/leso_sd_dlg.h"
#include "app/gui/semantic/forestry/leso_sdv.h"
#include "app/gui/shell/shell_windows.h"

// Answers the forestry database's requests for input and display by passing them to the current
// document's dialogs, the shared point-record functions and the data window. The database argument
// goes unused, as the document manager supplies the document and the frame. Without a document, or
// after a semantic error shown in a box, the number dialog's answer is false, the same as for a
// cancel.
bool TLesoForms::EnterPodotdel(CSDLeso&, const CadastrePrimitive& polygon) {
  if (!documents_.Document) return false;
  try {
    TLesoSDDlg dialog(QApplication::activeWindow(), &polygon, *documents_.Document);
    return dialog.exec() == QDialog::Accepted;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return false;
  }
}

bool TLesoForms::EnterGeoset(CSDLeso&, const CadastrePrimitive& point, int layerId) {
  return EnterGeosetRecord(documents_.Document.get(), point, layerId);
}

QWidget* TLesoForms::GeosetEditor(CSDLeso&, const CadastrePrimitive& point, int layerId, QWidget* current) {
  return GeosetRecordEditor(documents_.Document.get(), point, layerId, current);
}

void TLesoForms::ShowPodotdel(CSDLeso&, std::int32_t podotdelId) {
  if (!LesoDataViewWnd && documents_.Frame) documents_.Frame->OpenSDView();
  // Tested again because opening the view may leave the forestry window unset; the request is then
  // dropped silently.
  if (LesoDataViewWnd) LesoDataViewWnd->ShowPodotdel(podotdelId);
}

void RegisterLesoWindows(ShellWindows& windows, TLesoForms& forms) {
  // The function keeps a reference to forms, so that object must live as long as the registry may
  // call it.
  windows.Register(Windows::kLesoWindows,
                   std::function<LesoWindows*()>([&forms] { return static_cast<LesoWindows*>(&forms); }));
}
