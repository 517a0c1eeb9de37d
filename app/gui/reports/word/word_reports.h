// The places of the Word reports in the registry: the reports every map document gets, the
// template list the main window reads and the dialog of each kind of template.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "app/gui/shell/report_dialogs.h"

class CDocManager;
class CSDReportServicesImp;
class QWidget;
class ShellWindows;

// The dialog of a Word report that a library beside this one builds.
using WordDialogMaker =
    std::function<std::unique_ptr<ReportDialog>(QWidget* owner, int templateIndex, CSDReportServicesImp& services)>;

// Every document made afterwards gets its reports; the main window reads the templates through
// the registry. The dialogs of the other libraries come by their kind.
void RegisterWordReports(ShellWindows& windows, CDocManager& manager,
                         const std::map<WordDialog, WordDialogMaker>& others = {});
