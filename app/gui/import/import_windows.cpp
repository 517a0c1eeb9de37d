/*
 * Registers two callbacks with the shell, each of which builds an import dialog on the stack and
 * runs it modally.
 */
#include "app/gui/import/import_windows.h"

#include <functional>

#include "app/core/document/doc_manager.h"
#include "app/gui/import/import_dlg.h"
#include "app/gui/import/packet_import_dlg.h"
#include "app/gui/shell/shell_windows.h"

void RegisterImportWindows(ShellWindows& windows, CDocManager& documents) {
  // Holds documents by reference, so the manager must outlive the registered callback.
  windows.Register(Windows::kImport, std::function<bool(QWidget*, int)>([&documents](QWidget* owner, int mode) {
                     TImportDlg dialog(owner, mode == Windows::kImportNewMap, documents);
                     // A run that ended with the map closed leaves the main window nothing to show.
                     return dialog.exec() == QDialog::Accepted && documents.IsDocumentOpen();
                   }));
  // Captures nothing: the manager comes with each call, and the result of the dialog is dropped.
  windows.Register(Windows::kBatchImport,
                   std::function<void(QWidget*, CDocManager&)>([](QWidget* owner, CDocManager& documents) {
                     TPacketImportDlg dialog(owner, documents);
                     dialog.exec();
                   }));
}
