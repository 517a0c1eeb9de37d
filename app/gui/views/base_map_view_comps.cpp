// The point-input popup menus of a map view: their items as a table, and where each one forwards.
#include "app/gui/views/base_map_view_comps.h"

#include <QKeySequence>
#include <QMenu>

#include "app/core/document/map_document.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/gui/views/map_view_site.h"
#include "edkit/input_aids/geoset_dlg.h"
#include "edkit/input_aids/ia_actions.h"
#include "edkit/input_aids/ia_tools.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_sb.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace {

using Handler = void (TBaseMapViewComps::*)();

// One menu row. AddItems turns it into a QAction, and the order of the rows in a table is the
// order of the items in the menu.
struct TItem {
  const char* name;
  const char* caption;  // "-" a separator
  const char* hint;
  int key;  // 0: none
  // Only the starting state. TriggerShortcut passes over hidden items, so a row that starts false
  // is also deaf to its key until its action is made visible.
  bool visible;
  // Null in the separator rows, for which AddItems makes no connection.
  Handler click;
  QAction* TBaseMapViewComps::*member = nullptr;  // the item's typed member, if it has one
};

constexpr TItem kEndItems[] = {
    {"miEndLocator", "Край", "край-End", Qt::Key_End, true, &TBaseMapViewComps::miEndLocatorClick,
     &TBaseMapViewComps::miEndLocator},
};

// The coordinates submenu goes after miIPTLocateFirst.
constexpr int kCoordinatesAfter = 4;

// Row order matters here: kCoordinatesAfter is an index into this table. Counting from 0,
// miIPTLocateFirst is row 4, so adding or removing a row above it means changing that constant
// too.
constexpr TItem kInputItems[] = {
    {"miIPTEnd", "Край", "край-End", Qt::Key_End, true, &TBaseMapViewComps::miIPTEndClick,
     &TBaseMapViewComps::miIPTEnd},
    {"miIPTCancel", "Отказ", "отказ-Esc", Qt::Key_Escape, false, &TBaseMapViewComps::miIPTCancelClick,
     &TBaseMapViewComps::miIPTCancel},
    {"miIPTLocateSeparator", "-", "", 0, true, nullptr},
    {"miIPTLocateBack", "Назад", "назад-BckSp", Qt::Key_Backspace, false, &TBaseMapViewComps::miIPTLocateBackClick,
     &TBaseMapViewComps::miIPTLocateBack},
    {"miIPTLocateFirst", "Първа точка", "1ва т. - Home", Qt::Key_Home, false, &TBaseMapViewComps::miIPTLocateFirstClick,
     &TBaseMapViewComps::miIPTLocateFirst},
    {"miIPTMapSeparator", "-", "", 0, true, nullptr},
    {"miIPTMapNearestChain", "Най-близка линия", "най-бл. лин.-C", Qt::Key_C, true,
     &TBaseMapViewComps::miIPTMapNearestChainClick},
    {"miIPTMapNearestVertex", "Най-близъка подробна точка", "най-бл. подр. точка-V", Qt::Key_V, true,
     &TBaseMapViewComps::miIPTMapNearestVertexClick},
    {"miNearestSB", "Най-близкък условен знак", "най-бл. усл. знак-S", Qt::Key_S, true,
     &TBaseMapViewComps::miNearestSBClick},
    {"miNearestGS", "Най-близка геодезична точка", "най-бл. г.точка-G", Qt::Key_G, true,
     &TBaseMapViewComps::miNearestGSClick},
    {"miGeosetPnt", "Геодезична точка по номер", "", Qt::Key_N, true, &TBaseMapViewComps::miGeosetPntClick},
    {"miIPTMapLocateLenghtenToChain", "Удължаване", "удълж.-L", Qt::Key_L, false,
     &TBaseMapViewComps::miIPTMapLocateLenghtenToChainClick, &TBaseMapViewComps::miIPTMapLocateLenghtenToChain},
};

