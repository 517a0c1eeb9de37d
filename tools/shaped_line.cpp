// The walk of a repeated pattern. Instances follow every P shape units; one that does not fit in the
// rest of its segment is bent: a point whose bend bit is set and that lies beyond the segment moves
// the placing on to the next segment, where it goes on from the vertex. Lines of an instance that
// cross bend vertices are drawn through them piece by piece.
#include "tools/shaped_line.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

#include "tools/device_metrics.h"
#include "tools/paint_style.h"

namespace tools {

ShapedLine::ShapedLine(QPainter& dc, const LineShape& shape, int width, const std::uint32_t* colors)
    : dc_(dc), shape_(shape) {
  const PixelsPerMm ppm = DevicePixelsPerMm(dc);
  sx_ = ppm.x / shape.unitsPerMm;
  sy_ = ppm.y / shape.unitsPerMm;
  for (int k = 0; k < 3; ++k) {
    colors_[k] = ColorOf(colors[k]);
    if (shape.pens & (1 << k))
      pens_[k] = PenOf(0, colors[k], Truncate(ppm.y * shape.penWidths[k] / 100.0 * width));
    else
      pens_[k] = QPen(Qt::NoPen);
  }
  brush_ = (shape.pens & 4) ? QBrush(colors_[2]) : QBrush(Qt::NoBrush);
}

void ShapedLine::Draw(int count, const QPoint* points) {
  BuildSegments(count, points);
  if (shape_.pattern) WalkPattern();
  if (shape_.kinds & LineShape::kSegmentEnds) DrawSegmentEnds();
  if (shape_.kinds & LineShape::kVertices) DrawVertexFigures(count, points);
  dc_.setPen(QPen(Qt::black));
  dc_.setBrush(Qt::NoBrush);
}

void ShapedLine::BuildSegments(int count, const QPoint* points) {
  segments_.clear();
  for (int i = 0; i + 1 < count; ++i) {
    Segment s{points[i], points[i + 1]};
    const double dx = (s.to.x() - s.from.x()) / sx_;
    const double dy = (s.to.y() - s.from.y()) / sy_;
    const double length = std::hypot(dx, dy);
    s.length = RoundEven(length);
    // A segment between equal points keeps the x axis as its direction.
    if (length > 0) s.ux = dx / length, s.uy = dy / length;
    segments_.push_back(s);
  }
}

int ShapedLine::NextSegment(int after) const {
  for (int i = after + 1; i < static_cast<int>(segments_.size()); ++i)
    if (segments_[i].length > 0) return i;
  return -1;
}

QPointF ShapedLine::Across(double ux, double uy) const { return {-uy * sx_, ux * sy_}; }

QPoint ShapedLine::Offset(double x, double y, double ux, double uy) const {
  return {RoundEven(x * ux * sx_ - y * uy * sx_), RoundEven(x * uy * sy_ + y * ux * sy_)};
}

void ShapedLine::WalkPattern() {
  const ShapeElement& e = *shape_.pattern;
  const int length = shape_.PatternLength();
  int s = NextSegment(-1);
  if (s < 0) return;
  QPoint origin = segments_[s].from;
  int consumed = 0;
  int cachedFor = -1;  // the segment whose whole-instance offsets are in `cached`
  QPoint cached[kMaxElementPoints];
  Placement p;

  while (true) {
    const Segment& seg = segments_[s];
    p.bends = 0;
    p.across[0] = Across(seg.ux, seg.uy);
    if (length <= seg.length - consumed) {
      if (cachedFor != s) {
        for (int f = 0; f < e.count; ++f) cached[f] = Offset(e.x[f], e.y[f], seg.ux, seg.uy);
        cachedFor = s;
      }
      for (int f = 0; f < e.count; ++f) p.points[f] = origin + cached[f], p.piece[f] = 0;
      p.placed = e.count;
      Run(e, p);
      origin = p.points[e.count - 1];
      consumed += length;
      continue;
    }

    // The instance does not fit: place it point by point, bending where the bits allow.
    int cur = s;
    int rest = seg.length - consumed;
    int covered = 0;
    QPoint base = origin;
    bool stopped = false;
    bool tooManyBends = false;
    p.placed = 0;
    for (int f = 0; f < e.count && !stopped && !tooManyBends; ++f) {
      int x = e.x[f] - covered;
      while (e.Bends(f) && x > rest) {
        const int next = NextSegment(cur);
        if (next < 0) {
          stopped = true;
          break;
        }
        if (p.bends == kMaxBends) {
          tooManyBends = true;
          break;
        }
        const Segment& n = segments_[next];
        ++p.bends;
        p.vertex[p.bends] = n.from;
        p.across[p.bends] = Across(n.ux, n.uy);
        covered += rest;
        x -= rest;
        cur = next;
        rest = n.length;
        base = n.from;
      }
      if (stopped || tooManyBends) break;
      const Segment& on = segments_[cur];
      p.points[f] = base + Offset(x, e.y[f], on.ux, on.uy);
      p.piece[f] = p.bends;
      p.placed = f + 1;
    }

    if (tooManyBends) {
      // Too winding for the pattern: a plain line through the bends, then on from the last one.
      QPolygon line;
      line << origin;
      for (int k = 1; k <= kMaxBends; ++k) line << p.vertex[k];
      if (const QPen* pen = PenAt(0)) {
        dc_.setPen(*pen);
        dc_.drawPolyline(line);
      }
      origin = p.vertex[kMaxBends];
      s = cur;
      consumed = 0;
      cachedFor = -1;
      continue;
    }
    Run(e, p);
    // A pattern without bend bits never reaches the next segment: it ends with this instance.
    if (stopped || e.bendMask == 0) return;
    origin = p.points[e.count - 1];
    consumed = (cur == s ? consumed : 0) + (length - covered);
    s = cur;
    cachedFor = -1;
  }
}

void ShapedLine::DrawRotated(const ShapeElement& element, const QPoint& at, double ux, double uy) {
  Placement p;
  p.across[0] = Across(ux, uy);
  for (int f = 0; f < element.count; ++f)
    p.points[f] = at + QPoint(RoundAway(element.x[f] * ux * sx_ - element.y[f] * uy * sx_),
                              RoundAway(element.x[f] * uy * sy_ + element.y[f] * ux * sy_));
  p.placed = element.count;
  Run(element, p);
}

void ShapedLine::DrawSegmentEnds() {
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const Segment& s = segments_[i];
    if (i > 0 && s.from == s.to) continue;
    if (shape_.segmentStart) DrawRotated(*shape_.segmentStart, s.from, s.ux, s.uy);
    if (shape_.segmentEnd) DrawRotated(*shape_.segmentEnd, s.to, s.ux, s.uy);
  }
}

