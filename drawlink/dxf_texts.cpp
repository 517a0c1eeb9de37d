// Texts and attributes.
#include "drawlink/dxf_texts.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include "drawlink/dxf_output.h"

namespace drawlink {

namespace {

// The horizontal justifications (group 72) that drawing knows.
constexpr int kJustLeft = 0, kJustCentre = 1, kJustRight = 2;
// The font is this much taller than the mapped text height.
constexpr int kFontExtraPixels = 2;

}  // namespace

Text_::Text_(const Point3D& OCS, const Point3D& p1, const Point3D& p2, const std::string& text, double height, int col,
             int hor_just, int vert_just, double rotation, int font_index)
    : Point_(OCS, p1, col),
      text_height(height),
      textstr(text),
      align_pt(p1_eq_p2_3D(p2, origin3D) ? p1 : p2),
      hor_just(hor_just),
      vert_just(vert_just),
      rotation(degrees_to_radians(rotation)),
      font_index(font_index) {}

void Text_::calcText(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS, const std::string& s) const {
  const QPoint P0 = map_fn(origin3D, nullptr), P1 = map_fn({0, text_height, 0}, nullptr);
  const int H = P0.y() - P1.y();
  if (H == 0 || H + kFontExtraPixels <= 0) return;
  QFont font = canvas.font();
  if (font.pixelSize() != H + kFontExtraPixels) {
    font.setPixelSize(H + kFontExtraPixels);
    canvas.setFont(font);
  }
  draw::set_pen(canvas, colour);
  // The texts of a block follow its insert.
  Matrix buffer;
  const QPoint at = map_fn(align_pt, update_transformations(OCS_WCS(), OCS, buffer));
  const QString text = QString::fromStdString(s);
  int x = at.x();
  if (hor_just == kJustCentre || hor_just == kJustRight) {
    const int width = QFontMetrics(canvas.font()).horizontalAdvance(text);
    x -= hor_just == kJustCentre ? width / 2 : width;
  }
  canvas.drawText(QPoint(x, at.y()), text);
}

void Text_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  calcText(canvas, map_fn, OCS, textstr);
}

void Text_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  write_point(file, layer_name);
  file.real_group(40, text_height);
  file.text_group(1, textstr);
  if (font_index != kNoFont) file.text_group(7, "Tarvix" + std::to_string(font_index));
  // As stored: the angle is counter-clockwise, as the file keeps it.
  if (rotation != 0) file.real_group(50, radians_to_degrees(rotation));
  if (hor_just != kJustLeft || vert_just != 0) {
    write_DXF_Point(file, 11, align_pt);
    file.int_group(72, hor_just);
    file.int_group(73, vert_just);
  }
}

std::string Text_::details() const {
  return point_details() + "\r\nText \t" + textstr + "\r\nTextHeight = " + float_out(text_height);
}

void Text_::count_into(DXF_Counters& counters) const {
  Point_::count_into(counters);
  ++counters.num_of_texts;
}

Attrib_::Attrib_(const Point3D& OCS, const Point3D& p1, const Point3D& p2, const std::string& value,
                 const std::string& tag, int flags, int hor_just, double height, int col, double rotation)
    : Text_(OCS, p1, p2, value, height, col, hor_just, 0, rotation, kNoFont),
      tagstr(tag),
      visible((flags & kInvisible) == 0) {}

void Attrib_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  if (visible) Text_::Draw(canvas, map_fn, OCS);
}

void Attrib_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  Text_::write_to_DXF(file, layer_name);
  file.text_group(2, tagstr);
  file.int_group(70, visible ? 0 : kInvisible);
}

std::string Attrib_::details() const {
  return Text_::details() + "\r\nTag \t" + tagstr + "\r\n" + (visible ? "Visible" : "Invisible");
}

Attdef_::Attdef_(const Point3D& OCS, const Point3D& p1, const Point3D& p2, const std::string& value,
                 const std::string& tag, const std::string& prompt, int flags, int hor_just, double height, int col,
                 double rotation)
    : Attrib_(OCS, p1, p2, value, tag, flags, hor_just, height, col, rotation), promptstr(prompt) {}

void Attdef_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  Attrib_::write_to_DXF(file, layer_name);
  file.text_group(3, promptstr);
}

}  // namespace drawlink
