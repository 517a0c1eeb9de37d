// Changing primitives from the primitive properties window in edit mode: the edited one (its class
// and values, checked first and stored whole), every one of its kind in the editing window, or the
// view's selection; and the preview of a new rotation.
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <vector>

#include "edkit/edit_frame.h"
#include "edkit/tool_windows/primitive_props_dlg.h"
#include "edkit/tool_windows/whole_change.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/kind_operations.h"
#include "shapecore/primitive_draw.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/message_box.h"
#include "utils/nx_errors.h"
#include "viewkit/panel_wst.h"

namespace {

using namespace prim_props;
namespace mb = MessageBoxes;

const char* const kBadRotation = "Невалиден ъгъл на завъртане.";
const char* const kEmptyText = "Текстът не може да е празен.";
const char* const kBadGeoValues = "Невалидни данни.";
const char* const kAskWindow = "Искате ли да извършите <промяна тип> в прозореца на редакцията?";
const char* const kWindowCaption = "Внимание!";
const char* const kAskUserIndex = "Да се смени ли потребителския тип на всички избрани примитиви ?";
const char* const kAskClass = "Да се смени ли класа на всички избрани примитиви ?";
const char* const kSelectedCaption = "Промяна на избраните";
// The window-system's flag that makes the second button the default one.
constexpr int kSecondButtonDefault = 0x100;
// A preview is drawn in yellow (0x00BBGGRR).
constexpr std::uint32_t kPreviewColor = 0x00FFFF;
constexpr int kPrimitivePropsChangeExtentPoints = 5;
// A failure that raised: its message is already shown.
constexpr int kShownFailure = -1;

void Tell(const char* text) { mb::Show(text, "", mb::MB_OK); }

// A field whose text is refused: emptied, focused and named.
void Refuse(QLineEdit* edit, const char* text) {
  edit->clear();
  edit->setFocus();
  Tell(text);
}

bool Asked(const char* text, const char* caption, int flags) {
  return mb::Show(text, caption, mb::MB_YESNO | mb::MB_ICONQUESTION | flags) == mb::IDYES;
}

// The class a primitive already has: the chain type of a chain, the type of a polygon.
int OwnClass(TPrimitive& row) {
  if (row.Get_PrimitiveType() == prim_kind::Chain) return static_cast<TPrimitiveCH&>(row).Get_ChainType();
  if (row.Get_PrimitiveType() == prim_kind::Polygon) return static_cast<TPrimitivePG&>(row).Get_PGType();
  return 0;
}

TUWindow BoxOf(const TUPoint (&points)[kPrimitivePropsChangeExtentPoints]) {
  TUWindow box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const TUPoint& p : points) {
    box.XMin = std::min(box.XMin, p.x);
    box.YMin = std::min(box.YMin, p.y);
    box.XMax = std::max(box.XMax, p.x);
    box.YMax = std::max(box.YMax, p.y);
  }
  return box;
}

}  // namespace

// How many primitives of a run were not changed, and why the first was not.
struct TPrimitivePropsDlg::TChangeReport {
  int total = 0;
  int failed = 0;
  int firstCode = 0;
  void Count(int code) {
    ++total;
    if (code == 0) return;
    if (failed++ == 0) firstCode = code;
  }
};

void TPrimitivePropsDlg::ReportFailures(const TChangeReport& report) {
  if (report.failed == 0) return;
  std::string reason;
  Nxerrors::LoadResStrEx(report.firstCode, reason);
  if (reason.empty()) reason = Nxerrors::NxErrorMsg(report.firstCode);
  const QString text = QString("%1 от %2 примитива не бяха променени.\nПърва причина: %3")
                           .arg(report.failed)
                           .arg(report.total)
                           .arg(QString::fromStdString(reason));
  mb::Show(text.toStdString(), kWindowCaption, mb::MB_OK | mb::MB_ICONWARNING);
}

void TPrimitivePropsDlg::bnChangeClick() {
  if (!Layer) return;
  const int classValue = ClassValue();
  if (cbWindow->isChecked()) {
    chTypeInWin(classValue);
    return;
  }
  if (cbSelected->isChecked() && OnGetSelected) {
    std::set<int> infos;
    OnGetSelected(this, infos);
    EditSelected(infos, classValue);
    return;
  }
  ChangeEdited(classValue);
}

