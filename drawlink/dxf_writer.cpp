// The frame of a release 12 DXF file around the groups each entity writes. Texts are in
// Windows-1251, which the header names ($DWGCODEPAGE), so that readers decode Cyrillic names.
#include "drawlink/dxf_writer.h"

#include <QString>

#include <charconv>
#include <map>
#include <set>

namespace drawlink {

namespace {

// An empty drawing has extents of nothing: both corners are written at the origin.
constexpr double kUnsetExtent = 1e10;
constexpr int kHeaderDigits = 15;
constexpr int kVportDecimals = 6, kVportWidth = 10;
// The count group of the STYLE table, whatever the number of styles; flags of the table entries.
constexpr int kStyleTableCount = 6, kLayerFlags = 2;
// The number from which a symbol font's name has no leading zero.
constexpr int kTwoDigitFont = 10;

// Up to 15 significant digits without trailing zeros, and a decimal point all the same.
std::string HeaderNumber(double d) {
  char text[64];
  std::string number(text, std::to_chars(text, text + sizeof text, d, std::chars_format::general, kHeaderDigits).ptr);
  if (number.find_first_of(".en") == std::string::npos) number += ".0";
  return number;
}

std::string VportNumber(double d) {
  char text[kFloatOutRoom];
  const std::string number(text,
                           std::to_chars(text, text + sizeof text, d, std::chars_format::fixed, kVportDecimals).ptr);
  return number.size() < kVportWidth ? std::string(kVportWidth - number.size(), ' ') + number : number;
}

}  // namespace

DXF_Writer::DXF_Writer(const std::string& filename, const DXF_Object& drawing) : file_(filename), drawing_(drawing) {
  std::map<std::string, std::string> first;
  for (const auto& l : drawing_.layer_lists) {
    const std::string legal = legal_layer_name(l->layer_name);
    names_.push_back(first.try_emplace(layer_key(legal), legal).first->second);
  }
}

std::string DXF_Writer::legal_layer_name(const std::string& name) {
  static constexpr std::string_view kForbidden = "<>/\\\":;?*|=,`";
  std::string legal;
  for (const char c : name)
    legal += static_cast<unsigned char>(c) < 0x20 || kForbidden.find(c) != std::string_view::npos ? '_' : c;
  return legal.empty() ? DXF_Object::kBlockLayer : legal;
}

std::string DXF_Writer::layer_key(const std::string& legal_name) {
  return QString::fromStdString(legal_name).toUpper().toStdString();
}

void DXF_Writer::write_entity(const DXF_Entity& e, const std::string& layer_name) {
  file_.begin_entity();
  e.write_to_DXF(file_, layer_name);
  if (!file_.end_entity()) ++skipped_;
}

void DXF_Writer::write_file() {
  write_header();
  write_tables();
  write_blocks();
  write_entities();
  file_.text_group(0, "EOF");
  file_.commit();
}

void DXF_Writer::write_header() {
  extmin = {kUnsetExtent, kUnsetExtent, kUnsetExtent};
  extmax = {-kUnsetExtent, -kUnsetExtent, -kUnsetExtent};
  drawing_.max_min_extents(extmax, extmin);
  if (extmin.x > extmax.x) extmin = extmax = origin3D;
  file_.text_group(999, "DXF created from Tarvix for Windows");
  file_.text_group(0, "SECTION");
  file_.text_group(2, "HEADER");
  file_.text_group(9, "$ACADVER");
  file_.text_group(1, "AC1009");
  file_.text_group(9, "$DWGCODEPAGE");
  file_.text_group(3, "ANSI_1251");
  const auto corner = [this](const char* name, const Point3D& p) {
    file_.text_group(9, name);
    file_.number_group(10, HeaderNumber(p.x));
    file_.number_group(20, HeaderNumber(p.y));
    file_.number_group(30, HeaderNumber(p.z));
  };
  corner("$EXTMIN", extmin);
  corner("$EXTMAX", extmax);
  file_.text_group(0, "ENDSEC");
}

void DXF_Writer::write_tables() {
  file_.text_group(0, "SECTION");
  file_.text_group(2, "TABLES");
  write_vport_information();
  if (drawing_.Max_font != DXF_Object::kNoFont) write_style_information();
  write_layer_information();
  file_.text_group(0, "ENDSEC");
}

void DXF_Writer::write_vport_information() {
  file_.text_group(0, "TABLE");
  file_.text_group(2, "VPORT");
  file_.text_group(0, "VPORT");
  file_.text_group(2, "*ACTIVE");
  file_.int_group(70, 0);
  const TVPORT& v = drawing_.ViewPort1;
  for (std::size_t i = 0; i < v.reals.size(); ++i) file_.number_group(TVPORT::kRealGroups[i], VportNumber(v.reals[i]));
  for (std::size_t i = 0; i < v.ints.size(); ++i) file_.int_group(TVPORT::kIntGroups[i], v.ints[i]);
  file_.text_group(0, "ENDTAB");
}

void DXF_Writer::write_style_information() {
  file_.text_group(0, "TABLE");
  file_.text_group(2, "STYLE");
  file_.int_group(70, kStyleTableCount);
  for (int i = 0; i <= drawing_.Max_font; ++i) {
    file_.text_group(0, "STYLE");
    file_.text_group(2, "Tarvix" + std::to_string(i));
    file_.int_group(70, 0);
    file_.number_group(40, default_real_text(0.0));  // no fixed height
    file_.number_group(41, default_real_text(1.0));  // width factor
    file_.number_group(50, default_real_text(0.0));  // oblique angle
    file_.int_group(71, 0);
    file_.number_group(42, default_real_text(0.2));  // the last height used
    // The system's symbol fonts are Nxsymb00 to Nxsymb09, then Nxsymb10 on.
    file_.text_group(3, (i < kTwoDigitFont ? "Nxsymb0" : "Nxsymb") + std::to_string(i));
  }
  file_.text_group(0, "ENDTAB");
}

void DXF_Writer::write_layer_information() {
  file_.text_group(0, "TABLE");
  file_.text_group(2, "LAYER");
  // A name several layers share is written once, with the colour of the first of them.
  std::map<std::string, int> colours;
  for (std::size_t i = drawing_.layer_lists.size(); i-- > 0;)
    colours[names_[i]] = drawing_.layer_lists[i]->layer_colour;
  std::set<std::string> written;
  for (std::size_t i = drawing_.layer_lists.size(); i-- > 0;) {
    if (!written.insert(names_[i]).second) continue;
    file_.text_group(0, "LAYER");
    file_.text_group(2, names_[i]);
    file_.int_group(70, kLayerFlags);
    file_.int_group(62, colours[names_[i]]);
    file_.text_group(6, "CONTINUOUS");
  }
  file_.text_group(0, "ENDTAB");
}

void DXF_Writer::write_blocks() {
  file_.text_group(0, "SECTION");
  file_.text_group(2, "BLOCKS");
  const DXF_Layer* blocks_layer = nullptr;
  for (const auto& l : drawing_.layer_lists)
    if (l->layer_name == DXF_Object::kBlockLayer) blocks_layer = l.get();
  if (blocks_layer)
    for (const Entity_List* list : blocks_layer->entity_lists)
      if (list->name == DXF_Object::kBlockList)
        for (const auto& e : list->entities) write_entity(*e, DXF_Object::kBlockLayer);
  file_.text_group(0, "ENDSEC");
}

void DXF_Writer::write_entities() {
  file_.text_group(0, "SECTION");
  file_.text_group(2, "ENTITIES");
  for (std::size_t i = 0; i < drawing_.layer_lists.size(); ++i)
    for (const Entity_List* list : drawing_.layer_lists[i]->entity_lists)
      if (list->name != DXF_Object::kBlockList)
        for (const auto& e : list->entities) write_entity(*e, names_[i]);
  file_.text_group(0, "ENDSEC");
}

}  // namespace drawlink
