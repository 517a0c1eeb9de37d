// The regulation database's windows in the program.
#include "app/gui/semantic/regulation/regulation_forms.h"

#include <QAction>
#include <QApplication>

#include <functional>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/common/geoset_sd_dlg.h"
#include "app/gui/semantic/regulation/reg_contur_sd_dlg.h"
#include "app/gui/semantic/regulation/regulacia_sdv.h"
#include "app/gui/shell/shell_windows.h"

// Returns true only when the dialog was accepted. No open document, a cancelled dialog and an
// ESemanticData error all come back as false, so the caller cannot tell them apart. Just the error
// shows a message here, and other exception types pass on to the caller.
bool TRegulationForms::EnterContur(CSDRegulacia&, const CadastrePrimitive& polygon) {
  if (!documents_.Document) return false;
  try {
    TRegConturSDDlg dialog(QApplication::activeWindow(), polygon, *documents_.Document);
    return dialog.exec() == QDialog::Accepted;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return false;
  }
}

bool TRegulationForms::EnterGeoset(CSDRegulacia&, const CadastrePrimitive& point, int layerId) {
  return EnterGeosetRecord(documents_.Document.get(), point, layerId);
}

QWidget* TRegulationForms::GeosetEditor(CSDRegulacia&, const CadastrePrimitive& point, int layerId, QWidget* current) {
  return GeosetRecordEditor(documents_.Document.get(), point, layerId, current);
}

// The command is looked up by its object name on the main frame, so renaming "acNewSDView" would
// stop the window from opening without any error. RegulaciaSDV is tested again after the trigger
// because the command may leave no regulation window open; the request is then dropped silently.
void TRegulationForms::ShowContur(CSDRegulacia&, std::int32_t conturId) {
  if (!RegulaciaSDV)
    if (auto* frame = dynamic_cast<QWidget*>(documents_.Frame))
      if (auto* command = frame->findChild<QAction*>("acNewSDView")) command->trigger();
  if (RegulaciaSDV) RegulaciaSDV->ShowContur(conturId);
}

void RegisterRegulationWindows(ShellWindows& windows, TRegulationForms& forms) {
  windows.Register(Windows::kRegulationWindows,
                   std::function<RegulationWindows*()>([&forms] { return static_cast<RegulationWindows*>(&forms); }));
}

QWidget* OpenRegulationView(CMapDocument& document, CDocManager& documents) {
  // A second request brings the open window forward; the data modules' holder would refuse anyway.
  if (RegulaciaSDV) return RegulaciaSDV;
  // A constructor that throws leaves no object behind, so null is all the caller gets back once
  // the message is closed.
  try {
    return new TRegulaciaSDV(nullptr, document, documents);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return nullptr;
  }
}
