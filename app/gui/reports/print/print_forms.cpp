/*
 * Registers two factories, one for the sketch report and one for the card report, under their
 * window keys. No dialog is built at registration; each call makes a new one and hands its
 * ownership to the caller. The report services are taken from the document given to that call, so
 * the factories hold no state of their own.
 */
#include "app/gui/reports/print/print_forms.h"

#include "app/gui/reports/print/rep_karnet_dlg.h"
#include "app/gui/reports/print/rep_skica_dlg.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/gui/shell/shell_windows.h"

void RegisterPrintForms(ShellWindows& windows) {
  windows.Register(Windows::kSketchReport,
                   std::function<std::unique_ptr<ReportDialog>(QWidget*, int, CMapDocument&)>(
                       [](QWidget* owner, int mode, CMapDocument& document) -> std::unique_ptr<ReportDialog> {
                         // Only kSketchOfBuilding gives true; any other mode gives the other kind
                         // of sketch.
                         return std::make_unique<TRepSkicaDlg>(owner, mode == Windows::kSketchOfBuilding,
                                                               *CMapReports::Of(document).Services());
                       }));
  windows.Register(Windows::kCardReport,
                   std::function<std::unique_ptr<ReportDialog>(QWidget*, CMapDocument&)>(
                       [](QWidget* owner, CMapDocument& document) -> std::unique_ptr<ReportDialog> {
                         return std::make_unique<TRepKarnetDlg>(owner, *CMapReports::Of(document).Services());
                       }));
}
