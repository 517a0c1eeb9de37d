// The visible-point lists of the imports.
#include "app/core/import/visible_lists.h"

#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"
#include "shapecore/row_edit.h"

int ReplaceVisiblePoints(TPrimitiveGS& points, int info, const TVisiblePointInfoArr& entries) {
  if (!points.FindRecord(info)) return engine_error::kMissingRecord;
  return RunOperation(*points.Layer, GroupRule::Always, engine_error::kFailed, &points, [&] {
    EditRow(points, [&] { GS_SetVisPnts(&points, 0, &entries); });
    return 0;
  });
}
