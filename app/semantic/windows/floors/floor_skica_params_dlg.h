// TFloorSkicaParamsDlg: the dialog "Генериране на схема" with the settings of a building's sketch:
// the grid of cells and its fill order, the turn and shift, the scale, the outline, the title
// frame with its sheet, and which floors are drawn.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "app/semantic/floors/floor_skica_params.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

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

class TFloorSkicaParamsDlg : public QDialog {
public:
  static constexpr int kButtonsMargin = 28;

  // `floorNames` null: no floors picker.
  TFloorSkicaParamsDlg(QWidget* owner, const QStringList* floorNames, FloorSkicaParams& params);
  ~TFloorSkicaParamsDlg() override;

  void btnCopyClick();
  // The frame's box expanded or minimised, and the form fitted to what shows.
  void SetFrameExpanded(bool expanded);
  bool FrameExpanded() const;
  SkicaParamsTexts Texts() const;

  QLineEdit *edColumns = nullptr, *edRows = nullptr, *edRotation = nullptr, *edDx = nullptr, *edDy = nullptr,
            *edScale = nullptr;
  QRadioButton *rbColumns = nullptr, *rbRows = nullptr, *rbA4 = nullptr, *rbA3 = nullptr, *rbPortrain = nullptr,
               *rbLandscape = nullptr;
  QSpinBox* UpDown1 = nullptr;
  QPushButton *btnFloorsPicker = nullptr, *btnAllCheck = nullptr, *btnAllUncheck = nullptr, *btnAllInvert = nullptr,
              *btnCopy = nullptr, *btnCancel = nullptr;
  QWidget* pnlFloors = nullptr;
  QListWidget* clbFloors = nullptr;
  QCheckBox* cbSgradaContur = nullptr;
  QGroupBox* gbFrame = nullptr;
  QToolButton* btnFrameMinimise = nullptr;

private:
  void Relayout();

  FloorSkicaParams& params_;
  QWidget* frameBody_ = nullptr;
};
