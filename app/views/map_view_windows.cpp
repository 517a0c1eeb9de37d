// The map views' windows in the shell's registry.
#include "app/views/map_view_windows.h"

#include "app/shell/framework/doc_manager.h"
#include "app/shell/windows/shell_windows.h"
#include "app/views/choose_layer_dlg.h"

void RegisterMapViewWindows(ShellWindows& windows, CDocManager& manager) {
  windows.Register(Windows::kLayerChooser,
                   std::function<int(QWidget*, const std::string&)>([&manager](QWidget* owner, const std::string& prompt) {
                     if (!manager.Document) return -1;
                     TChooseLayerDlg dialog(owner, true, *manager.Document);
                     return dialog.Execute(QString::fromStdString(prompt)) ? dialog.GetSelectedLayer() : -1;
                   }));
}
