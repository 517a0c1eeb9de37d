// What the primitive information window shows for one primitive of a layer of the map: its layer
// and kind, its user object, class, dates, its length, area or height, its points with y first and
// the direction of a chain's first segment. The window puts these into its boxes.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class TMap;
class TPrimitive;

struct TPrimitiveInfoTexts {
  QString Layer, Primitive, UserIndex, Info, LayerstoreInfo, Type, Other, BirthDate, DeathDate;
  QString TypeLabel = QStringLiteral("Тип: ");
  bool TypeEnabled = true;
  QString OtherLabel;  // empty: the length, area or height box is hidden
  bool DeathDateEnabled = false;
  QStringList Coords;
  std::optional<QString> Angle;  // a chain's only
};

// `identifying`: the semantic data's text for the primitive, empty when its layer has none; shown
// for polygons and geodetic points.
TPrimitiveInfoTexts PrimitiveInfoTexts(TMap& map, TPrimitive& primitive, const QString& identifying);

// The direction of the segment from a to b in grads, clockwise from +y (0 north, 100 east).
double DirectionAngle(double ax, double ay, double bx, double by);
