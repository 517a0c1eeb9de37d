#include "app/gui/export/export_windows.h"

#include <functional>

#include "app/core/document/doc_manager.h"
#include "app/gui/export/export_dlg.h"
#include "app/gui/shell/shell_windows.h"

void RegisterExportWindows(ShellWindows& windows, CDocManager& documents) {
  windows.Register(Windows::kExport,
                   std::function<void(QWidget*, CSelectedPrims&, const Windows::PickWindow&)>(
                       [&documents](QWidget* owner, CSelectedPrims& selection, const Windows::PickWindow& pick) {
                         TExportDlg dialog(owner, documents, &selection);
                         dialog.OnSelectWindow = [&pick](TExportDlg&, TUWindow& window) {
                           return pick && pick(window);
                         };
                         dialog.Execute();
                       }));
}