void TPrimitivePropsDlg::ChangeEdited(int classValue) {
  TPrimitive* row = EditedRow();
  if (!row) return;
  // Every typed value is checked before anything is stored.
  double rotation = 0;
  std::optional<TGeoValues> geo;
  if (Kind == prim_kind::Symbol) {
    const std::optional<double> typed = TypedRotation(edSBRot->text());
    if (!typed) return Refuse(edSBRot, kBadRotation);
    rotation = *typed;
  } else if (Kind == prim_kind::Text) {
    if (edTX->text().isEmpty()) {
      edTX->setFocus();
      return Tell(kEmptyText);
    }
    const std::optional<double> typed = TypedRotation(edTXRot->text());
    if (!typed) return Refuse(edTXRot, kBadRotation);
    rotation = *typed;
  } else if (Kind == prim_kind::GeoPoint) {
    geo = TypedGeoValues(edGSh->text(), edGSclass->text(), edGSclassh->text());
    if (!geo) return Tell(kBadGeoValues);
  }
  const QByteArray text = edTX->text().toUtf8();
  const std::uint8_t align = static_cast<std::uint8_t>(GetTXAlign());
  View->InvalidateUWindow(row->Get_Window());
  const int code = edit_frame::Guarded(
      [&] {
        return WholeChange(*Layer, [&] {
          if (!row->FindRecord(EditInfo)) return engine_error::kMissingRecord;
          if (const int changed = MP_ChangeUserInd(row, UserIndex, classValue)) return changed;
          if (!row->FindRecord(EditInfo)) return engine_error::kMissingRecord;
          switch (Kind) {
            case prim_kind::Symbol: {
              const TUPoint at = static_cast<TPrimitiveSB*>(row)->Get_Pos();
              return SB_SetPrms(static_cast<TPrimitiveSB*>(row), 0, &at, rotation, kCentredAlign);
            }
            case prim_kind::Text: {
              const TUPoint at = static_cast<TPrimitiveTX*>(row)->Get_Pos();
              return TX_SetPrmsInfo(static_cast<TPrimitiveTX*>(row), 0, &at, rotation, align, text.constData());
            }
            case prim_kind::GeoPoint: {
              auto* point = static_cast<TPrimitiveGS*>(row);
              const TUPoint at = point->Get_Pos();
              const TGeoPoint placed{at.x, at.y, geo->height};
              return GS_SetPrms(point, 0, point->Get_UserIndex(), &placed,
                                static_cast<std::uint8_t>(geo->accuracyClass),
                                static_cast<std::uint8_t>(geo->heightClass));
            }
            default: return 0;
          }
        });
      },
      kShownFailure);
  if (code != 0) {
    if (code != kShownFailure) edit_frame::ShowCode(code);
    View->UpdateInvalidUWindows();
    return;
  }
  // Drawing the map closes the layer's kind tables: the row is looked up again after each.
  if (OnPrimChanged && (row = EditedRow())) OnPrimChanged(this, row);
  if ((row = EditedRow())) View->InvalidateUWindow(row->Get_Window());
  edit_frame::ClearCache(*Layer, Kind);
  View->UpdateInvalidUWindows();
  if (OnSelectPrim && (row = EditedRow())) OnSelectPrim(this, row, true);
}

void TPrimitivePropsDlg::chTypeInWin(int classValue) {
  if (!Asked(kAskWindow, kWindowCaption, kSecondButtonDefault)) return;
  TBits* hidden = nullptr;
  if (!edit_frame::KindSelectable(*Layer, Kind, &hidden)) return;
  TPrimitive* table = Layer->Get_Prim(Kind);
  if (!table) return;
  const TUWindow window = TLayer::QuadToWind(Layer->Get_RedactionQuad());
  edit_frame::ClearCache(*Layer, Kind);
  TChangeReport report;
  edit_frame::Guarded(
      [&] {
        // The rows are listed first: a change moves a row within the search's order.
        std::vector<int> infos;
        TFind find;
        for (bool hit = find.FindFirst(table, window, 0, hidden); hit; hit = find.FindNext())
          infos.push_back(table->Get_Info());
        for (int info : infos) {
          if (!table->FindRecord(info)) continue;
          const int code = MP_ChangeUserInd(table, UserIndex, classValue);
          report.Count(code);
          if (code == 0 && table->FindRecord(info)) DrawPrimitive(*table, 0, *View, -1, 0);
        }
        return 0;
      },
      edit_frame::kFailedResult);
  edit_frame::ClearAndRedraw(*View, *Layer, {Kind});
  ReportFailures(report);
}