void ShapedLine::DrawVertexFigures(int count, const QPoint* points) {
  auto draw = [&](const std::optional<ShapeElement>& element, const QPoint& at) {
    if (!element) return;
    Placement p;
    p.across[0] = Across(1, 0);
    for (int f = 0; f < element->count; ++f)
      p.points[f] = at + QPoint(Truncate(element->x[f] * sx_), Truncate(element->y[f] * sy_));
    p.placed = element->count;
    Run(*element, p);
  };
  draw(shape_.first, points[0]);
  for (int i = 1; i + 1 < count; ++i) draw(shape_.inner, points[i]);
  draw(shape_.last, points[count - 1]);
}

const QPen* ShapedLine::PenAt(int index) const {
  if (index < 0 || index > 2 || !(shape_.pens & (1 << index))) return nullptr;
  return &pens_[index];
}

void ShapedLine::Pixel(const QPoint& at, const QColor& color) { dc_.fillRect(QRect(at, QSize(1, 1)), color); }

void ShapedLine::Line(int pen, int offset, int a, int b, const Placement& p) {
  const QPen* qpen = PenAt(pen);
  if (qpen == nullptr) return;
  dc_.setPen(*qpen);
  auto moved = [&](const QPoint& point, int piece) {
    return point + QPoint(RoundEven(offset * p.across[piece].x()), RoundEven(offset * p.across[piece].y()));
  };
  const int from = p.piece[a];
  const int to = p.piece[b];
  if (from == to) {
    dc_.drawLine(moved(p.points[a], from), moved(p.points[b], from));
    return;
  }
  // Through the bend vertices between the two points; each piece keeps its own offset direction.
  QPoint start = p.points[a];
  int piece = from;
  const int step = to > from ? 1 : -1;
  while (piece != to) {
    const int vertexIndex = step > 0 ? piece + 1 : piece;
    const QPoint vertex = p.vertex[vertexIndex];
    dc_.drawLine(moved(start, piece), moved(vertex, piece));
    start = vertex;
    piece += step;
  }
  dc_.drawLine(moved(start, piece), moved(p.points[b], piece));
}

