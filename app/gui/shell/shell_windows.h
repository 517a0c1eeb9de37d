// ShellWindows: the windows that the shell opens but other libraries build (map and data views,
// import and export, reports, printing, the editing tools' dialogs, the layer chooser, the theme
// filter). Each library registers its windows at the start; a command whose window has not been
// registered tells the user so instead of doing nothing.
//
// A window is named by a slot, which fixes how it is called; the registry keeps one opener per slot.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/gui/shell/report_dialogs.h"
#include "utils/coordinates.h"

class CadastreWindows;
class FloorsDialogs;
class LesoWindows;
class RegulationWindows;
class CDocManager;
class CDocViewBase;
class CMapDocument;
class CSelectedPrims;
class QWidget;
class TBundles;
class TLayer;
class TMap;

template <typename Signature>
struct WindowSlot {
  const char* name;  // how the user knows the window, in the message that it is missing
};

// A layer folder of a map offered to the repair of the layer databases.
struct RepairLayer {
  std::string name;            // the layer kind's name
  std::string folder;          // the layer's folder, ending in the separator
  std::string semanticFolder;  // its semantic-data folder, which need not exist
};

class ShellWindows {
public:
  template <typename R, typename... A>
  void Register(const WindowSlot<R(A...)>& slot, std::function<R(A...)> open) {
    openers_[slot.name] = std::move(open);
  }
  template <typename R, typename... A>
  bool Has(const WindowSlot<R(A...)>& slot) const {
    return openers_.count(slot.name) != 0;
  }

  // Forgets every opener: their windows are gone.
  void Clear() { openers_.clear(); }
  // The names of the slots that have an opener.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, open] : openers_) names.push_back(name);
    return names;
  }

  // Opens the window and gives its answer; none when the window is missing (the user was told).
  // A window that answers nothing gives whether it was there.
  template <typename R, typename... A, typename... Args>
  auto Open(const WindowSlot<R(A...)>& slot, Args&&... args) {
    using Answer = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
    const auto found = openers_.find(slot.name);
    if (found == openers_.end()) {
      TellMissing(slot.name);
      return Answer{};
    }
    const auto& open = std::any_cast<const std::function<R(A...)>&>(found->second);
    if constexpr (std::is_void_v<R>) {
      open(std::forward<Args>(args)...);
      return true;
    } else {
      return Answer{open(std::forward<Args>(args)...)};
    }
  }

  // "The window is not built yet", naming it, in a notice box.
  static void TellMissing(const std::string& name);
  static std::string MissingText(const std::string& name);
  // The one refusal of whatever waits for the map views' interactive commands to end (the
  // document manager's IsCommandActive), the close of a view included.
  static constexpr const char* kFinishActiveCommands = "Моля първо завършете всички активни команди.";
  static void TellFinishActiveCommands();

private:
  std::map<std::string, std::any> openers_;
};

