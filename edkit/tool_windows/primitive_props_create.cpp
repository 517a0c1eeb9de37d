// Creating primitives from the primitive properties window in new mode: the points come from the
// map view's new-object tool, everything else from the window. A polygon that cannot be formed
// and a polygon or geodetic point that the owner refuses leave nothing behind.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <vector>

#include "edkit/edit_frame.h"
#include "edkit/forming_refusals.h"
#include "edkit/tool_windows/primitive_props_dlg.h"
#include "edkit/tool_windows/whole_change.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/chain_construct.h"
#include "shapecore/chain_generate.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/images.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/primitive_draw.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/message_box.h"
#include "viewkit/panel_wst.h"

namespace {

using namespace prim_props;
namespace mb = MessageBoxes;

// Results besides the engine's codes: the owner refused the new primitive (nothing is said), and
// nothing was tried (an empty text or file name, or a value the user was told about).
constexpr int kRefused = 3;
constexpr int kNothing = -1;
// Arcs and circles are generated to this precision and always crossed with the network.
constexpr double kArcEps = 0.001;
// Sides of a linear object's parallels.
constexpr std::uint8_t kBothSides = 0, kLeftSide = 1, kRightSide = 2;
// The image flag that scales a picture with the map.
constexpr int kScaledPicture = 0x800;
// The circle kinds after the first, centre and diameter.
constexpr int kCircleByRadius = 1, kCircleByTwoPoints = 2;
constexpr int kArcByThreePoints = 0;
constexpr int kNodesKind = prim_kind::Node, kLabelsKind = prim_kind::Label;

const char* const kBadCreateValues = "Невалидни данни.";
const char* const kCaption = "Внимание!";

void Warn(const QString& text) { mb::Show(text.toStdString(), kCaption, mb::MB_OK | mb::MB_ICONWARNING); }

std::vector<PlanePnt_st> PlanePoints(const TLocalArray<TUPoint, 0>& points) {
  std::vector<PlanePnt_st> plane;
  for (int i = 0; i < points.Count(); ++i) plane.push_back({points[i].x, points[i].y});
  return plane;
}

}  // namespace

void TPrimitivePropsDlg::CreateObject(const TLocalArray<TUPoint, 0>& points) {
  if (!Layer || !View || points.Count() == 0) return;
  TPrimitive* table = Layer->Get_Prim(Kind);
  if (!table) return;
  int code = kNothing;
  edit_frame::Guarded(
      [&] {
        refusal_.clear();
        code = CreateKind(*table, points);
        if (code > 0 && code != kRefused) {
          if (refusal_.empty())
            edit_frame::ShowCode(code);
          else
            edit_frame::ShowRefusal(refusal_);
        }
        if (code == 0) edit_frame::ClearCache(*Layer, Kind);
        return 0;
      },
      edit_frame::kFailedResult);
  // Whatever happened, the view shows the layer as it now is.
  if (Layer->Map) {
    if (code == 0) edit_frame::ClearCache(*Layer, kLabelsKind);
    Layer->Map->UpdateExtent(false);
  }
  View->Redraw();
}

int TPrimitivePropsDlg::CreateKind(TPrimitive& table, const TLocalArray<TUPoint, 0>& points) {
  const TUPoint at = points[0];
  switch (Kind) {
    case prim_kind::Chain: return CreateChain(table, points);
    case prim_kind::Polygon:
    case prim_kind::GeoPoint: return CreateMarked(table, at);
    case prim_kind::Symbol: {
      auto& sb = static_cast<TPrimitiveSB&>(table);
      int info = 0;
      const int code =
          SB_Generate(&sb, &info, UserIndex, &at, TypedRotation(edSBRot->text()).value_or(0), kCentredAlign);
      if (code == 0) DrawSB(sb, info, *View, -1);
      return code;
    }
    case prim_kind::Text: {
      if (edTX->text().isEmpty()) return kNothing;
      auto& tx = static_cast<TPrimitiveTX&>(table);
      int info = 0;
      const QByteArray text = edTX->text().toUtf8();
      const int code =
          TX_Generate(&tx, &info, UserIndex, &at, text.constData(), TypedRotation(edTXRot->text()).value_or(0),
                      static_cast<std::uint8_t>(GetTXAlign()), 0);
      if (code == 0) DrawTX(tx, info, *View, -1);
      return code;
    }
    case prim_kind::Image: return CreatePicture(table, at);
    default: return kNothing;
  }
}

