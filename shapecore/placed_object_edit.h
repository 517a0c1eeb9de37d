// The edit rules that symbols and texts share: objects placed at a point whose stored window is the
// bounding box of their drawn extent. A change is refused before it writes when the new extent
// would leave the redaction quad, and copying a window of them runs as one undoable sweep.
#pragma once

#include <vector>

#include "layerstore/layer_errors.h"
#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"
#include "shapecore/pulse_scope.h"
#include "shapecore/row_edit.h"
#include "utils/local_array.h"
#include "utils/transform_helpers.h"

using TExtent = TLocalArray<PlanePnt_st, 0>;

inline TUWindow ExtentWindow(const TExtent& extent) {
  return Transformhelpers::UWindow_OfPoints(&extent[0], static_cast<int>(extent.Count()));
}

// Positions the cursor on `info` (0: stays on the current row); false when it is missing.
template <class Row>
bool Position(Row* row, int info) {
  return info == 0 || row->FindRecord(info);
}

// One change of a placed object: `extentOf` gives the scaled extent with the changed values put in,
// `write` stores them. A missing record is engine_error::kMissingRecord, an extent outside the
// redaction quad layer_error::kOutsideRedactionQuad; both leave the row as it was.
template <class Row, class ExtentOf, class Write>
int ChangePlaced(Row* row, int info, GroupRule rule, ExtentOf&& extentOf, Write&& write) {
  if (!Position(row, info)) return engine_error::kMissingRecord;
  TExtent extent;
  extentOf(extent);
  if (extent.Count() == 0 || !row->InRedactionQuad(&extent[0], extent.Count()))
    return layer_error::kOutsideRedactionQuad;
  return RunOperation(*row->Layer, rule, 0, row, [&] {
    EditRow(*row, [&] {
      write();
      row->Set_Window(ExtentWindow(extent));
    });
    return 0;
  });
}

// Copies every object of the window that the search finds (with move, deletes it from the source)
// as one group on the source layer; `copy` makes one into the target, `remove` deletes the
// positioned source row. 0 or the code of the failure, after which nothing was copied.
template <class Row, class Copy, class Remove>
int CopyPlacedQuad(Row* source, const TUWindow& window, int flags, int pulseMode,
                   const TBits* hidden, int kind, bool move, Copy&& copy, Remove&& remove) {
  std::vector<int> infos;
  for (bool hit = source->FindFirst(window, flags, hidden); hit; hit = source->FindNext())
    infos.push_back(source->Get_Info());
  source->FindClose();
  if (infos.empty()) return 0;
  TLayer& layer = *source->Layer;
  TPulseScope pulses(layer, kind, window, pulseMode);
  return RunOperation(layer, GroupRule::Always, 0, source, [&] {
    for (int info : infos) {
      if (!source->FindRecord(info)) continue;
      layer.PulseFunc(source->Get_Window());
      copy(*source);
      if (move) {
        const int code = remove(*source);
        if (code != 0) engine_error::Throw(code);
      }
    }
    layer.PulseFunc(100);
    return 0;
  });
}