void ShapedLine::Run(const ShapeElement& element, const Placement& p) {
  const std::uint8_t* c = element.commands;
  const std::uint8_t* end = element.commandsEnd;
  auto has = [&](std::ptrdiff_t bytes) { return end - c >= bytes; };
  auto placed = [&](int index) { return index < p.placed; };
  while (has(1) && *c != 0) {
    switch (*c) {
      case 1: {  // line: pen, offset, from, to
        if (!has(5)) return;
        if (placed(c[3]) && placed(c[4])) Line(c[1], static_cast<std::int8_t>(c[2]), c[3], c[4], p);
        c += 5;
        break;
      }
      case 2: {  // dot: pen, offset, point
        if (!has(4)) return;
        const QPen* pen = PenAt(c[1]);
        if (pen != nullptr && placed(c[3])) {
          const QPointF a = p.across[p.piece[c[3]]] * static_cast<std::int8_t>(c[2]);
          Pixel(p.points[c[3]] + QPoint(RoundEven(a.x()), RoundEven(a.y())), pen->color());
        }
        c += 4;
        break;
      }
      case 3: {  // polyline: pen, first, count, closed; a partial instance draws its placed run
        if (!has(5)) return;
        const QPen* pen = PenAt(c[1]);
        const int first = c[2];
        const int last = std::min(first + c[3], p.placed);
        if (pen != nullptr && last - first >= 2) {
          QPolygon line(p.points + first, p.points + last);
          if (c[4] != 0 && last == first + c[3]) line << p.points[first];
          dc_.setPen(*pen);
          dc_.drawPolyline(line);
        }
        c += 5;
        break;
      }
      case 4:    // ellipse: point, x radius, y radius, filled
      case 6: {  // rectangle: point, x half-size, y half-size, filled
        if (!has(5)) return;
        const QPen* pen = PenAt(2);
        if (pen != nullptr && placed(c[1])) {
          const QPoint at = p.points[c[1]];
          const double rx = c[2] * sx_;
          const double ry = c[3] * sy_;
          if (rx < 1 || ry < 1) {
            Pixel(at, colors_[2]);
          } else {
            dc_.setPen(*pen);
            dc_.setBrush(c[4] != 0 ? brush_ : QBrush(Qt::NoBrush));
            const int hx = RoundEven(rx);
            const int hy = RoundEven(ry);
            if (*c == 4)
              dc_.drawEllipse(at, hx, hy);
            else
              dc_.drawRect(QRect(at.x() - hx, at.y() - hy, 2 * hx, 2 * hy));
          }
        }
        c += 5;
        break;
      }
      case 5: {  // point list: pen, n, indexes; only the lines between placed points
        if (!has(3) || !has(3 + c[2])) return;
        const QPen* pen = PenAt(c[1]);
        if (pen != nullptr) {
          dc_.setPen(*pen);
          for (int k = 0; k + 1 < c[2]; ++k)
            if (placed(c[3 + k]) && placed(c[4 + k])) dc_.drawLine(p.points[c[3 + k]], p.points[c[4 + k]]);
        }
        c += 3 + c[2];
        break;
      }
      case 7: {  // pixel: colour index, point
        if (!has(3)) return;
        if (c[1] <= 2 && placed(c[2])) Pixel(p.points[c[2]], colors_[c[1]]);
        c += 3;
        break;
      }
      default: ++c; break;
    }
  }
}

}  // namespace tools