int TPrimitivePropsDlg::CreateChain(TPrimitive& table, const TLocalArray<TUPoint, 0>& points) {
  auto& ch = static_cast<TPrimitiveCH&>(table);
  const std::vector<PlanePnt_st> line = PlanePoints(points);
  const auto type = static_cast<std::uint8_t>(ChainType());
  const auto userIndex = static_cast<std::int16_t>(UserIndex);
  const double eps = Layer->Get_DistanceEps();
  TLocalArray<unsigned int, 0> made;
  int code = 0;
  if (cbLinObj->isChecked()) {
    // A negative count would be taken for billions of copies.
    const unsigned copies = static_cast<unsigned>(std::max(LeadingInteger(edNumLines->text()), 0));
    const std::uint8_t side = rbLeft->isChecked() ? kLeftSide : rbRight->isChecked() ? kRightSide : kBothSides;
    code = CH_LinearObjectGen(&ch, userIndex, type, line.data(), static_cast<unsigned>(line.size()), true, true, copies,
                              side, LeadingNumber(edDist->text()), eps, &made, true);
  } else {
    code =
        CH_Generate2(&ch, userIndex, type, line.data(), nullptr, static_cast<int>(line.size()), true, true, eps, &made);
  }
  if (code != 0) return code;
  DrawNewChains(table, made);
  edit_frame::ClearCache(*Layer, kNodesKind);
  return 0;
}

int TPrimitivePropsDlg::CreateMarked(TPrimitive& table, const TUPoint& at) {
  const bool polygon = Kind == prim_kind::Polygon;
  std::optional<TGeoValues> geo;
  if (!polygon) {
    geo = TypedGeoValues(edGSh->text(), edGSclass->text(), edGSclassh->text());
    if (!geo) {
      mb::Show(kBadCreateValues, "", mb::MB_OK);
      return kNothing;
    }
  }
  int info = 0;
  // Made, formed and accepted, or nothing of it stays: a refused geodetic point that fell on an
  // existing one gives that point back its own values.
  const int code = WholeChange(*Layer, [&] {
    int made = 0;
    if (polygon) {
      auto& pg = static_cast<TPrimitivePG&>(table);
      made = PG_Generate(&pg, &info, UserIndex, &at, static_cast<char>(PolygonType()));
      if (made == 0 && pg.FindRecord(info)) made = PG_Form(&pg);
      // Told while the marker is there: the refused change takes it away.
      if (made == engine_error::kFailed && pg.FindRecord(info))
        refusal_ = forming_refusal::MarkerText({at, pg.Get_PGType(), forming_refusal::WhyNoRing(pg)}) +
                   "\nМаркерът не е поставен.";
    } else {
      const TGeoPoint point{at.x, at.y, geo->height};
      made = GS_Generate(static_cast<TPrimitiveGS*>(&table), &info, UserIndex, &point,
                         static_cast<std::uint8_t>(geo->accuracyClass), static_cast<std::uint8_t>(geo->heightClass),
                         nullptr);
    }
    if (made != 0) return made;
    bool accept = true;
    if (OnNewPrimitive && table.FindRecord(info)) OnNewPrimitive(this, Kind, &table, accept);
    return accept ? 0 : kRefused;
  });
  if (code != 0) return code;
  if (polygon)
    DrawPG(static_cast<TPrimitivePG&>(table), info, *View, -1, polygon_draw_mode::kFill);
  else
    DrawGS(static_cast<TPrimitiveGS&>(table), info, *View, -1);
  return 0;
}

