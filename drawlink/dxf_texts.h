// Texts, attributes and attribute definitions: texts placed at a point, with a height, an
// alignment point, justifications, a rotation and a text style.
#pragma once

#include "drawlink/dxf_points.h"

namespace drawlink {

class Text_ : public Point_ {
public:
  // The rotation in degrees; an alignment point at the origin means the insertion point.
  Text_(const Point3D& OCS, const Point3D& p1, const Point3D& p2, const std::string& text, double height, int col,
        int hor_just, int vert_just, double rotation, int font_index);

  double text_height;
  std::string textstr;  // UTF-8
  Point3D align_pt;
  int hor_just;
  int vert_just;
  double rotation;  // radians
  int font_index;   // the number of the text style, kNoFont for none

  static constexpr int kNoFont = -1;

  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  std::string class_name() const override { return "Text_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
  void count_into(DXF_Counters& counters) const override;

  // Draws s at the alignment point, its height mapped by the view alone.
  void calcText(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS, const std::string& s) const;

protected:
  // One TEXT (or ATTRIB, ATTDEF) of that text, its points moved by shift.
  void write_text(DXF_Output& file, const std::string& layer_name, const std::string& text, const Point3D& shift) const;
};

// Attributes keep their value (group 1) as the text and their tag (group 2) apart, so that what
// is read is written back as it was.
class Attrib_ : public Text_ {
public:
  static constexpr int kInvisible = 1;  // the bit of the attribute flags (group 70)

  Attrib_(const Point3D& OCS, const Point3D& p1, const Point3D& p2, const std::string& value, const std::string& tag,
          int flags, int hor_just, double height, int col, double rotation);

  std::string tagstr;
  bool visible;

  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  std::string class_name() const override { return "Attrib_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
};

class Attdef_ : public Attrib_ {
public:
  Attdef_(const Point3D& OCS, const Point3D& p1, const Point3D& p2, const std::string& value, const std::string& tag,
          const std::string& prompt, int flags, int hor_just, double height, int col, double rotation);

  std::string promptstr;

  // A definition is a template of the attributes: nothing to see.
  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override {}
  std::string class_name() const override { return "Attdef_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
};

}  // namespace drawlink