// The rows of the submenu. Their keys work from the parent menu as well, because TriggerShortcut
// descends into submenus. A key used both here and in kInputItems would therefore go to whichever
// item is met first in menu order.
constexpr TItem kCoordinateItems[] = {
    {"miIPTLocateCoordAbsolute", "Абсолютни", "абс.-A", Qt::Key_A, true,
     &TBaseMapViewComps::miIPTLocateCoordAbsoluteClick},
    {"miIPTLocateCoordOffset", "Отместване", "отместв.-D", Qt::Key_D, true,
     &TBaseMapViewComps::miIPTLocateCoordOffsetClick},
    {"Polar1", "Полярни", "полярни-P", Qt::Key_P, true, &TBaseMapViewComps::Polar1Click},
    {"miOrtogonal", "Ортогонални", "ортог.-O", Qt::Key_O, true, &TBaseMapViewComps::miOrtogonalClick},
    {"miIPTTwoPointsTwoAngles", "Две точки, два ъгъла", "2т.2ъ.-W", Qt::Key_W, true,
     &TBaseMapViewComps::miIPTTwoPointsTwoAnglesClick},
    {"miIPTTwoPointsTwoDist", "Две точки, две разстояния", "2т.2р.-R", Qt::Key_R, true,
     &TBaseMapViewComps::miIPTTwoPointsTwoDistClick},
    {"miIPTTwoPointsAngleDist", "Две точки, ъгъл и разстояние", "2т. ъгъл и разст.-Y", Qt::Key_Y, true,
     &TBaseMapViewComps::miIPTTwoPointsAngleDistClick},
    {"miIPTAngleDistFromOther", "Ъгъл и разстояние спрямо отсечка", "ъгъл и разст от отс.-T", Qt::Key_T, true,
     &TBaseMapViewComps::miIPTAngleDistFromOtherClick},
    {"miIPTAngleDistFromCurr", "Ъгъл и разстояние спрямо текущата", "ъгъл и разст от текуща.-E", Qt::Key_E, true,
     &TBaseMapViewComps::miIPTAngleDistFromCurrClick},
};

// N is deduced from the array, so a table can grow without a count to keep in step. Actions are
// appended to the end of the menu, and the menu becomes their parent.
template <std::size_t N>
void AddItems(QMenu* menu, const TItem (&items)[N], TBaseMapViewComps* comps) {
  for (const TItem& item : items) {
    QAction* action = menu->addAction(QString::fromUtf8(item.caption));
    // The action is made like the others and then turned into a separator, so separators keep an
    // object name and Item can find them.
    if (QLatin1String(item.caption) == QLatin1String("-")) action->setSeparator(true);
    action->setObjectName(QString::fromUtf8(item.name));
    action->setStatusTip(QString::fromUtf8(item.hint));
    action->setToolTip(QString::fromUtf8(item.hint));
    if (item.key) action->setShortcut(QKeySequence(item.key));
    action->setVisible(item.visible);
    // Fills the typed member of comps through the member pointer. The members stay null until the
    // table that names them has been added.
    if (item.member) comps->*item.member = action;
    // The handler is copied into the lambda, and comps is the context object, so the connection
    // ends when comps is destroyed. Each click runs inside TPaintPanel::Guarded rather than
    // straight from Qt's signal.
    if (item.click)
      QObject::connect(action, &QAction::triggered, comps,
                       [comps, click = item.click] { TPaintPanel::Guarded([&] { (comps->*click)(); }); });
  }
}

}  // namespace

// Both menus are children of the view's widget, which deletes them; this object holds plain
// pointers to them. The view is kept by reference and has to outlive this object.
TBaseMapViewComps::TBaseMapViewComps(QObject* owner, MapViewSite& view) : QObject(owner), view_(view) {
  QWidget* parent = &view.ViewWidget();
  pmEnd = new QMenu(parent);
  pmEnd->setObjectName(QStringLiteral("pmEnd"));
  AddItems(pmEnd, kEndItems, this);
  // Has to follow AddItems, which is what sets miEndLocator.
  miEndLocator->setData(kEndLocatorTag);

  pmInputPoints = new QMenu(parent);
  pmInputPoints->setObjectName(QStringLiteral("pmInputPoints"));
  AddItems(pmInputPoints, kInputItems, this);
  auto* coordinates = new QMenu(QStringLiteral("Координати"), pmInputPoints);
  coordinates->setObjectName(QStringLiteral("miIPTLocateCoordMenu"));
  AddItems(coordinates, kCoordinateItems, this);
  // The submenu goes in by position: 4 + 1 = 5 is miIPTMapSeparator, and inserting before it puts
  // the submenu straight after miIPTLocateFirst. The action is looked up before the insertion,
  // while menu positions still equal table rows.
  QAction* before = pmInputPoints->actions().at(kCoordinatesAfter + 1);
  QAction* submenu = pmInputPoints->insertMenu(before, coordinates);
  submenu->setObjectName(QStringLiteral("miIPTLocateCoord"));
}

TBaseMapViewComps::~TBaseMapViewComps() = default;

// The search in pmInputPoints is recursive. The coordinates submenu is its child object, so the
// submenu's items are found without being walked here. The inner loop also catches actions listed
// in a menu but owned by another object.
QAction* TBaseMapViewComps::Item(const QString& name) const {
  for (QMenu* menu : {pmEnd, pmInputPoints}) {
    if (auto* found = menu->findChild<QAction*>(name)) return found;
    for (QAction* a : menu->actions())
      if (a->objectName() == name) return a;
  }
  return nullptr;
}

