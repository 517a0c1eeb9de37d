// One shaped line being drawn: the pens of its line shape and the walk that lays the repeated
// pattern along the polyline, bending it round the vertices, plus the segment-end and vertex figures.
#pragma once

#include <QBrush>
#include <QPen>
#include <QPoint>

#include <cstdint>
#include <vector>

#include "tools/line_shape.h"

class QPainter;

namespace tools {

class ShapedLine {
public:
  // `width` is the line width in whole millimetres; `colors` the three colours of the pens.
  ShapedLine(QPainter& dc, const LineShape& shape, int width, const std::uint32_t* colors);
  void Draw(int count, const QPoint* points);

private:
  static constexpr int kMaxBends = 10;

  struct Segment {
    QPoint from;
    QPoint to;
    int length = 0;  // in shape units, rounded
    double ux = 1;   // unit direction in shape units
    double uy = 0;
  };
  // Points of one element placed on the device; piece k lies after the k-th bend vertex.
  struct Placement {
    QPoint points[kMaxElementPoints];
    int piece[kMaxElementPoints] = {};
    int placed = 0;
    int bends = 0;
    QPoint vertex[kMaxBends + 1];   // 1-based
    QPointF across[kMaxBends + 1];  // per piece: one shape unit across the line, in pixels
  };

  void BuildSegments(int count, const QPoint* points);
  int NextSegment(int after) const;  // the next segment of non-zero length, or -1
  QPointF Across(double ux, double uy) const;
  QPoint Offset(double x, double y, double ux, double uy) const;

  void WalkPattern();
  void DrawSegmentEnds();
  void DrawVertexFigures(int count, const QPoint* points);
  void DrawRotated(const ShapeElement& element, const QPoint& at, double ux, double uy);

  void Run(const ShapeElement& element, const Placement& placement);
  void Line(int pen, int offset, int a, int b, const Placement& p);
  void Pixel(const QPoint& at, const QColor& color);
  const QPen* PenAt(int index) const;

  QPainter& dc_;
  const LineShape& shape_;
  double sx_ = 1;  // pixels per shape unit
  double sy_ = 1;
  QColor colors_[3];
  QPen pens_[3];
  QBrush brush_;
  std::vector<Segment> segments_;
};

}  // namespace tools
