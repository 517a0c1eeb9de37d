// DXF_Writer: writes a drawing as an ASCII DXF file of release 12: the header, the VPORT, STYLE
// and LAYER tables, the blocks of layer "0" and the entities of every layer.
#pragma once

#include <string>

#include "drawlink/dxf_object.h"
#include "drawlink/dxf_output.h"

namespace drawlink {

class DXF_Writer {
public:
  // Exception naming the file when it cannot be created.
  DXF_Writer(const std::string& filename, const DXF_Object& drawing);

  // The whole file; Exception naming it when it cannot be written, and no file is left behind.
  void write_file();

  void write_header();
  void write_tables();
  void write_vport_information();
  void write_style_information();
  void write_layer_information();
  void write_blocks();
  void write_entities();

  Point3D extmin, extmax;

private:
  DXF_Output file_;
  const DXF_Object& drawing_;
};

}  // namespace drawlink
