// The map print's place in the registry.
#include "app/gui/reports/print/map_print_windows.h"

#include <QPointer>

#include <memory>

#include "app/gui/reports/print/map_print_dlg.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/gui/shell/shell_windows.h"

// The dialog is built on the first call of the stored function, not here, and is reused while its
// parent is the same owner.
void RegisterMapPrint(ShellWindows& windows) {
  // The shared pointer lets every copy of the std::function see one dialog. QPointer turns null
  // when the owner deletes the dialog, so the next call builds another instead of using a freed
  // one.
  auto kept = std::make_shared<QPointer<TMapPrintDlg>>();
  windows.Register(
      Windows::kMapPrint,
      std::function<void(QWidget*, CMapDocument&, const Windows::PickWindow&, const Windows::PickWindow&)>(
          [kept](QWidget* owner, CMapDocument& document, const Windows::PickWindow& pickWindow,
                 const Windows::PickWindow& pickOrigin) {
            // A dialog of another main window went with it; a new owner gets its own.
            if (!*kept || (*kept)->parentWidget() != owner) *kept = new TMapPrintDlg(owner);
            TMapPrintDlg& dialog = **kept;
            dialog.OnPickWindow = [pickWindow](TMapPrintDlg&, TUWindow& window) { return pickWindow(window); };
            dialog.OnPickSize = [pickOrigin](TMapPrintDlg&, TUWindow& window) { return pickOrigin(window); };
            dialog.Document = &document;
            dialog.Execute(CMapReports::Of(document).Services());
            // The callbacks and the document belong to this run alone; the dialog outlives it and
            // must not keep them.
            dialog.OnPickWindow = nullptr;
            dialog.OnPickSize = nullptr;
            dialog.Document = nullptr;
          }));
}
