// TFloorSkicaParamsDlg: the dialog "Генериране на схема" with the settings of a building's sketch:
// the grid of cells and its fill order, the turn and shift, the scale, the outline, the title
// frame with its sheet, and which floors are drawn.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "app/core/semantic/floors/floor_skica_params.h"
#include "ui_floor_skica_params_dlg.h"

// What the dialog's boxes hold, as its accept reads them.
struct SkicaParamsTexts {
  QString columns, rows, rotation, dx, dy, scale;
  bool byRows = true, contour = true, frame = false, a3 = false, portrait = true;
  std::optional<std::vector<bool>> floors;  // the picker's checks, when it is shown
};
// The boxes in the order they are read; kSkicaNone when all of them were read.
enum SkicaBox { kSkicaNone, kSkicaColumns, kSkicaRows, kSkicaRotation, kSkicaDx, kSkicaDy, kSkicaScale };
// Fills `params` in the dialog's order and stops at the first box that does not parse, naming it.
SkicaBox ReadSkicaParams(const SkicaParamsTexts& texts, FloorSkicaParams& params);

// The form is laid out in floor_skica_params_dlg.ui.
class TFloorSkicaParamsDlg : public QDialog, public Ui::TFloorSkicaParamsDlg {
public:
  // `floorNames` null: no floors picker.
  TFloorSkicaParamsDlg(QWidget* owner, const QStringList* floorNames, FloorSkicaParams& params);
  ~TFloorSkicaParamsDlg() override;

  void btnCopyClick();
  // The frame's box expanded or minimised, and the form fitted to what shows.
  void SetFrameExpanded(bool expanded);
  bool FrameExpanded() const;
  SkicaParamsTexts Texts() const;

private:
  void Relayout();

  FloorSkicaParams& params_;
};
