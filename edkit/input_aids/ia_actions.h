// The entries of a locator's pop-up menu that act on the running input: stop it, complete it, take
// back or close on the first point, and snap the next point to the nearest geodetic point, symbol,
// chain point or chain vertex of the map, or to where the last line meets a chain. A point found
// reaches the locator exactly as a click there; a null or stopped locator, or a search that finds
// nothing, changes nothing.
#pragma once

class TLayer;
class TLocator;
class TPanelWst;
class TPrimitiveGS;
class TPrimitiveSB;

void IA_Cancel(TLocator* locator);
void IA_End(TLocator* locator);
void IA_Back(TLocator* locator);
void IA_First(TLocator* locator);
void IA_NearestGeoPoint(TLocator* locator, TPrimitiveGS* points);
void IA_NearestSymbol(TLocator* locator, TPrimitiveSB* symbols);
void IA_NearestChainPoint(TLocator* locator, TLayer* layer);
void IA_NearestChainVertex(TLocator* locator, TLayer* layer);
void IA_LengthenToLine(TLocator* locator, TLayer* layer);

namespace ia_actions {

// The snapping radius of the locator's canvas for that many device pixels (aid_geometry).
double SnapRadius(TPanelWst& view, int pixels);

}  // namespace ia_actions
