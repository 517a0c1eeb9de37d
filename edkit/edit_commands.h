// The generic edit commands of a map view over the current layer: delete the picked primitives
// (choosing from a list), delete what a window holds, undo the last pick, and show what lies under
// the cursor. The layer is in a redaction while a command runs; every pick is one undo step.
#pragma once

#include <QString>
#include <functional>

#include "shapecore/kind_operations.h"

class QMenu;
class TLayer;
class TPanelWst;
class TPrimitive;

using TPrimitiveNotify = std::function<void(TPrimitive*)>;
using TPrimitiveNumber = std::function<void(TPrimitive*, QString& number)>;

void E_Delete(TPanelWst* panel, TLayer* layer, QMenu* menu, const TBeforeDelete& beforeDelete,
              const TPrimitiveNotify& onSelect, const TPrimitiveNumber& numberText);
void E_QuadDelete(TPanelWst* panel, TLayer* layer, QMenu* menu, const TBeforeDelete& beforeDelete);
void E_Undo(TPanelWst* panel, TLayer* layer);
void E_PrimitiveInfo(TPanelWst* panel, TLayer* layer, QMenu* menu);