std::optional<QByteArray> TPrimitivePropsDlg::PictureBytes(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile() || !file.isReadable()) {
    Warn(QString("Файлът \"%1\" не може да бъде прочетен.").arg(path));
    return std::nullopt;
  }
  if (file.size() > TPrimitivePropsDlg::kMaxPictureBytes) {
    Warn(QString("Файлът \"%1\" е по-голям от %2 MB.").arg(path).arg(TPrimitivePropsDlg::kMaxPictureBytes >> 20));
    return std::nullopt;
  }
  // Only the header is read to tell a bitmap.
  QImageReader reader(path, "bmp");
  if (!reader.canRead()) {
    Warn(QString("Файлът \"%1\" не е картинка във формат BMP.").arg(path));
    return std::nullopt;
  }
  QFile data(path);
  if (!data.open(QIODevice::ReadOnly)) {
    Warn(QString("Файлът \"%1\" не може да бъде прочетен.").arg(path));
    return std::nullopt;
  }
  return data.readAll();
}

int TPrimitivePropsDlg::CreatePicture(TPrimitive& table, const TUPoint& at) {
  const QString path = edIXpath->text();
  if (path.isEmpty()) return kNothing;
  UserIndex = image_type::kBitmap;
  const std::optional<QByteArray> data = PictureBytes(path);
  if (!data) return kNothing;
  const int width = static_cast<int>(LeadingNumber(edIXWidth->text()));
  const int height = static_cast<int>(LeadingNumber(edIXHeight->text()));
  int info = 0;
  const int code =
      IX_Generate(static_cast<TPrimitiveIX*>(&table), &info, image_type::kBitmap, &at, width, height, 0.0,
                  cbIXScaled->isChecked() ? kScaledPicture : 0, static_cast<int>(data->size()), data->constData());
  View->BitBlt();
  return code;
}

void TPrimitivePropsDlg::DrawNewChains(TPrimitive& table, const TLocalArray<unsigned int, 0>& infos) {
  for (int i = 0; i < infos.Count(); ++i)
    DrawCH(static_cast<TPrimitiveCH&>(table), static_cast<int>(infos[i]), *View, -1);
}

std::optional<double> TPrimitivePropsDlg::Chord(double given) {
  if (edHorda->text().isEmpty()) return given;
  const std::optional<double> typed = TypedNumber(edHorda->text());
  if (typed) return typed;
  edHorda->clear();
  edHorda->setFocus();
  QApplication::beep();
  return std::nullopt;
}

void TPrimitivePropsDlg::CreateArc(TUPoint p1, TUPoint p2, TUPoint p3, double chord) {
  if (Kind != prim_kind::Chain || !Layer || !View) return;
  const std::optional<double> step = Chord(chord);
  if (!step) return;
  if (ArcType() != kArcByThreePoints) return;
  auto* ch = Layer->Get_CH();
  TLocalArray<unsigned int, 0> made;
  const int code = CH_ArcGenerate(ch, static_cast<std::int16_t>(UserIndex), static_cast<std::uint8_t>(ChainType()),
                                  {p1.x, p1.y}, {p2.x, p2.y}, {p3.x, p3.y}, *step, kArcEps, true, &made);
  FinishCurve(code, made);
}

void TPrimitivePropsDlg::CreateCircle(TUPoint p1, TUPoint p2, double chord) {
  if (Kind != prim_kind::Chain || !Layer || !View) return;
  const std::optional<double> step = Chord(chord);
  if (!step) return;
  const double d = std::hypot(p2.x - p1.x, p2.y - p1.y);
  PlanePnt_st centre{p1.x, p1.y};
  double radius = d / 2;
  if (CircleType() == kCircleByRadius) radius = d;
  if (CircleType() == kCircleByTwoPoints) centre = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
  auto* ch = Layer->Get_CH();
  TLocalArray<unsigned int, 0> made;
  const int code = CH_CircleGenerate(ch, static_cast<std::int16_t>(UserIndex), static_cast<std::uint8_t>(ChainType()),
                                     centre, radius, *step, kArcEps, true, &made);
  FinishCurve(code, made);
}

void TPrimitivePropsDlg::FinishCurve(int code, const TLocalArray<unsigned int, 0>& made) {
  if (code != 0) {
    edit_frame::ShowCode(code);
    return;
  }
  DrawNewChains(*Layer->Get_CH(), made);
  edit_frame::ClearCache(*Layer, kNodesKind);
  edit_frame::ClearCache(*Layer, prim_kind::Chain);
}
