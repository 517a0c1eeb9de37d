// The texts of the primitive information window.
#include "app/core/mapops/primitive_info_texts.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <QDate>
#include <QLocale>

#include "formkit/date_format.h"
#include "layerstore/day_number.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_class.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"

namespace {

constexpr double kFullCircleGrads = 400, kNorthOffsetGrads = 500;

struct TClassName {
  int Class;
  const char* Name;
};
constexpr TClassName kClassNames[] = {
    {1, "Ниско ниво"},     {2, "Кадастрална единица"}, {3, "Квартал"},
    {4, "Населено място"}, {254, "Свободна с възли"},  {255, "Свободна без възли"},
};

QString Fixed(double value) { return QString::asprintf("%.3f", value); }
// y first, as the geodetic convention writes a point.
QString PointLine(const TUPoint& p) { return QString::asprintf("%.3f, %.3f ", p.y, p.x); }

QString ShortDate(TDateTime date) {
  // The date counts days from 30 December 1899, with the time of day as the fraction. The floor
  // drops the time: 2.75 becomes day 2, which is 1 January 1900.
  const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(date)));
  return day.toString(QString::fromLatin1(formkit::kDateDisplayFormat));
}

// The name of a user-object class, empty when the layer has none of that kind and index.
QString ClassName(TLayer& layer, int kind, int userIndex) {
  TUserObjects* uo = layer.Get_UO();
  // The name is read only after FindRecord has succeeded; Get_Name takes no key, so the order of
  // the two calls matters.
  return uo && uo->FindRecord(kind, userIndex) ? QString::fromStdString(uo->Get_Name()) : QString();
}

// A class outside the table leaves Type and its label as they were.
void ChainOrPolygonClass(TPrimitiveInfoTexts& t, int cls) {
  for (const TClassName& c : kClassNames)
    if (c.Class == cls) {
      t.TypeLabel = QStringLiteral("Клас: ");
      t.Type = QString::fromUtf8(c.Name);
      return;
    }
}

void ChainTexts(TPrimitiveInfoTexts& t, TPrimitiveCH& ch) {
  ChainOrPolygonClass(t, ch.Get_ChainType());
  t.OtherLabel = QStringLiteral("Дължина:");
  t.Other = Fixed(ch.Get_ChainLenght()) + QStringLiteral(" м");
  std::vector<TUPoint> points;
  ch.CopyPoints(points);
  for (const TUPoint& p : points) t.Coords << PointLine(p);
  // The direction is that of the first segment only; with fewer than two points the text stays
  // unset.
  if (points.size() >= 2) t.Angle = Fixed(DirectionAngle(points[0].x, points[0].y, points[1].x, points[1].y));
}

void PolygonTexts(TPrimitiveInfoTexts& t, TPrimitivePG& pg, const QString& identifying) {
  ChainOrPolygonClass(t, pg.Get_PGType());
  t.OtherLabel = QStringLiteral("Площ:");
  t.Other = Fixed(pg.Get_Area()) + QStringLiteral(" кв. м");
  // The outline is read only for a formed polygon; otherwise the area is still shown but no
  // coordinates are listed.
  if (pg.Get_IsFormed()) {
    const TUPoint* outline = pg.Get_PolygonPointsPtr();
    for (int i = 0; i < pg.Get_PolygonPointsCount(); ++i) t.Coords << PointLine(outline[i]);
  }
  t.Info = identifying;
}

void GeosetTexts(TPrimitiveInfoTexts& t, TPrimitiveGS& gs, const QString& identifying) {
  t.OtherLabel = QStringLiteral("Височина:");
  t.Other = Fixed(gs.Get_Height()) + QStringLiteral(" м");
  t.Coords << PointLine(gs.Get_Pos());
  t.Info = identifying;
}

}  // namespace

// Turns the counter-clockwise angle from the x axis into a clockwise one from the y axis, in grads
// from 0 up to but not including 400. A step along +x gives 500 - 0 = 500, then 100; along +y 500
// - 100 = 400, then 0; along -y 500 - 300 = 200. Coinciding points count as angle 0 and so give
// 100.
double DirectionAngle(double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  double a = dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx);
  // atan2 answers between -pi and pi; the shift makes the range start at 0, so the result below
  // cannot exceed 500 and one subtraction of 400 is enough.
  if (a < 0) a += 2 * std::numbers::pi;
  double angle = kNorthOffsetGrads - a * 200 / std::numbers::pi;
  if (angle >= kFullCircleGrads) angle -= kFullCircleGrads;
  return angle;
}

TPrimitiveInfoTexts PrimitiveInfoTexts(TMap& map, TPrimitive& primitive, const QString& identifying) {
  TPrimitiveInfoTexts t;
  // The layer is dereferenced unchecked, so the primitive must belong to one.
  TLayer& layer = *primitive.Layer;
  const int kind = primitive.Get_PrimitiveType();
  t.Layer = QString::fromStdString(map.GetLayerName(&layer));
  t.Primitive = QString::fromStdString(Get_PrimitiveName(static_cast<unsigned>(kind)));
  // A label has two indexes: its own names the user object here, while Get_UserIndex names its
  // text class in the switch below.
  const int userIndex =
      kind == prim_kind::Label ? static_cast<TPrimitiveTX&>(primitive).Get_LabelUsrIndex() : primitive.Get_UserIndex();
  const QString userObject = ClassName(layer, kind, userIndex);
  if (!userObject.isEmpty()) t.UserIndex = userObject + QStringLiteral(" (") + QString::number(userIndex) + ')';
  t.LayerstoreInfo = QString::number(primitive.Get_Info());
  t.BirthDate = ShortDate(primitive.Get_BirthDate());
  const TDateTime death = primitive.Get_DeathDate();
  // Compared as day numbers, so a primitive still alive keeps the death date empty and its field
  // disabled.
  if (day_number::FromDate(death) != day_number::kAlive) {
    t.DeathDate = ShortDate(death);
    t.DeathDateEnabled = true;
  }
  // The static casts rest on the kind alone, so each case must match the class that reports it.
  switch (kind) {
    case prim_kind::Label: t.Type = ClassName(layer, prim_kind::Text, primitive.Get_UserIndex()); break;
    case prim_kind::Chain: ChainTexts(t, static_cast<TPrimitiveCH&>(primitive)); break;
    case prim_kind::Polygon: PolygonTexts(t, static_cast<TPrimitivePG&>(primitive), identifying); break;
    case prim_kind::GeoPoint:
      t.TypeEnabled = false;
      GeosetTexts(t, static_cast<TPrimitiveGS&>(primitive), identifying);
      break;
    default: t.TypeEnabled = false; break;
  }
  return t;
}
