// The DXF import and export dialogs in the shell's registry.
#include "app/gui/shell/dxf_windows.h"

#include <functional>
#include <optional>

#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/long_run.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/shell/shell_windows.h"
#include "drawlink/dxf_export_dlg.h"
#include "drawlink/dxf_import_dlg.h"

void RegisterDxfWindows(ShellWindows& windows) {
  windows.Register(Windows::kDxfImport,
                   std::function<void(QWidget*, CDocManager&)>([](QWidget* owner, CDocManager& documents) {
                     if (!documents.Document) return;
                     // The views keep what they show while the drawing goes into the map, and
                     // draw it once at the end.
                     const CLongRun run(*documents.Document);
                     drawlink::TImportDXFDlg dialog(owner, &documents.Document->Map);
                     dialog.exec();
                     // The active view shows the whole drawing the imports made.
                     CDocViewBase* active = documents.GetActiveMapView();
                     if (MapViewCommands* view = active ? active->MapCommands() : nullptr)
                       if (dialog.Drawn()) view->ShowWhole(*dialog.Drawn());
                     documents.UpdateMapViews();
                   }));
  windows.Register(Windows::kDxfExport,
                   std::function<void(QWidget*, CDocManager&)>([](QWidget* owner, CDocManager& documents) {
                     if (!documents.Document) return;
                     // The window of the active map view, asked when the export runs.
                     const auto shown = [&documents]() -> std::optional<TUWindow> {
                       CDocViewBase* active = documents.GetActiveMapView();
                       MapViewCommands* view = active ? active->MapCommands() : nullptr;
                       return view ? view->ShownWindow() : std::nullopt;
                     };
                     drawlink::TExportDXFDlg dialog(owner, &documents.Document->Map, shown);
                     dialog.exec();
                   }));
}
