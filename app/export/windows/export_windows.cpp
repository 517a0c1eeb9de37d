/*
 * Registers the export dialog under Windows::kExport: each call builds one on the caller's owner
 * and selection and runs it to its end.
 */
#include "app/export/windows/export_windows.h"

#include <functional>

#include "app/export/windows/export_dlg.h"
#include "app/shell/framework/doc_manager.h"
#include "app/shell/windows/shell_windows.h"

void RegisterExportWindows(ShellWindows& windows, CDocManager& documents) {
  windows.Register(Windows::kExport,
                   std::function<void(QWidget*, CSelectedPrims&, const Windows::PickWindow&)>(
                       [&documents](QWidget* owner, CSelectedPrims& selection, const Windows::PickWindow& pick) {
                         TExportDlg dialog(owner, documents, &selection);
                         dialog.OnSelectWindow = [&pick](TExportDlg&, TUWindow& window) {
                           // An empty picker answers false, which the dialog takes as no window
                           // chosen.
                           return pick && pick(window);
                         };
                         dialog.Execute();
                       }));
}