// The program's windows. A view opener makes the child window (also its CDocViewBase) of the
// document; the main window places it.
namespace Windows {
inline constexpr WindowSlot<QWidget*(CMapDocument&)> kMapView{"Картен изглед"};
inline constexpr WindowSlot<QWidget*(CMapDocument&)> kSemanticView{"Изглед с текстови данни"};
inline constexpr WindowSlot<QWidget*(CMapDocument&)> kRasterView{"Изглед за растерно изображение"};
inline constexpr WindowSlot<QWidget*(CMapDocument&)> kIntersectionView{"Изглед за сечения"};
// The windows that the cadastre's databases open (its forms, its toolbar), given to every document.
inline constexpr WindowSlot<CadastreWindows*()> kCadastreWindows{"Кадастър"};
// The windows that the regulation database opens (the contour dialog, the regulation window).
inline constexpr WindowSlot<RegulationWindows*()> kRegulationWindows{"Регулация"};
// The windows that the forestry database opens (the sub-compartment dialog, the forestry window).
inline constexpr WindowSlot<LesoWindows*()> kLesoWindows{"Лесоустройствен план"};
// The floor schemes' dialogs: the unit number of an apartment marker, the building sketch's settings.
inline constexpr WindowSlot<FloorsDialogs*()> kFloorsDialogs{"Етажни схеми"};

// The layer chosen for deletion (its LID), or -1.
inline constexpr WindowSlot<int(QWidget* owner, const std::string& prompt)> kLayerChooser{"Избор на слой"};
// Whether the user confirmed the filter editor / the list of named filters.
inline constexpr WindowSlot<bool(QWidget* owner, TMap& map, const std::string& initialLayer)> kFilterEditor{
    "Настройки на филтри"};
inline constexpr WindowSlot<void(QWidget* owner, TMap& map)> kFilterList{"Филтри"};
// Mode 0 the display filter, 1 the marking filter; whether the user confirmed.
inline constexpr WindowSlot<bool(QWidget* owner, int mode, CMapDocument& document)> kThemeFilter{"Тематични филтри"};
// The groups dialog's result; kGroupsMadeDefault when the user made the grouping the default.
inline constexpr int kGroupsMadeDefault = 1234;
inline constexpr WindowSlot<int(QWidget* owner, TLayer& layer)> kUserObjectGroups{"Групиране на графични примитиви"};
inline constexpr WindowSlot<void(QWidget* owner, TBundles& bundles, TLayer& layer)> kBundleEditor{
    "Настройки на визуализацията"};
// Undoes the layer's last group of edits in the map view.
inline constexpr WindowSlot<void(CDocViewBase& view, TLayer& layer)> kUndo{"Undo"};
inline constexpr WindowSlot<void(QWidget* owner, const std::vector<RepairLayer>& layers)> kLayerRepair{
    "Поправка на БД"};

// The commands of the exchange, report and print windows, run on the open document.
using CommandSlot = WindowSlot<void(QWidget* owner, CDocManager& documents)>;
inline constexpr CommandSlot kDxfImport{"Импорт DXF"};
inline constexpr CommandSlot kBatchImport{"Пакетен импорт"};
inline constexpr CommandSlot kDxfExport{"Експорт DXF"};
inline constexpr CommandSlot kRegisterQueries{"Справки"};

// Import into the open map (mode 0) or into a new map that it makes (mode 1); whether it ended with OK.
inline constexpr int kImportIntoMap = 0;
inline constexpr int kImportNewMap = 1;
inline constexpr WindowSlot<bool(QWidget* owner, int mode)> kImport{"Импорт"};

// A call-back lent to a dialog: the user gives a window on the map; false when none was given.
using PickWindow = std::function<bool(TUWindow& window)>;
inline constexpr WindowSlot<void(QWidget* owner, CSelectedPrims& selection, const PickWindow& pick)> kExport{"Експорт"};
// The second call-back gets the wanted width and height in the window's second corner.
inline constexpr WindowSlot<void(QWidget* owner, CMapDocument& document, const PickWindow& pickWindow,
                                 const PickWindow& pickOrigin)>
    kMapPrint{"Печат на карта"};

// The sketch of a land property (mode 0) or of a building (mode 1), and the benchmark card, made
// from report forms.
inline constexpr int kSketchOfProperty = 0;
inline constexpr int kSketchOfBuilding = 1;
inline constexpr WindowSlot<std::unique_ptr<ReportDialog>(QWidget* owner, int mode, CMapDocument& document)>
    kSketchReport{"Скица"};
inline constexpr WindowSlot<std::unique_ptr<ReportDialog>(QWidget* owner, CMapDocument& document)> kCardReport{
    "Реперен карнет"};
// The Word templates of the document's catalogue, and the dialog of one of them (by its index).
inline constexpr WindowSlot<std::vector<WordTemplate>(CMapDocument& document)> kWordTemplates{"Шаблони на MS Word"};
inline constexpr WindowSlot<std::unique_ptr<ReportDialog>(QWidget* owner, WordDialog dialog, int templateIndex,
                                                          CMapDocument& document)>
    kWordReport{"Документ на MS Word"};
}  // namespace Windows
