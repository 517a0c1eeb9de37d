// The application map view's actions and their enabling.
#include "app/core/mapops/map_view_actions.h"

#include <algorithm>
#include <array>

namespace {

using R = MapViewRule;

// Hints come as the form has them: the tool tip, then the status-bar text.
constexpr std::array kActions = {
    MapViewActionInfo{"acZoomWindow", "Прозорец", "", "", "F3", "Visibility", R::kAlways},
    MapViewActionInfo{"acWholeMap", "Цяла карта", "", "", "F4", "Visibility", R::kAlways},
    MapViewActionInfo{"acZoomIn", "Увеличение", "", "", "F6", "Visibility", R::kAlways},
    MapViewActionInfo{"acZoomOut", "Намаляване", "", "", "F7", "Visibility", R::kAlways},
    MapViewActionInfo{"acZoomRedaction", "Прозорец на редакцията", "", "", "F9", "Visibility", R::kEditing},
    MapViewActionInfo{"acPan", "Преместване", "", "", "F8", "Visibility", R::kAlways},
    MapViewActionInfo{"acPrevWindow", "Предишен изглед", "", "", "", "Visibility", R::kPrevious},
    MapViewActionInfo{"acNextWindow", "Следващ изглед", "", "", "", "Visibility", R::kNext},
    MapViewActionInfo{"acRedrawMap", "Прерисуване", "", "", "F5", "Visibility", R::kAlways},
    MapViewActionInfo{"acUpdateCache", "Обновяване на изгледа", "", "", "Ctrl+F5", "Visibility", R::kAlways},
    MapViewActionInfo{"acGotoViewCoord", "Позициониране...", "Позициониране на изгледа по координати",
                      "Позициониране на изгледа по координати", "", "Visibility", R::kAlways},
    MapViewActionInfo{"acViewscale", "Мащаб на визуализация", "", "", "", "Visibility", R::kViewscale},
    MapViewActionInfo{"acLock", "Заключване", "Заключване на изгледа", "Заключване на изгледа", "", "Visibility",
                      R::kAlways},
    MapViewActionInfo{"acNewChain", "Линия", "Линия", "Въвеждане на нова линия", "", "NewObjects", R::kEditing},
    MapViewActionInfo{"acParalelLine", "Успоредна линия", "Успоредна линия", "Въвеждане на нова успоедна линия", "",
                      "NewObjects", R::kEditing},
    MapViewActionInfo{"acNewMarker", "Маркер", "Маркер", "Въвеждане на нов маркер", "", "NewObjects", R::kEditing},
    MapViewActionInfo{"acNewSymbol", "Условен знак", "Условен знак", "Въвеждане на нов условен знак", "", "NewObjects",
                      R::kEditing},
    MapViewActionInfo{"acNewText", "Текст", "Текст", "Въвеждане на нов текст", "", "NewObjects", R::kEditing},
    MapViewActionInfo{"acNewGeoPoint", "Геодезическа точка", "Геодезическа точка",
                      "Въвеждане на нова геодезическа точка", "", "NewObjects", R::kEditing},
    MapViewActionInfo{"acNewArc", "Дъга", "Дъга", "Построяване на дъга по три точки", "", "NewObjects", R::kEditing},
    MapViewActionInfo{"acNewCircle", "Окръжност", "Окръжност", "Построяване на окръжност по център и радиус", "",
                      "NewObjects", R::kEditing},
    MapViewActionInfo{"acPrimEdit", "Редактиране на примитив", "Редактиране на примитив", "Редактиране на примитив", "",
                      "Common", R::kEditing},
    MapViewActionInfo{"acInfo", "Информация...", "Информация", "Информация за избран примитив", "Ctrl+I", "Common",
                      R::kAlways},
    MapViewActionInfo{"acDelete", "Изтриване", "Изтриване", "Изтриване на единичен примитив", "Ctrl+Del", "Common",
                      R::kEditing},
    MapViewActionInfo{"acDeleteQuad", "Изтриване в прозорец", "Изтриване в прозорец",
                      "Изтриване на всички примитиви в прозорец", "Ctrl+Shift+Del", "Common", R::kEditing},
    MapViewActionInfo{"acMeasuring", "Измервания", "Измерване на разстояния и ъгли", "Измерване на разстояния и ъгли",
                      "Ctrl+M", "Common", R::kAlways},
    MapViewActionInfo{"acPointSelectPrims", "Чрез посочване", "Избор на примитиви чрез посочване",
                      "Избор на примитиви чрез посочване", "Ctrl+P", "Common", R::kLayer},
    MapViewActionInfo{"acWindowSelectPrims", "Чрез прозорец", "Избор на примитиви чрез прозорец",
                      "Избор на примитиви чрез прозорец", "", "Common", R::kLayer},
    MapViewActionInfo{"acPolygonSelect", "Чрез контур", "Избор на примитиви в контур", "Избор на примитиви в контур",
                      "", "Common", R::kLayer},
    MapViewActionInfo{"acWindowSelectFiltered", "Чрез прозорец с филтър", "", "", "", "Common", R::kLayer},
    MapViewActionInfo{"acCopyToLayer", "Копиране на друг слой...", "Копиране на избраните примитиви на друг слой",
                      "Копиране на избраните примитиви на друг слой", "Ctrl+K", "Common", R::kLayerNoRedaction},
    MapViewActionInfo{"acDeleteSelected", "Изтриване на маркираните", "Изтриване на избраните примитиви",
                      "Изтриване на избраните примитиви", "", "Common", R::kDeleteSelected},
    MapViewActionInfo{"acMoveSelected", "Преместване", "Преместване на маркираните", "Преместване на маркираните", "",
                      "Common", R::kMoveSelected},
    MapViewActionInfo{"acVectorTransform", "Векторна трансформация", "", "", "", "Common", R::kVectorTransform},
    MapViewActionInfo{"acCHSplit", "Делене на линия", "", "", "", "ChainTools", R::kEditing},
    MapViewActionInfo{"acCHReverse", "Обръщане", "Обръщане на линия", "Обръщане на линия", "", "ChainTools",
                      R::kEditing},
    MapViewActionInfo{"acCHRemovePoint", "Изтриване на точка", "Изтриване на точка от линия",
                      "Изтриване на точка от линия", "", "ChainTools", R::kEditing},
    MapViewActionInfo{"acCHMovePoint", "Преместване на точка", "Преместване на точка от линия",
                      "Преместване на точка от линия", "", "ChainTools", R::kEditing},
    MapViewActionInfo{"acCHLengthen", "Удължаване", "Удължаване на линия", "Удължаване на линия", "", "ChainTools",
                      R::kEditing},
    MapViewActionInfo{"acCHPointNumbers", "&Номериране на точките", "Номериране на подробните точки на линия",
                      "Номериране на подробните точки на линия", "", "ChainTools", R::kEditing},
    MapViewActionInfo{"acCHWinPointNumbers", "Номериране на точки в прозорец",
                      "Номериране на подробните точки на линии в прозорец",
                      "Номериране на подробните точки на линии в прозорец", "", "ChainTools", R::kEditing},
    MapViewActionInfo{"acCrossLinesWnd", "Пресичане на линии в прозорец", "", "", "", "ChainTools", R::kCrossLines},
    MapViewActionInfo{"acDetailChain", "Детайлизиране на линия", "", "", "", "ChainTools", R::kEditing},
    MapViewActionInfo{"acNDJoin", "Сливане", "Сливане на възли", "Сливане на възли", "", "NodeTools", R::kEditing},
    MapViewActionInfo{"acNDJoinQuad", "Сливане в прозорец", "Сливане на възли в прозорец",
                      "Сливане на възли в прозорец", "", "NodeTools", R::kEditing},
    MapViewActionInfo{"acPGForm", "Формиране", "Формиране на полигон", "Формиране на полигон", "", "PolygonTools",
                      R::kEditing},
    MapViewActionInfo{"acPGFormQuad", "Формиране в прозорец", "Формиране на полигон в прозорец",
                      "Формиране на полигон в прозорец", "", "PolygonTools", R::kEditing},
    MapViewActionInfo{"acPGFree", "Разграждане", "Разграждане на полигон", "Разграждане на полигон", "", "PolygonTools",
                      R::kEditing},
    MapViewActionInfo{"acPGFreeQuad", "Разграждане в прозорец", "Разграждане на полигони в прозорец",
                      "Разграждане на полигони в прозорец", "", "PolygonTools", R::kEditing},
    MapViewActionInfo{"acPGNested", "Вложени контури", "Намиране на вложени контури", "Намиране на вложени контури", "",
                      "PolygonTools", R::kEditing},
    MapViewActionInfo{"acMakeAreaPolygon", "Проектиране по площ...", "Проектиране на полигон по зададена площ",
                      "Проектиране на полигон по зададена площ", "", "PolygonTools", R::kEditing},
    MapViewActionInfo{"acPGMove", "Преместване на маркер", "", "", "", "PolygonTools", R::kEditing},
    MapViewActionInfo{"acGSAttractLines", "Привличане на линии", "Привличане на линни към геод. точка",
                      "Привличане на линни към геод. точка", "", "GeosetTools", R::kEditing},
    MapViewActionInfo{"acGSAttractLinesQuad", "Привличане на линии в прозорец",
                      "Привличане на линии към геод. точка в прозорец",
                      "Привличане на линии към геод. точка в прозорец", "", "GeosetTools", R::kEditing},
    MapViewActionInfo{"acGSVisPnts", "Въвеждане на видими точки", "Въвеждане на точките видими от дадена",
                      "Въвеждане на точките видими от дадена", "", "GeosetTools", R::kEditing},
    MapViewActionInfo{"acPrimUpdateLabels", "Опресняване на етикети за примитив",
                      "Опресняване на етикети за посочен примитив", "Опресняване на етикети за посочен примитив", "",
                      "Labels", R::kEditing},
    MapViewActionInfo{"acGenLabels", "Опресняване на етикети", "Опресняване на етикети",
                      "Опресняване етикетите на графичните обекти в прозореца на редакцията", "", "Labels",
                      R::kEditing},
    MapViewActionInfo{"acPrimGenLabels", "Регенериране на етикети за примитив",
                      "Регенериране на етикети за посочения примитив", "Регенериране на етикети за посочения примитив",
                      "", "Labels", R::kEditing},
    MapViewActionInfo{"acQuadGenLabels", "Регенериране на всички етикети",
                      "Регенериране на всички етикети в прозореца на редакции",
                      "Регенериране на всички етикети в прозореца на редакции", "", "Labels", R::kEditing},
    MapViewActionInfo{"acInvertMode", "Режим на контрастно изчертаване", "", "", "", "MapDrawOptions", R::kLayer, true},
    MapViewActionInfo{"acThickMode", "Режим на удебелено изчертаване", "", "", "", "MapDrawOptions", R::kLayer, true},
    MapViewActionInfo{"acRasterVisibility", "Показва/скрива растерната подложка в текущия слой", "", "", "",
                      "MapDrawOptions", R::kLayer, true},
    MapViewActionInfo{"acDrawFreeChains", "Свободни вериги", "Режим за изчертаване на свободни вериги",
                      "Режим за изчертаване на свободни вериги", "", "MapDrawOptions", R::kLayer, true},
    MapViewActionInfo{"acDrawFreePolygons", "Свободни контури", "Режим за изчертаване на свободни контури",
                      "Режим за изчертаване на свободни контури", "", "MapDrawOptions", R::kLayer, true},
    MapViewActionInfo{"acSemanticData", "Семантични данни", "Редактиране на семантичните данни за примитив",
                      "Редактиране на семантичните данни за примитив", "Ctrl+S", "SemanticData", R::kAlways},
    MapViewActionInfo{"acTBVisibility", "Визуализация", "", "", "", "Visibility", R::kAlways, true, true},
    MapViewActionInfo{"acTBNewObjects", "Създаване на нов обект", "", "", "", "Visibility", R::kAlways, true, true},
    MapViewActionInfo{"acTBCommon", "Общи операции над примитиви", "", "", "", "Visibility", R::kAlways, true, true},
    MapViewActionInfo{"acTBChainTools", "Редактиране на линия", "", "", "", "Visibility", R::kAlways, true, true},
    MapViewActionInfo{"acTBPolygonTools", "Редактиране на полигон", "", "", "", "Visibility", R::kAlways, true, true},
    MapViewActionInfo{"acTBGeosetTools", "Геодезични точки", "", "", "", "Visibility", R::kAlways, true, true},
    MapViewActionInfo{"acTBMapDrawOptions", "Опции при изчертаване", "Настройки, управляващи изчертаването на картата",
                      "Настройки, управляващи изчертаването на картата", "", "Visibility", R::kAlways, true, true},
    MapViewActionInfo{"acTBHelp", "Помощ", "", "", "", "Visibility", R::kAlways, true, true},
    MapViewActionInfo{"acTBSelection", "Маркиране", "", "", "", "Visibility", R::kAlways, true, true},
};

}  // namespace

