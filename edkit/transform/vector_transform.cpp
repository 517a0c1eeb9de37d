// Vector transformation by control points through the engine's layer transformation.
#include "edkit/transform/vector_transform.h"

#include <memory>

#include "edkit/edit_frame.h"
#include "edkit/transform/fix_coord_dlg.h"
#include "edkit/transform/rt_params_dlg.h"
#include "shapecore/layer_transform.h"

CVectorTransform::CVectorTransform(TProgressMngrBase* progress) : progress_(progress) {}

bool CVectorTransform::AddTransfPoint(const TUPoint& old) {
  TFixCoordDlg dialog(nullptr, old);
  dialog.VectorMode = true;
  dialog.exec();
  while (dialog.ResultCode == TFixCoordDlg::kPickPoint) {
    TUPoint picked{};
    if (OnPickPoint && OnPickPoint(*this, picked)) dialog.EnteredPoint = picked;
    dialog.ResultCode = TFixCoordDlg::kCancelled;
    dialog.exec();
  }
  if (dialog.ResultCode != TFixCoordDlg::kAccepted) return false;
  OldPoints.Add(old);
  NewPoints.Add(dialog.EnteredPoint);
  return true;
}

void CVectorTransform::ClearPoints() {
  OldPoints.SetCount(0);
  NewPoints.SetCount(0);
}

bool CVectorTransform::Transform(TLayer* layer, const TPolygonClosure& closure, TLocalArray<TPrimInfo, 0>* selection) {
  layer_ = layer;
  polygonClosure_ = closure;
  Selection.SetCount(0);
  if (selection) {
    Selection = std::move(*selection);
    selection->SetCount(0);
  }
  const bool withPoints = OldPoints.Count() >= control_points::kMinPairs;
  TRTParamsDlg dialog(nullptr, withPoints ? &NewPoints : nullptr, withPoints ? &OldPoints : nullptr);
  dialog.VectorMode = true;
  dialog.HasSelection = Selection.Count() > 0;
  dialog.exec();
  const bool confirmed = dialog.CloseState == TRTParamsDlg::kClosedOK;
  const int code = confirmed ? (dialog.OnlySelected() ? TransferSelected(&dialog) : TransferLayer(&dialog)) : 0;
  layer_ = nullptr;
  edit_frame::ShowCode(code);
  return confirmed && code == 0;
}

int CVectorTransform::TransferLayer(TRTParamsDlg* dialog) {
  return TransfromLayer(layer_, control_points::Matrix33(dialog->ActiveMatrix), progress_);
}

int CVectorTransform::TransferSelected(TRTParamsDlg* dialog) {
  return TransfromSelected(layer_, &Selection, control_points::Matrix33(dialog->ActiveMatrix), progress_);
}
