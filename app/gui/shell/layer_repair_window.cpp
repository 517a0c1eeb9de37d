// The layer-database repair dialog in the shell's registry.
#include "app/gui/shell/layer_repair_window.h"

#include <functional>
#include <vector>

#include "app/core/base/helpers/error_box.h"
#include "app/gui/shell/shell_windows.h"
#include "edkit/repair/fix_layer_dlg.h"

// Registers a handler that copies the name, folder and semantic folder of each RepairLayer into a
// list of TLayerData, hands that list over to the dialog and runs it modally.
void RegisterLayerRepairWindow(ShellWindows& windows) {
  windows.Register(Windows::kLayerRepair, std::function<void(QWidget*, const std::vector<RepairLayer>&)>(
                                              [](QWidget* owner, const std::vector<RepairLayer>& layers) {
                                                std::vector<TLayerData> data;
                                                for (const RepairLayer& layer : layers)
                                                  data.push_back({layer.name, layer.folder, layer.semanticFolder});
                                                // The construction is inside the try as well, so a
                                                // std::exception leaving either the constructor or
                                                // exec ends in an error box and does not reach the
                                                // caller.
                                                try {
                                                  TFixLayerDlg dialog(owner, std::move(data));
                                                  dialog.exec();
                                                } catch (const std::exception& e) {
                                                  ShowErrorBox(e, kSeverityError);
                                                }
                                              }));
}