// The span looks straight into the constexpr table, which has static storage, so the span, its
// rows and the texts they refer to stay valid for the whole run and nobody frees them. Rows come
// in table order, and a caller that builds menus or lists by walking the span gets that order.
std::span<const MapViewActionInfo> MapViewActions() { return kActions; }

// Gives a pointer into the same static table that MapViewActions() shows, so the caller must not
// free it and may keep it. A name that no row carries, the empty one included, gives null, which
// the caller has to test before reading the rule or the caption.
const MapViewActionInfo* FindMapViewAction(std::string_view name) {
  // The search is linear and stops at the first match, so of two rows with the same name only the
  // earlier could be found; names have to stay unique. The comparison is exact in length and case:
  // "acPGForm" does not match the row "acPGFormQuad", and "acpan" does not match "acPan".
  const auto found = std::find_if(kActions.begin(), kActions.end(), [name](const auto& a) { return a.name == name; });
  // The end iterator refers to no element, so it is tested before it is dereferenced. The &* turns
  // the iterator into a plain pointer, since a std::array iterator need not be one.
  return found == kActions.end() ? nullptr : &*found;
}

// The answer depends on the two arguments alone, so the same state always gives the same result
// and it can be checked without a view. There are three outcomes: no value, true and false.
// Testing the optional itself only tells whether a rule exists: kPrevious with hasPrevious false
// returns an optional that holds false, yet counts as true in a condition. Callers have to look at
// has_value() first and then at the value.
std::optional<bool> MapViewActionEnabled(MapViewRule rule, const MapViewState& s) {
  // The common base of most rules: both flags are needed. A default MapViewState has
  // controlsEnabled true but hasCurrentLayer false, so layer is false and the rules built on it by
  // conjunction stay off until a layer is current.
  const bool layer = s.controlsEnabled && s.hasCurrentLayer;
  // Adds the redaction and the idle view to layer. With controls, a layer and a redaction it is
  // true while the view is idle, and turns false for as long as busy is set, so the editing
  // actions follow each paint. A change here also moves kVectorTransform, which is its negation.
  const bool editing = layer && s.inRedaction && !s.busy;
  // There is no default label, so a compiler that checks switches over enumerations can warn when
  // a new MapViewRule has no case here. Adding a default would silence that warning.
  switch (rule) {
    // No value rather than true: the function states no opinion, and the enabled state of such an
    // action is left to the caller. The state is not consulted at all, not even controlsEnabled.
    case R::kAlways: return std::nullopt;
    case R::kEditing: return editing;
    // Neither inRedaction nor busy counts here, so the selection actions and the drawing modes
    // that use this rule keep their state when a redaction opens or closes and while the view
    // paints.
    case R::kLayer: return layer;
    // Turns off as soon as the current layer enters a redaction. Like kLayer it does not read
    // busy, so painting leaves it unchanged.
    case R::kLayerNoRedaction: return layer && !s.inRedaction;
    // Differs from kEditing in one thing: busy is not read. With controls, layer and redaction all
    // true and busy true, kEditing gives false and this gives true, so the two cannot be merged
    // without changing what happens during a paint.
    case R::kDeleteSelected: return layer && s.inRedaction;
    // The opposite side of the redaction from kDeleteSelected: for one state at most one of the
    // two can be true, because one needs inRedaction and the other its absence. This one also
    // needs a selection, so it changes when the selection is emptied.
    case R::kMoveSelected: return layer && !s.inRedaction && s.hasSelection;
    // Being a negation, it is true in more states than an idle layer outside a redaction: also
    // with no current layer, with the controls disabled, and within a redaction while busy is set.
    // The default state gives layer false, editing false and therefore true here.
    case R::kVectorTransform: return !editing;
    // Never true together with kEditing, since the two ask opposite things of inRedaction. With
    // controls and a current layer in an idle view, exactly one of them holds; while busy is set,
    // neither does.
    case R::kCrossLines: return layer && !s.inRedaction && !s.busy;
    // The view history alone decides: neither the controls nor a current layer is asked, so
    // stepping back stays possible in a state where the layer rules are all off.
    case R::kPrevious: return s.hasPrevious;
    // Independent of kPrevious: in the middle of the history both flags can be true, and with an
    // empty history both are false.
    case R::kNext: return s.hasNext;
    // Reads hasCurrentLayer directly and not layer, so disabling the controls does not turn this
    // off. With controlsEnabled false and a current layer, kLayer gives false and this gives true.
    case R::kViewscale: return s.hasCurrentLayer;
  }
  // Reached only when rule holds a number that is no enumerator, for example after a cast, because
  // each case above returns. Without it such a value would run off the end of a function that must
  // return, which is undefined behaviour. It is answered like an action without a rule.
  return std::nullopt;
}