// Depth-first in menu order, stopping at the first match. Key 0 is refused at once, since it is
// the tables' mark for an item without a key.
bool TBaseMapViewComps::TriggerShortcut(QMenu* menu, int key) {
  if (!menu || key == 0) return false;
  const QKeySequence wanted(key);
  for (QAction* a : menu->actions()) {
    // Applies to submenus too: a hidden or disabled submenu takes its items out of reach, whatever
    // their own state.
    if (!a->isVisible() || !a->isEnabled()) continue;
    // The action that opens a submenu is never triggered itself; a submenu without a match lets
    // the search go on with the next action.
    if (a->menu() && TriggerShortcut(a->menu(), key)) return true;
    if (!a->menu() && a->shortcut() == wanted) {
      // The handler runs inside this call, before true is returned.
      a->trigger();
      return true;
    }
  }
  return false;
}

namespace {

// Null while the view has no panel or the panel has no running locator. miEndLocatorClick tests
// for that; the other handlers pass the pointer on as it is.
TLocator* Running(MapViewSite& view) { return view.ViewPanel() ? view.ViewPanel()->Locator : nullptr; }

}  // namespace

void TBaseMapViewComps::miEndLocatorClick() {
  if (TLocator* locator = Running(view_)) locator->Stop();
}
void TBaseMapViewComps::miIPTEndClick() { IA_End(Running(view_)); }
void TBaseMapViewComps::miIPTCancelClick() { IA_Cancel(Running(view_)); }
void TBaseMapViewComps::miIPTLocateBackClick() { IA_Back(Running(view_)); }
void TBaseMapViewComps::miIPTLocateFirstClick() { IA_First(Running(view_)); }
void TBaseMapViewComps::miIPTMapNearestChainClick() { IA_NearestChainPoint(Running(view_), view_.CurrentLayer()); }
void TBaseMapViewComps::miIPTMapNearestVertexClick() { IA_NearestChainVertex(Running(view_), view_.CurrentLayer()); }
void TBaseMapViewComps::miIPTMapLocateLenghtenToChainClick() {
  IA_LengthenToLine(Running(view_), view_.CurrentLayer());
}

// The cast relies on Get_Prim being asked for the symbol kind, so kind and type must be changed
// together. Without a current layer nothing is started.
void TBaseMapViewComps::miNearestSBClick() {
  TLayer* layer = view_.CurrentLayer();
  if (!layer) return;
  IA_NearestSymbol(Running(view_), static_cast<TPrimitiveSB*>(layer->Get_Prim(prim_kind::Symbol)));
}

void TBaseMapViewComps::miNearestGSClick() {
  TLayer* layer = view_.CurrentLayer();
  if (!layer) return;
  IA_NearestGeoPoint(Running(view_), static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint)));
}

// The order matters: the semantic data is fetched first, so a failure there leaves the earlier
// OnFindPoint in place and opens nothing. The lookup is in place before GeosetPnt starts the aid.
void TBaseMapViewComps::miGeosetPntClick() {
  CIATools* aids = view_.CoordinateAids();
  if (!aids) return;
  // Raises the document's error for a layer without semantic data: the aid is then not started.
  CSDBase* sd = view_.ViewDocument()->GetCurrentSD();
  // Holds the semantic data of the layer current at this click by plain pointer, so the lookup
  // depends on that object staying alive. The next click replaces the lookup with one for the
  // layer current then.
  aids->geoset->OnFindPoint = [sd](int userIndex, const QString& number, TUPoint& position) {
    return sd->FindPointByNumber(userIndex, number.toStdString(), &position);
  };
  aids->GeosetPnt(view_.CurrentLayer());
}

// Common path of the nine coordinate items: the aids are asked for at each click, and the member
// function passed in is called on them.
void TBaseMapViewComps::Aid(void (CIATools::*aid)()) {
  if (CIATools* aids = view_.CoordinateAids()) (aids->*aid)();
}
void TBaseMapViewComps::miIPTLocateCoordAbsoluteClick() { Aid(&CIATools::Absolute); }
void TBaseMapViewComps::miIPTLocateCoordOffsetClick() { Aid(&CIATools::Offset); }
void TBaseMapViewComps::Polar1Click() { Aid(&CIATools::Polar); }
void TBaseMapViewComps::miOrtogonalClick() { Aid(&CIATools::Ortho); }
void TBaseMapViewComps::miIPTTwoPointsTwoAnglesClick() { Aid(&CIATools::TwoPnts2Angles); }
void TBaseMapViewComps::miIPTTwoPointsTwoDistClick() { Aid(&CIATools::TwoPnts2Dist); }
void TBaseMapViewComps::miIPTTwoPointsAngleDistClick() { Aid(&CIATools::LineAngleDist); }
void TBaseMapViewComps::miIPTAngleDistFromOtherClick() { Aid(&CIATools::AngleDist); }
void TBaseMapViewComps::miIPTAngleDistFromCurrClick() { Aid(&CIATools::AngleDistFromCurr); }
