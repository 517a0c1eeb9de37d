// The action table of the main window and its enabling rules.
#include "app/application/main_actions.h"

#include <algorithm>
#include <array>

namespace {

using R = EnableRule;

// The redaction without undo needs a map whose current layer is out of redaction, as its command does.
constexpr std::array kActions = std::to_array<MainActionInfo>({
    {"acNewMap", "Нова...", "Нова карта|Създаване на нова карта.", "Ctrl+N", R::kAlways},
    {"acImportNewMap", "Нова карта от файл...", "Нова карта от файл...", "", R::kAlways},
    {"acArchiveNewMap", "Нова карта от архив...", "Нова карта от архив", "", R::kAlways},
    {"acOpenMap", "Отвори...", "Отваряне на карта|Отваря нова карта.", "Ctrl+O", R::kAlways},
    {"acCloseMap", "Затвори", "Затваряне на картата|Затваря текущо отворената карта.", "", R::kMapOpen},
    {"acClearLayer", "Изтриване на слой...", "", "", R::kMapOpen},
    {"acMapAttr", "Атрибути...", "Атрибути на картата|Промяна на атрибутите на картата.", "", R::kMapOpen},
    {"acImport", "Импорт...", "Въвеждане на данни от външни файлове", "", R::kMapIdle},
    {"acDXFImport", "Импорт DXF", "", "", R::kMapIdle},
    {"acBatchImport", "Пакетен импорт...", "", "", R::kAlways},
    {"acExport", "Експорт...", "Извеждане на данни във външен файл", "", R::kMapIdle},
    {"acDXFExport", "Експорт DXF...", "Експортиране в DXF формат", "", R::kMapIdle},
    {"acArchive", "Архивиране на карта...", "Архивиране на карта", "", R::kMapIdle},
    {"acExitApp", "Изход", "Изход|Изход от програмата", "Ctrl+X", R::kAlways},
    {"acFiltersManage", "Филтри...", "", "", R::kMapOpen},
    {"acFilterSettings", "", "Настройки филтри", "", R::kMapOpen},
    {"acThemeFilter", "Тематични филтри...", "", "", R::kMapOpen},
    {"acSelectThemeFilter", "Маркиране с тематичен филтър", "", "", R::kMapOpen},
    {"acBeginRedaction", "Начало", "Начало на редакция|Започва редакция в текущия слой", "", R::kMapIdle},
    {"acWorldRedaction", "Редакция на цялата карта", "Начало на редакция на целия слой", "", R::kMapIdle},
    {"acWorldRedactNoUndo", "Редакция на цялата карта без Undo !", "", "", R::kMapIdle},
    {"acEndRedaction", "Край", "Край на редакция|Прилага направените промени", "", R::kMapNotIdle},
    {"acSaveRedaction", "Запис на редакцията",
     "Записване на редакциите|Записване на редакциите, без затваряне на прозореца за редакция", "", R::kMapNotIdle},
    {"acCancelRedaction", "Отказ", "Отказ на редакция|Отменя направените промени", "", R::kMapNotIdle},
    {"acUndo", "Undo", "Undo|Отмяна на последната направена промяна", "", R::kRedaction},
    {"acGroupUO", "Групиране на графични примитиви...", "", "", R::kMapOpen},
    {"acDBundles", "Настройки за визуализация", "", "", R::kMapIdle},
    {"acPBundles", "Настройки за печат", "", "", R::kMapIdle},
    {"acConfig", "Конфигурация...", "", "", R::kAlways},
    {"acNewMapView", "Нов картен изглед", "", "", R::kMapOpen},
    {"acNewSDView", "Нов изглед с текстови данни", "", "", R::kMapOpen},
    {"acNewRasterView", "Нов изглед за растерно изображение", "", "", R::kMapOpen},
    {"acNewIntersectView", "Нов изглед за сечения", "", "", R::kMapOpen},
    {"acWindowCascade", "Подреди", "Cascade", "", R::kChildWindows},
    {"acWindowTileHorizontal", "Хоризонтално", "Tile Horizontal", "", R::kChildWindows},
    {"acWindowTileVertical", "Вертикално", "Tile Vertical", "", R::kChildWindows},
    {"acRepSkicaImot", "Скица на поземлен имот...", "", "", R::kCadastreLayer},
    {"acRepSkicaSgrada", "Скица на сграда...", "", "", R::kCadastreLayer},
    {"acRepRepKarnet", "Реперен карнет...", "", "", R::kCadastreLayer},
    {"acPrintMap", "Карта...", "", "", R::kAlways},
    {"acSpravki", "Справки...", "Генериране на справки ", "", R::kAlways},
    {"acAbout", "За програмата...", "", "", R::kAlways},
});

}  // namespace

std::span<const MainActionInfo> MainActions() { return kActions; }

const MainActionInfo* FindMainAction(std::string_view name) {
  const auto found =
      std::find_if(kActions.begin(), kActions.end(), [name](const MainActionInfo& a) { return a.name == name; });
  return found == kActions.end() ? nullptr : &*found;
}

bool IsEnabled(EnableRule rule, const MainWindowState& s) {
  if (s.suspended) return false;
  const bool idleMap = s.mapOpen && s.hasCurrentLayer && !s.inRedaction;
  switch (rule) {
    case R::kAlways: return true;
    case R::kMapOpen: return s.mapOpen;
    case R::kMapIdle: return idleMap;
    case R::kMapNotIdle: return s.mapOpen && !idleMap;
    case R::kRedaction: return s.mapOpen && s.hasCurrentLayer && s.inRedaction;
    case R::kMapWithLayer: return s.mapOpen && s.hasCurrentLayer;
    case R::kCadastreLayer: return s.mapOpen && s.hasCurrentLayer && s.cadastreLayer;
    case R::kChildWindows: return s.hasChildWindows;
  }
  return false;
}

std::string_view HintShortPart(std::string_view hint) { return hint.substr(0, hint.find('|')); }

std::string_view HintLongPart(std::string_view hint) {
  const auto bar = hint.find('|');
  return bar == std::string_view::npos ? hint : hint.substr(bar + 1);
}
