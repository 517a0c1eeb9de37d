// Fills. Several rings fill alternately (a ring inside another is a hole). Line hatches are clipped
// to the polygon and the painter's clip, whose box decides where the lines run.
#include "tools/nx_brush.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include "tools/device_metrics.h"
#include "tools/line_hatch.h"
#include "tools/paint_style.h"
#include "tools/status_codes.h"

namespace tools {
namespace {

constexpr int kHatched = 0x1000;
constexpr int kNoBackground = 0x2000;
constexpr int kMaxFamilies = 2;

// The rings are valid when they are given and lie within the point list.
bool ValidRings(int pointCount, const QPoint* points, int partCount, const int* partSizes) {
  if (points == nullptr || pointCount < 0 || partCount < 1) return false;
  if (partCount == 1) return partSizes == nullptr || (partSizes[0] >= 0 && partSizes[0] <= pointCount);
  if (partSizes == nullptr) return false;
  long long total = 0;
  for (int k = 0; k < partCount; ++k) {
    if (partSizes[k] < 0) return false;
    total += partSizes[k];
  }
  return total <= pointCount;
}

template <typename Visit>
void ForEachRing(int pointCount, const QPoint* points, int partCount, const int* partSizes, Visit visit) {
  if (partCount == 1) {
    visit(QPolygon(points, points + (partSizes ? partSizes[0] : pointCount)));
    return;
  }
  const QPoint* at = points;
  for (int k = 0; k < partCount; ++k) {
    visit(QPolygon(at, at + partSizes[k]));
    at += partSizes[k];
  }
}

}  // namespace

int NxBrush::DrawSimple(QPainter* dc, int style, std::uint32_t color, int pointCount, const QPoint* points,
                        int partCount, const int* partSizes) {
  if (dc == nullptr || !ValidRings(pointCount, points, partCount, partSizes)) return kBadArguments;
  const QBrush brush(ColorOf(color), style & kHatched ? HatchPatternOf(style & 0xFF) : Qt::SolidPattern);
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  ForEachRing(pointCount, points, partCount, partSizes, [&](const QPolygon& ring) {
    path.addPolygon(ring);
    path.closeSubpath();
  });
  const QPen oldPen = dc->pen();
  const QBrush oldBrush = dc->brush();
  dc->setPen(Qt::NoPen);
  dc->setBrush(brush);
  dc->drawPath(path);
  dc->setBrush(oldBrush);
  dc->setPen(oldPen);
  return kOk;
}

int NxBrush::DrawHatched(QPainter* dc, int style, std::uint32_t color, int familyCount, const int* penStyles,
                         const std::uint32_t* colors, const double* angles, const double* offsets,
                         const double* spacings, int pointCount, const QPoint* points, int partCount,
                         const int* partSizes) {
  if (dc == nullptr || !ValidRings(pointCount, points, partCount, partSizes)) return kBadArguments;
  if (familyCount < 0 || familyCount > kMaxFamilies) return kBadArguments;
  if (familyCount == 0) return DrawSimple(dc, style, color, pointCount, points, partCount, partSizes);
  if (!penStyles || !colors || !angles || !offsets || !spacings) return kBadArguments;

  const QRect deviceBox(0, 0, dc->device()->width(), dc->device()->height());
  const QRegion clip = dc->hasClipping() ? dc->clipRegion() : QRegion(deviceBox);
  if (clip.boundingRect().isEmpty()) return kOk;
  std::vector<QPolygon> rings;
  QRegion polygon;
  ForEachRing(pointCount, points, partCount, partSizes, [&](const QPolygon& ring) {
    polygon = polygon.xored(QRegion(ring, Qt::OddEvenFill));
    rings.push_back(ring);
  });
  const QRegion area = polygon.intersected(clip.boundingRect());
  if (area.isEmpty()) return kOk;

  dc->save();
  const QRect box = area.boundingRect();
  if (!(style & kNoBackground)) {
    dc->setClipRegion(area);
    dc->fillRect(box, ColorOf(color));
  }
  // The lines are cut to the rings themselves; the box keeps them to the painter's clip.
  dc->setClipRect(box);
  dc->setBackgroundMode(Qt::TransparentMode);
  const PixelsPerMm ppm = DevicePixelsPerMm(*dc);
  for (int k = 0; k < familyCount; ++k) {
    dc->setPen(PenOf(penStyles[k], colors[k], 0));
    const std::vector<QLineF> lines = ClipToRings(HatchLines({angles[k], offsets[k], spacings[k]}, box, ppm), rings);
    dc->drawLines(lines.data(), static_cast<int>(lines.size()));
  }
  dc->restore();
  return kOk;
}

}  // namespace tools