void TPrimitivePropsDlg::EditSelected(const std::set<int>& infos, int classValue) {
  const bool newUserIndex = Asked(kAskUserIndex, kSelectedCaption, 0);
  const bool newClass = Asked(kAskClass, kSelectedCaption, 0);
  if (!newUserIndex && !newClass) return;
  if (!Layer) return;
  TPrimitive* table = Layer->Get_Prim(Kind);
  if (!table) return;
  TChangeReport report;
  edit_frame::Guarded(
      [&] {
        for (int info : infos) {
          if (!table->FindRecord(info)) continue;
          const int userIndex = newUserIndex ? UserIndex : table->Get_UserIndex();
          const int value = newClass ? classValue : OwnClass(*table);
          report.Count(MP_ChangeUserInd(table, userIndex, value));
        }
        return 0;
      },
      edit_frame::kFailedResult);
  edit_frame::ClearAndRedraw(*View, *Layer, {Kind});
  ReportFailures(report);
}

void TPrimitivePropsDlg::udSBRotClick() {
  if (EditInfo == 0 || !Layer || !View || !Layer->Map || !Layer->Map->Bundles) return;
  const bool text = Kind == prim_kind::Text;
  if (!text && Kind != prim_kind::Symbol) return;
  TPrimitive* row = EditedRow();
  if (!row) return;
  const std::optional<double> rotation = TypedRotation((text ? edTXRot : edSBRot)->text());
  if (!rotation) return;
  const TBundles& bundles = *Layer->Map->Bundles;
  const int viewIndex = Layer->Get_ViewIndex(Kind, row->Get_UserIndex());
  TPrimitives& drawer = View->Primitives();
  TTextBundle textBundle{};
  TSymbolBundle symbolBundle{};
  TUPoint at{};
  std::uint8_t align = kCentredAlign;
  QByteArray written;
  if (text) {
    auto* tx = static_cast<TPrimitiveTX*>(row);
    bundles.GetBundleRepr(BundleKind::kTexts, viewIndex, textBundle);
    textBundle.Color = kPreviewColor;
    at = tx->Get_Pos();
    align = static_cast<std::uint8_t>(tx->Get_Align());
    written = QByteArray::fromStdString(tx->Get_Text());
  } else {
    auto* sb = static_cast<TPrimitiveSB*>(row);
    bundles.GetBundleRepr(BundleKind::kSymbols, viewIndex, symbolBundle);
    symbolBundle.Colors[0] = kPreviewColor;
    at = sb->Get_Pos();
    align = static_cast<std::uint8_t>(sb->Get_Align());
  }
  // The bundles' sizes are at the view's scale on the drawer's device.
  const auto extentAt = [&](double angle, double& factor) {
    edit_frame::TDrawerScope scope(*View);
    factor = drawer.ViewScale() / drawer.Get_Scale();
    TUPoint extent[kPrimitivePropsChangeExtentPoints];
    if (text)
      drawer.CalculateTextExtentPoints(textBundle, align, angle, at, factor, written.constData(), extent);
    else
      drawer.CalculateSymbolExtentPoints(symbolBundle, align, angle, at, factor, extent);
    return BoxOf(extent);
  };
  double factor = 1;
  // The previous preview is drawn over first.
  View->InvalidateUWindow(extentAt(PreviewAngle, factor));
  View->UpdateInvalidUWindows();
  PreviewAngle = *rotation;
  {
    edit_frame::TDrawerScope scope(*View);
    if (text)
      drawer.Text(textBundle, align, *rotation, at, factor, written.constData());
    else
      drawer.Symbol(symbolBundle, align, *rotation, at, factor);
  }
  View->BitBlt();
}
