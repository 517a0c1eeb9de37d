// The places of the Word reports in the registry.
#include "app/gui/reports/word/word_reports.h"

#include "app/core/document/map_document.h"
#include "app/gui/reports/word/apart_dialog.h"
#include "app/gui/reports/word/imot_reg_dialog.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/gui/reports/word/skica_dialog.h"
#include "app/gui/reports/word/trgo_dialog.h"
#include "app/gui/shell/shell_windows.h"

namespace {

// The templates as the main window reads them: the layers of each are those it is offered on, so
// that a floor-scheme entry counts for the current layer when it is a floor scheme.
std::vector<WordTemplate> MenuTemplates(CMapDocument& document) {
  const CWordTemplatesMan& templates = CMapReports::Of(document).Templates();
  std::vector<WordTemplate> list;
  for (int i = 0; i < templates.TemplateCount(); ++i) {
    const TWordTmlCfg settings = templates.GetTemplate(i);
    WordTemplate item{settings.Title, settings.Hint, settings.DialogType, settings.PolygonType, {}};
    for (const int lid : settings.Layers) {
      if (lid == TWordTmlCfg::kLayersEnd) break;
      if (lid >= 0) item.layers.push_back(lid);
    }
    if (templates.Offered(i, document)) item.layers.push_back(document.CurrentLID());
    list.push_back(std::move(item));
  }
  for (const std::string& problem : templates.Problems())
    list.push_back({problem, "", -1, 0, {document.CurrentLID()}, true});
  return list;
}

}  // namespace

void RegisterWordReports(ShellWindows& windows, CDocManager& manager,
                         const std::map<WordDialog, WordDialogMaker>& others) {
  SetMapReportsMaker([&manager](CMapDocument& document) -> std::unique_ptr<IMapReports> {
    return std::make_unique<CMapReports>(document, manager);
  });
  windows.Register(Windows::kWordTemplates, std::function<std::vector<WordTemplate>(CMapDocument&)>(MenuTemplates));
  // The dialogs of their own come with their reports; until then such a template opens nothing.
  windows.Register(Windows::kWordReport,
                   std::function<std::unique_ptr<ReportDialog>(QWidget*, WordDialog, int, CMapDocument&)>(
                       [others](QWidget* owner, WordDialog dialog, int index,
                                CMapDocument& document) -> std::unique_ptr<ReportDialog> {
                         CSDReportServicesImp& services = *CMapReports::Of(document).Services();
                         if (dialog == WordDialog::kSkica)
                           return std::make_unique<TRepWordSkicaDlg>(owner, index, services);
                         if (dialog == WordDialog::kTrgo)
                           return std::make_unique<TRepWordTRGODlg>(owner, index, services);
                         if (dialog == WordDialog::kImotReg)
                           return std::make_unique<TRepImotRegDlg>(owner, index, services);
                         if (dialog == WordDialog::kApart)
                           return std::make_unique<TRepWordApartDlg>(owner, index, services);
                         const auto other = others.find(dialog);
                         return other != others.end() ? other->second(owner, index, services) : nullptr;
                       }));
}
