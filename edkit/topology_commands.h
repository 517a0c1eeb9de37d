// The node, polygon, geodetic-point and label commands of a map view: join the two chains of a
// node, form and dissolve polygons, find nested polygons, snap chain ends onto geodetic points,
// and generate or refresh labels, each at a picked object or over a window.
#pragma once

#include <functional>

class QMenu;
class TLayer;
class TPanelWst;
class TPrimitive;

// The picking commands return the code of their last engine call when the user ends the input,
// and 1 when refused or after an exception.
int END_Join(TPanelWst* panel, TLayer* layer, QMenu* menu);
void END_QuadJoin(TPanelWst* panel, TLayer* layer, QMenu* menu);
int EPG_Form(TPanelWst* panel, TLayer* layer, QMenu* menu, const std::function<void(TPrimitive*)>& onFormed);
void EPG_QuadForm(TPanelWst* panel, TLayer* layer, QMenu* menu, const std::function<void(TPrimitive*)>& onFormed);
int EPG_Free(TPanelWst* panel, TLayer* layer, QMenu* menu);
void EPG_QuadFree(TPanelWst* panel, TLayer* layer, QMenu* menu);
// The polygons nested in others inside the redaction window, without asking anything.
void EPG_Nested(TLayer* layer);
// The tolerance is the snapping distance in metres.
void EGS_AttractCHs(TPanelWst* panel, TLayer* layer, QMenu* menu, double tolerance);
void EGS_QuadAttractCHs(TPanelWst* panel, TLayer* layer, QMenu* menu, double tolerance);
void E_GenLBs(TPanelWst* panel, TLayer* layer, QMenu* menu);
void E_UpdateLBs(TPanelWst* panel, TLayer* layer, QMenu* menu);
// The window is drawn without the pop-up menu.
void E_QuadGenLBs(TPanelWst* panel, TLayer* layer);
void E_QuadUpdateLBs(TPanelWst* panel, TLayer* layer);
// Free labels are not generated: it returns at once.
void ELB_FreeGen(TPanelWst* panel, TLayer* layer, QMenu* menu);
