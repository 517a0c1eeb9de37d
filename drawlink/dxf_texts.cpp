// Texts and attributes.
#include "drawlink/dxf_texts.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <cmath>
#include <string_view>
#include <vector>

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
      font_index(font_index) {
  // The insertion point, the alignment point and the direction lie in the object's plane.
  init_OCS_WCS_matrix(OCS);
}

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

namespace {

// The most characters one TEXT value holds, within the 255 that readers of release 12 take.
constexpr std::size_t kTextLineChars = 250;
// The distance of two lines of a text, in text heights.
constexpr double kLineSpacing = 5.0 / 3.0;

std::size_t TextCodePoints(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The lines of a text, each of at most kTextLineChars characters: broken where it has line
// breaks, and a longer line at its last space before the limit (else at the limit).
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    std::erase(line, '\r');
    while (TextCodePoints(line) > kTextLineChars) {
      std::size_t cut = 0, chars = 0;
      for (std::size_t i = 0; i < line.size() && chars <= kTextLineChars; ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
        if (chars == kTextLineChars) {
          cut = i;
          break;
        }
        ++chars;
      }
      const std::size_t space = line.rfind(' ', cut);
      if (space != std::string::npos && space > 0) cut = space + 1;
      lines.push_back(line.substr(0, cut));
      line.erase(0, cut);
    }
    lines.push_back(line);
    if (end == std::string::npos) return lines;
    from = end + 1;
  }
}

}  // namespace

void Text_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  // A TEXT holds one line of at most 255 characters: a longer or broken text is written as TEXTs
  // of its lines, each one line spacing below the one before.
  const std::vector<std::string> lines = TextLines(textstr);
  const Point3D down{std::sin(rotation) * text_height * kLineSpacing, -std::cos(rotation) * text_height * kLineSpacing,
                     0};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    write_text(file, layer_name, lines[i], p1_x_n(down, static_cast<double>(i)));
  }
}

void Text_::write_text(DXF_Output& file, const std::string& layer_name, const std::string& text,
                       const Point3D& shift) const {
  write_head(file, layer_name);
  write_DXF_Point(file, 10, p1_plus_p2(p1, shift));
  file.real_group(40, text_height);
  file.text_group(1, text);
  if (font_index != kNoFont) file.text_group(7, "Tarvix" + std::to_string(font_index));
  // As stored: the angle is counter-clockwise, as the file keeps it.
  if (rotation != 0) file.real_group(50, radians_to_degrees(rotation));
  if (hor_just != kJustLeft || vert_just != 0) {
    write_DXF_Point(file, 11, p1_plus_p2(align_pt, shift));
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
  // An attribute is one value: its line breaks become spaces (the output writes them so).
  write_text(file, layer_name, textstr, origin3D);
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
