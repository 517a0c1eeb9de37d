// The display-filter dialogs in the shell's registry.
#include "app/gui/shell/filter_windows.h"

#include <functional>
#include <string>

#include "app/gui/shell/shell_windows.h"
#include "edkit/dialogs/filters_dlg.h"
#include "edkit/dialogs/filters_edit_dlg.h"
#include "layerstore/map.h"

// Registers two handlers, each building its dialog on the stack for every call and running it
// modally. The editor gets its map and then the initial layer before it runs, and the caller
// receives true only if the dialog was accepted. The list takes the map in its constructor and
// reports nothing back.
void RegisterFilterWindows(ShellWindows& windows) {
  windows.Register(Windows::kFilterEditor, std::function<bool(QWidget*, TMap&, const std::string&)>(
                                               [](QWidget* owner, TMap& map, const std::string& initialLayer) {
                                                 TFiltersEditDlg editor(owner);
                                                 editor.Set_Map(&map);
                                                 editor.Set_InitLayer(initialLayer);
                                                 return editor.exec() == QDialog::Accepted;
                                               }));
  windows.Register(Windows::kFilterList, std::function<void(QWidget*, TMap&)>([](QWidget* owner, TMap& map) {
                     TFiltersDlg list(owner, &map);
                     list.exec();
                   }));
}
