// The DXF reader: the file is read through one reused buffer and split into groups of two lines,
// the code and the value; numbers are converted only where a slot needs them and texts decoded
// only where an entity keeps them, so that reading allocates little more than the entities.
#include "drawlink/dxf_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "drawlink/dxf_insert.h"
#include "drawlink/dxf_polylines.h"
#include "utils/message_box.h"

namespace drawlink {

namespace {

constexpr int kEndOfData = -2;
constexpr std::size_t kProgressBlock = 4096;
// The first bytes of a binary DXF file.
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

const std::string kReading = "Reading DXF file...";
// The problems of a damaged file its one box lists; the rest are counted.
constexpr std::size_t kProblemsShown = 20;
const std::string kReadErrorCaption = "DXF Read Error";
const std::string kWarningCaption = "DXF read error warning";
// An extrusion of zero length gives the entity no plane.
const std::string kZeroExtrusion = "Посоката на изтегляне (групи 210, 220, 230) е с нулева дължина";
const std::string kUndefinedBlock =
    "Cannot reference an undefined BLOCK\r\n\r\n(File may not have been saved with BLOCKs)\r\n";

// POLYLINE flags (group 70) and VERTEX flags.
constexpr int kClosedFlag = 1, kPolyline3DFlag = 8, kPolygonMeshFlag = 16, kPolyfaceMeshFlag = 64;
constexpr int kMeshVertexFlag = 64, kFaceRecordFlag = 128;
constexpr int kAttributesFollow = 1;

struct VersionName {
  std::string_view acad_ver;
  AutoCADVersion version;
};
constexpr VersionName kVersions[] = {{"AC1006", AutoCADVersion::R10},      {"AC1009", AutoCADVersion::R11andR12},
                                     {"AC1012", AutoCADVersion::R13},      {"AC1014", AutoCADVersion::R14},
                                     {"AC1015", AutoCADVersion::ACAD2000}, {"AC1018", AutoCADVersion::ACAD2004},
                                     {"AC1021", AutoCADVersion::ACAD2007}, {"AC1024", AutoCADVersion::ACAD2010},
                                     {"AC1027", AutoCADVersion::ACAD2013}, {"AC1032", AutoCADVersion::ACAD2018}};

AutoCADVersion version_of(std::string_view acad_ver) {
  for (const auto& v : kVersions)
    if (v.acad_ver == acad_ver) return v.version;
  return AutoCADVersion::R10;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// Without find_first_not_of, which looks each character up in the set.
std::string_view trimmed(std::string_view s) {
  std::size_t first = 0, last = s.size();
  while (first < last && blank(s[first])) ++first;
  while (last > first && blank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

}  // namespace

DXF_read_exception::DXF_read_exception(const std::string& message, int line)
    : DXF_exception(line < 0 ? message : message + "\r\nError occured at or near line number " + std::to_string(line)),
      line(line) {}

// One group: its code and the bytes of its value, which live in the reader's copy of the file.
struct DXF_Reader::Group {
  int code = kEndOfData;
  std::string_view value;
};

// The groups of the file in order, one of them to be taken again on request. The file is read
// through a buffer that is reused, so that reading touches little fresh memory; the value of a
// group stays valid only up to the next group.
class DXF_Reader::Groups {
public:
  Groups(std::ifstream& in, long long size, const DXF_Notices& notices)
      : in_(in), size_(size), notices_(notices), buffer_(FirstBlock(size)) {
    fill();
  }

  // The bytes read first, before any group is taken.
  std::string_view start() const { return std::string_view(buffer_.data(), end_); }

  // The next group; false at the end of the data or at a code line that is no integer.
  bool next() {
    if (pushed_back_) {
      pushed_back_ = false;
      return current_.code != kEndOfData;
    }
    current_.code = kEndOfData;
    std::string_view code_line;
    do {
      if (!read_line(code_line)) return false;
    } while (trimmed(code_line).empty());
    const std::string_view code = trimmed(code_line);
    int value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    if (ec != std::errc() || end != code.data() + code.size()) return false;
    if (!read_line(current_.value)) return false;
    current_.code = value;
    return true;
  }
  void push_back() { pushed_back_ = true; }
  const Group& current() const { return current_; }
  int code() const { return current_.code; }
  std::string_view value() const { return current_.value; }
  bool is(int code, std::string_view value) const { return current_.code == code && current_.value == value; }
  int line() const { return line_; }

  double real() const {
    const std::string_view s = trimmed(current_.value);
    double d = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(d))
      throw DXF_read_exception("Invalid Floating point conversion", line_);
    return d;
  }
  int integer() const {
    const std::string_view s = trimmed(current_.value);
    int i = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
      throw DXF_read_exception("Invalid Integer conversion", line_);
    return i;
  }
  // Passes over groups up to the next group 0, which is taken again next; false at the end.
  bool to_next_entity() {
    while (next())
      if (code() == 0) {
        push_back();
        return true;
      }
    return false;
  }

private:
  static constexpr std::size_t kReadBlock = std::size_t{1} << 18, kSmallestBlock = 64;

  // A file smaller than a block is read whole into a buffer of its size: reading a small file
  // touches little fresh memory.
  static std::size_t FirstBlock(long long size) {
    return size >= 0 && static_cast<unsigned long long>(size) < kReadBlock
               ? std::max(kSmallestBlock, static_cast<std::size_t>(size) + 1)
               : kReadBlock;
  }

  // Appends what the file has next to the bytes not yet taken, moved to the front; a line longer
  // than the buffer makes it grow. False when the file has no more.
  bool fill() {
    if (eof_) return false;
    const std::size_t kept = end_ - position_;
    std::memmove(buffer_.data(), buffer_.data() + position_, kept);
    consumed_ += static_cast<long long>(position_);
    position_ = 0;
    end_ = kept;
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    end_ += got;
    eof_ = got == 0 || !in_;
    return got > 0;
  }

  // A line ends at LF or CR LF; a lone CR is dropped and the line goes on. A last line without
  // an end is not read.
  bool read_line(std::string_view& line) {
    const char* lf = nullptr;
    std::size_t searched = position_;
    while (!(lf = static_cast<const char*>(std::memchr(buffer_.data() + searched, '\n', end_ - searched)))) {
      const std::size_t looked = end_ - position_;
      if (!fill()) return false;
      searched = looked;
    }
    char* first = buffer_.data() + position_;
    std::size_t length = static_cast<std::size_t>(lf - first);
    position_ += length + 1;
    ++line_;
    if (length > 0 && first[length - 1] == '\r') --length;
    if (std::memchr(first, '\r', length)) {
      char* kept = first;
      for (char* c = first; c != first + length; ++c)
        if (*c != '\r') *kept++ = *c;
      length = static_cast<std::size_t>(kept - first);
    }
    line = std::string_view(first, length);
    const long long at = consumed_ + static_cast<long long>(position_);
    if (at >= next_progress_) {
      next_progress_ = at + static_cast<long long>(kProgressBlock);
      if (notices_.progress) notices_.progress(at, size_);
    }
    return true;
  }

  std::ifstream& in_;
  const long long size_;
  const DXF_Notices& notices_;
  std::vector<char> buffer_;
  // The bytes of the buffer from position_ to end_ are not taken yet; consumed_ come before it.
  std::size_t position_ = 0, end_ = 0;
  long long consumed_ = 0, next_progress_ = kProgressBlock;
  bool eof_ = false;
  int line_ = 0;
  Group current_;
  bool pushed_back_ = false;
};

// The numbers of one entity's groups by their slots.
struct DXF_Reader::EntityNumbers {
  std::array<Point3D, 4> p{};
  bool has_p11 = false;
  double g38 = 0, g39 = 0, g40 = 0, g41 = 0, g42 = 0, g43 = 0, g50 = 0, g51 = 0;
  int g62 = 0, g66 = 0, g70 = 0, g71 = 0, g72 = 0, g73 = 0, g74 = 0, g90 = 0;
  Point3D extrusion = WCS_Z;
};

// The groups of one entity by their slots; texts stay undecoded until an entity keeps them.
struct DXF_Reader::Entity : EntityNumbers {
  struct Texts {
    std::string g1, g2, g3, g8;
    std::string g3_all;  // every group 3 in order: the chunks of an MTEXT
  } texts;

  // Back to no groups; the texts keep their room for the next member of a sequence.
  void reset() {
    static_cast<EntityNumbers&>(*this) = EntityNumbers();
    for (std::string* t : {&texts.g1, &texts.g2, &texts.g3, &texts.g8, &texts.g3_all}) t->clear();
  }

  // Keeps the group in its slot; groups without one are passed over.
  void take(const Groups& g) {
    const int code = g.code();
    switch (code) {
      case 1: texts.g1 = g.value(); return;
      case 2: texts.g2 = g.value(); return;
      case 3:
        texts.g3 = g.value();
        texts.g3_all += g.value();
        return;
      case 8: texts.g8 = g.value(); return;
      case 38: g38 = g.real(); return;
      case 39: g39 = g.real(); return;
      case 40: g40 = g.real(); return;
      case 41: g41 = g.real(); return;
      case 42: g42 = g.real(); return;
      case 43: g43 = g.real(); return;
      case 50: g50 = g.real(); return;
      case 51: g51 = g.real(); return;
      case 62: g62 = g.integer(); return;
      case 66: g66 = g.integer(); return;
      case 70: g70 = g.integer(); return;
      case 71: g71 = g.integer(); return;
      case 72: g72 = g.integer(); return;
      case 73: g73 = g.integer(); return;
      case 74: g74 = g.integer(); return;
      case 90: g90 = g.integer(); return;
      case 210: extrusion.x = g.real(); return;
      case 220: extrusion.y = g.real(); return;
      case 230: extrusion.z = g.real(); return;
      default: break;
    }
    // The points of groups 10 to 13, 20 to 23 and 30 to 33.
    constexpr int kFirstPoint = 10, kPointSlots = 4, kAxisStep = 10, kAxes = 3;
    const int axis = (code - kFirstPoint) / kAxisStep, slot = (code - kFirstPoint) % kAxisStep;
    if (code < kFirstPoint || axis >= kAxes || slot >= kPointSlots) return;
    double& c = axis == 0 ? p[slot].x : axis == 1 ? p[slot].y : p[slot].z;
    c = g.real();
    if (slot == 1) has_p11 = true;
  }
};

DXF_Reader::DXF_Reader(const std::string& filename) : file_name_(filename), in_(filename, std::ios::binary) {
  if (!in_) throw Exception("Файлът " + filename + " не може да бъде прочетен");
  in_.seekg(0, std::ios::end);
  const auto size = static_cast<long long>(std::max<std::streamoff>(in_.tellg(), 0));
  in_.seekg(0, std::ios::beg);
  if (!in_) throw Exception("Файлът " + filename + " не може да бъде прочетен");
  groups_ = std::make_unique<Groups>(in_, size, notices_);
}

DXF_Reader::~DXF_Reader() = default;

std::vector<std::unique_ptr<DXF_Layer>> DXF_Reader::release_control_of_layers() { return std::move(layers_); }

bool DXF_Reader::remove_empty_layers() {
  std::erase_if(layers_, [](const auto& layer) { return layer->entity_lists.empty(); });
  return !layers_.empty();
}

std::string DXF_Reader::text(std::string_view raw) const { return decode_dxf_text(raw, encoding_, kMaxValueChars); }

void DXF_Reader::skip(const std::string& name) {
  if (skipped_) skipped_->push_back(name);
}

bool DXF_Reader::tell_problems(const std::string& fatal) {
  if (fatal.empty() && problems_.empty()) return true;
  // However damaged the file, one box: the error that ended the read, or the question whether to
  // keep what was read, with the entities that could not be read.
  std::string list;
  const std::size_t shown = std::min(problems_.size(), kProblemsShown);
  for (std::size_t i = 0; i < shown; ++i) list += (i ? "\r\n" : "") + problems_[i];
  if (shown < problems_.size()) list += "\r\n... и още " + std::to_string(problems_.size() - shown);
  if (!fatal.empty()) {
    // The read ends here: the box names the file, as the dialog's own error does.
    MessageBoxes::Show((list.empty() ? fatal : fatal + "\r\n\r\n" + list) + "\r\n\r\nФайл: " + file_name_,
                       kReadErrorCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
    return true;
  }
  if (MessageBoxes::Show(list, kWarningCaption, MessageBoxes::MB_OKCANCEL | MessageBoxes::MB_ICONWARNING) !=
      MessageBoxes::IDCANCEL)
    return true;
  layers_.clear();
  return false;
}

void DXF_Reader::show(const std::string& message, bool with_bar) const {
  if (notices_.show) notices_.show(message, with_bar);
}

bool DXF_Reader::read_file() {
  show(kReading, true);
  std::string fatal;
  try {
    if (groups_->start().starts_with(kBinarySentinel))
      throw DXF_read_exception("Файлът е двоичен DXF: четат се само текстови DXF файлове", -1);
    read_sections();
  } catch (const DXF_read_exception& e) {
    fatal = e.what();
  } catch (const Exception& e) {
    // Any other error ends the read: the busy box closes and the caller is told of the file.
    if (notices_.hide) notices_.hide();
    layers_.clear();
    throw Exception("Файлът " + file_name_ + " не може да бъде прочетен (ред " + std::to_string(groups_->line()) +
                    "): " + e.what());
  }
  if (p1_eq_p2_3D(extmin_, origin3D) || p1_eq_p2_3D(extmax_, origin3D)) scan_extents();
  if (notices_.hide) notices_.hide();
  return tell_problems(fatal);
}

void DXF_Reader::scan_extents() {
  show("File contained no Max/Min extents. Scanning...");
  for (const auto& layer : layers_) layer->max_min_extents(extmax_, extmin_);
}

void DXF_Reader::read_sections() {
  bool header = false, classes = false, tables = false, blocks = false, entities = false;
  Groups& g = *groups_;
  while (g.next() && !g.is(0, "EOF")) {
    if (!g.is(0, "SECTION")) {
      if (g.code() == 0) skip(std::string(g.value()));
      continue;
    }
    if (!g.next()) break;
    const std::string name(g.value());
    if (g.code() != 2) {
      skip(name);
    } else if (name == "HEADER") {
      header = read_header();
    } else if (name == "CLASSES") {
      classes = skip_section();
    } else if (name == "TABLES") {
      tables = read_tables();
    } else if (name == "BLOCKS") {
      blocks = read_blocks();
    } else if (name == "ENTITIES") {
      entities = read_entities();
      if (!entities) break;
    } else {
      skip(name);
      if (!skip_section()) break;
    }
  }
  if (!header) show("No Header or invalid Header section in DXF file");
  if (version_ > AutoCADVersion::R11andR12 && !classes) show("No Classes or invalid Classes section in DXF file");
  if (!tables) show("No Layers or invalid Tables section in DXF file");
  if (!blocks) show("No Blocks or invalid Blocks section in DXF file");
  show(kReading, true);
  if (!entities) throw DXF_read_exception("No Entities or invalid Entities section in DXF file", -1);
}

bool DXF_Reader::skip_section() {
  while (groups_->next())
    if (groups_->is(0, "ENDSEC")) return true;
  return false;
}

bool DXF_Reader::read_header() {
  Groups& g = *groups_;
  std::string codepage;
  const auto read_point = [&g](Point3D& p) {
    while (g.next()) {
      if (g.code() == 0 || g.code() == 9) {
        g.push_back();
        return;
      }
      if (g.code() == 10) p.x = g.real();
      if (g.code() == 20) p.y = g.real();
    }
  };
  while (g.next()) {
    if (g.is(0, "ENDSEC")) {
      version_ = version_of(acad_ver_);
      encoding_ = version_ >= AutoCADVersion::ACAD2007 ? DXF_TextEncoding::Utf8 : encoding_of_codepage(codepage);
      return true;
    }
    if (g.code() != 9) continue;
    if (g.value() == "$ACADVER" && g.next()) {
      acad_ver_ = trimmed(g.value());
    } else if (g.value() == "$DWGCODEPAGE" && g.next()) {
      codepage = trimmed(g.value());
    } else if (g.value() == "$EXTMIN") {
      read_point(extmin_);
    } else if (g.value() == "$EXTMAX") {
      read_point(extmax_);
    } else if (g.value() == "$INSUNITS" && g.next()) {
      // A value that is no number leaves the drawing without a unit, as one that names none.
      const std::string_view v = trimmed(g.value());
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), units_);
      if (g.code() != 70 || ec != std::errc() || end != v.data() + v.size()) {
        units_ = 0;
        if (g.code() == 0 || g.code() == 9) g.push_back();
      }
    }
  }
  return false;
}

bool DXF_Reader::read_tables() {
  Groups& g = *groups_;
  while (g.next()) {
    if (g.is(0, "ENDSEC")) return true;
    if (!g.is(0, "TABLE")) continue;
    if (!g.next()) return false;
    if (g.is(2, "LAYER")) {
      if (!read_layer_table()) return false;
    } else if (g.is(2, "VPORT")) {
      if (!read_vport_table()) return false;
    } else if (g.code() == 2) {
      skip(text(g.value()));
    }
  }
  return false;
}

bool DXF_Reader::read_layer_table() {
  Groups& g = *groups_;
  bool in_entry = false;
  DXF_Layer* current = nullptr;
  while (g.next()) {
    if (g.code() == 0) {
      if (g.value() == "ENDTAB") return true;
      in_entry = g.value() == "LAYER";
      current = nullptr;
      if (!in_entry) skip(text(g.value()));
    } else if (g.code() == 2 && in_entry && !current) {
      layers_.push_back(std::make_unique<DXF_Layer>(text(g.value())));
      current = layers_.back().get();
    } else if (g.code() == 62 && current) {
      current->layer_colour = g.integer();
      current->layer_on = current->layer_colour >= 0;
    }
  }
  return false;
}

bool DXF_Reader::read_vport_table() {
  Groups& g = *groups_;
  while (g.next()) {
    if (g.is(0, "ENDTAB")) return true;
    if (g.code() != 0 || g.value() != "VPORT") continue;
    while (g.next() && g.code() > 0) {
      for (std::size_t i = 0; i < TVPORT::kRealGroups.size(); ++i)
        if (g.code() == TVPORT::kRealGroups[i]) viewport_.reals[i] = g.real();
      for (std::size_t i = 0; i < TVPORT::kIntGroups.size(); ++i)
        if (g.code() == TVPORT::kIntGroups[i]) viewport_.ints[i] = g.integer();
    }
    g.push_back();
  }
  return false;
}

DXF_Layer& DXF_Reader::layer_of(const std::string& name) {
  for (const auto& layer : layers_)
    if (layer->layer_name == name) return *layer;
  layers_.push_back(std::make_unique<DXF_Layer>(name));
  return *layers_.back();
}

Entity_List* DXF_Reader::block_list() const {
  for (const auto& layer : layers_)
    if (Entity_List* list = layer->find_list(DXF_Object::kBlockList)) return list;
  return nullptr;
}

Point3D DXF_Reader::extrusion_of(const Entity& e) const {
  if (p1_eq_p2_3D(e.extrusion, WCS_Z)) return WCS_Z;
  // Scaled to its largest coordinate first, so that neither tiny nor huge ones lose their direction.
  const double largest = std::max({std::abs(e.extrusion.x), std::abs(e.extrusion.y), std::abs(e.extrusion.z)});
  if (largest == 0) throw DXF_read_exception(kZeroExtrusion, groups_->line());
  return normalize(p1_x_n(e.extrusion, 1 / largest));
}

bool DXF_Reader::read_entity_data(Entity& e) {
  Groups& g = *groups_;
  // An embedded object (group 101) carries groups of its own, which are not the entity's.
  bool embedded = false;
  while (g.next()) {
    if (g.code() <= 0) {
      g.push_back();
      if (g.code() < 0) return false;
      e.extrusion = extrusion_of(e);
      return true;
    }
    if (g.code() == 101) embedded = true;
    if (!embedded) e.take(g);
  }
  return false;
}

bool DXF_Reader::read_blocks() {
  Groups& g = *groups_;
  bool ok = false;
  try {
    while (g.next()) {
      if (g.is(0, "ENDSEC")) {
        ok = true;
        break;
      }
      if (g.is(0, "BLOCK") && !read_block()) break;
    }
  } catch (...) {
    // Also a read ended by the user keeps only blocks whose inserts are linked.
    in_block_ = false;
    link_blocks();
    throw;
  }
  link_blocks();
  return ok;
}

void DXF_Reader::link_blocks() {
  // Blocks may insert blocks defined after them: they are linked once all are read, each block's
  // inserts after the blocks they insert. An insert of a block that is missing, or of one that
  // holds the insert itself, is told and dropped, so that every block kept can be drawn,
  // described and written.
  Entity_List* blocks = block_list();
  if (!blocks) return;
  std::unordered_map<std::string, Block_*> byName;
  for (const auto& entity : blocks->entities)
    if (auto* block = dynamic_cast<Block_*>(entity.get())) byName.try_emplace(block->name, block);
  enum class State { Waiting, Linking, Linked };
  std::unordered_map<const Block_*, State> state;
  const std::function<void(Block_&)> link = [&](Block_& block) {
    state[&block] = State::Linking;
    std::erase_if(block.entities, [&](const std::unique_ptr<DXF_Entity>& e) {
      auto* insert = dynamic_cast<Insert_*>(e.get());
      if (!insert) return false;
      const auto target = byName.find(insert->blockname);
      if (target == byName.end() || state[target->second] == State::Linking) {
        problems_.push_back(kUndefinedBlock);
        return true;
      }
      if (state[target->second] == State::Waiting) link(*target->second);
      insert->update_block_links(blocks);
      return false;
    });
    state[&block] = State::Linked;
  };
  // Every block, also one whose name an earlier block has.
  for (const auto& entity : blocks->entities)
    if (auto* block = dynamic_cast<Block_*>(entity.get()); block && state[block] == State::Waiting) link(*block);
}

bool DXF_Reader::read_block() {
  Groups& g = *groups_;
  Entity e;
  if (!read_entity_data(e)) return false;
  auto owned = std::make_unique<Block_>(text(e.texts.g2), e.p[0]);
  Block_& block = *owned;
  layer_of(DXF_Object::kBlockLayer)
      .create_or_find_list_type(DXF_Object::kBlockList)
      .add_entity_to_list(std::move(owned));
  in_block_ = true;
  while (g.next()) {
    if (g.code() != 0) continue;
    if (g.value() == "ENDBLK") {
      in_block_ = false;
      return g.to_next_entity();
    }
    read_entity_guarded(
        [&block](std::unique_ptr<DXF_Entity> made, const std::string&) { block.entities.push_back(std::move(made)); });
  }
  in_block_ = false;
  return false;
}

bool DXF_Reader::read_entities() {
  Groups& g = *groups_;
  while (g.next()) {
    if (g.code() != 0) continue;
    if (g.value() == "ENDSEC") return true;
    read_entity_guarded([this](std::unique_ptr<DXF_Entity> made, const std::string& layer) {
      layer_of(layer).add_entity_to_layer(std::move(made));
    });
  }
  return false;
}

void DXF_Reader::read_entity_guarded(const std::function<void(std::unique_ptr<DXF_Entity>, const std::string&)>& keep) {
  const std::string name(groups_->value());
  const int line = groups_->line();
  try {
    std::string layer;
    if (auto made = read_entity(layer)) {
      made->line = line;
      keep(std::move(made), layer);
    }
    return;
  } catch (const Exception& e) {
    // Told all together when the file is read, each with its line; the broken entity is not kept.
    const auto* read = dynamic_cast<const DXF_read_exception*>(&e);
    problems_.push_back(read ? e.what() : DXF_read_exception(e.what(), line).what());
    if (!in_block_) ++passed_over_[name];
  }
  groups_->to_next_entity();
}

std::unique_ptr<DXF_Entity> DXF_Reader::read_entity(std::string& layer) {
  const std::string name(groups_->value());
  const auto failed = [&]() {
    return DXF_read_exception("Error reading " + (name == "MTEXT" ? std::string("TEXT") : name) + " entity",
                              groups_->line());
  };
  std::unique_ptr<DXF_Entity> made;
  bool ok = true;
  if (name == "INSERT") {
    ok = read_insert(layer, made);
  } else if (name == "POLYLINE") {
    ok = read_polyline(layer, made);
  } else if (name == "LWPOLYLINE") {
    ok = read_lwpolyline(layer, made);
  } else if (!make_simple(name, layer, made)) {
    skip(name);
    if (!in_block_) ++passed_over_[name];
  }
  if (!ok) throw failed();
  return made;
}

bool DXF_Reader::make_simple(const std::string& name, std::string& layer, std::unique_ptr<DXF_Entity>& made) {
  static const std::string_view kSimple[] = {"POINT", "TEXT", "MTEXT", "LINE", "CIRCLE", "ARC", "ATTDEF", "ATTRIB"};
  if (std::find(std::begin(kSimple), std::end(kSimple), name) == std::end(kSimple)) return false;
  Entity e;
  // Data that end before the entity is complete make no entity; the section's end tells.
  if (!read_entity_data(e)) return true;
  layer = text(e.texts.g8);
  const Point3D& p10 = e.p[0];
  const Point3D& p11 = e.p[1];
  if (name == "POINT") {
    made = std::make_unique<Point_>(e.extrusion, p10, e.g62);
  } else if (name == "TEXT") {
    made = std::make_unique<Text_>(e.extrusion, p10, p11, text(e.texts.g1), e.g40, e.g62, e.g72, e.g73, e.g50,
                                   Text_::kNoFont);
  } else if (name == "MTEXT") {
    // The text is its chunks (groups 3) and their end (group 1); group 11 is its direction.
    const std::string whole =
        mtext_plain_text(decode_dxf_text(e.texts.g3_all + e.texts.g1, encoding_, std::string::npos));
    // Its insertion point and direction are in world coordinates; a rotation without a direction
    // turns in the plane of its extrusion.
    Point3D direction = p11;
    if (!e.has_p11) {
      const double r = degrees_to_radians(e.g50);
      Point3D Ax = WCS_X, Ay = WCS_Y;
      if (!p1_eq_p2_3D(e.extrusion, WCS_Z)) DXF_Entity::arbitrary_axes(e.extrusion, Ax, Ay);
      direction = p1_plus_p2(p1_x_n(Ax, std::cos(r)), p1_x_n(Ay, std::sin(r)));
    }
    const double rotation = radians_to_degrees(std::atan2(direction.y, direction.x));
    made = std::make_unique<Text_>(WCS_Z, p10, origin3D, whole, e.g40, e.g62, e.g72, e.g73, rotation, Text_::kNoFont);
  } else if (name == "LINE") {
    made = std::make_unique<Line_>(p10, p11, e.g62);
  } else if (name == "CIRCLE") {
    made = std::make_unique<Circle_>(e.extrusion, p10, e.g40, e.g62);
  } else if (name == "ARC") {
    made = std::make_unique<Arc_>(e.extrusion, p10, e.g40, e.g50, e.g51, e.g62);
  } else if (name == "ATTDEF") {
    made = std::make_unique<Attdef_>(e.extrusion, p10, p11, text(e.texts.g1), text(e.texts.g2), text(e.texts.g3), e.g70,
                                     e.g72, e.g40, e.g62, e.g50);
  } else {
    made = std::make_unique<Attrib_>(e.extrusion, p10, p11, text(e.texts.g1), text(e.texts.g2), e.g70, e.g72, e.g40,
                                     e.g62, e.g50);
  }
  return true;
}

DXF_Reader::SequenceStep DXF_Reader::next_in_sequence(std::string_view member, Entity& e) {
  Groups& g = *groups_;
  if (!g.next() || g.code() != 0) return SequenceStep::Broken;
  const bool end = g.value() == "SEQEND";
  if (!end && g.value() != member) return SequenceStep::Broken;
  if (!read_entity_data(e)) return SequenceStep::Broken;
  return end ? SequenceStep::End : SequenceStep::Member;
}

bool DXF_Reader::read_insert(std::string& layer, std::unique_ptr<DXF_Entity>& made) {
  Groups& g = *groups_;
  Entity e;
  if (!read_entity_data(e)) return false;
  layer = text(e.texts.g8);
  std::vector<std::unique_ptr<Attrib_>> attribs;
  if (e.g66 == kAttributesFollow) {
    for (Entity a;; a.reset()) {
      const SequenceStep step = next_in_sequence("ATTRIB", a);
      if (step == SequenceStep::Broken) return false;
      if (step == SequenceStep::End) break;
      if (attribs.size() == kMaxAttribs)
        throw DXF_read_exception("This version only handles " + std::to_string(kMaxAttribs) + " ATTRIBs", g.line());
      attribs.push_back(std::make_unique<Attrib_>(a.extrusion, a.p[0], a.p[1], text(a.texts.g1), text(a.texts.g2),
                                                  a.g70, a.g72, a.g40, a.g62, a.g50));
    }
  }
  const auto unit_if_absent = [](double s) { return s == 0 ? 1.0 : s; };
  const Point3D scale{unit_if_absent(e.g41), unit_if_absent(e.g42), unit_if_absent(e.g43)};
  auto insert =
      std::make_unique<Insert_>(e.extrusion, e.p[0], scale, e.g50, e.g62, std::move(attribs), text(e.texts.g2));
  // Inside a block the links wait for the other blocks.
  if (!in_block_) {
    Entity_List* blocks = block_list();
    try {
      // An insert without a block name refers to no block.
      if (!blocks || insert->blockname.empty()) throw Exception(kUndefinedBlock);
      insert->update_block_links(blocks);
    } catch (const Exception&) {
      throw DXF_read_exception(kUndefinedBlock, g.line());
    }
  }
  made = std::move(insert);
  return true;
}

void DXF_Reader::check_vertex_limit(std::size_t count, const char* kind) const {
  if (count >= kMaxVertices)
    throw DXF_read_exception(std::string(kind) + " contained more than " + std::to_string(kMaxVertices) + " vertices",
                             groups_->line());
}

bool DXF_Reader::read_polyline(std::string& layer, std::unique_ptr<DXF_Entity>& made) {
  Entity e;
  if (!read_entity_data(e)) return false;
  layer = text(e.texts.g8);
  const bool mesh = (e.g70 & kPolygonMeshFlag) != 0, polyface = (e.g70 & kPolyfaceMeshFlag) != 0;
  vertices_.clear();
  bulges_.clear();
  bool curved = false;
  for (Entity v;; v.reset()) {
    const SequenceStep step = next_in_sequence("VERTEX", v);
    if (step == SequenceStep::Broken) return false;
    if (step == SequenceStep::End) break;
    check_vertex_limit(vertices_.size(), "Polyline");
    if (mesh && !(v.g70 & kMeshVertexFlag)) return false;
    if (polyface && !(v.g70 & kFaceRecordFlag)) return false;
    vertices_.push_back(v.p[0]);
    bulges_.push_back(v.g42);
    curved = curved || v.g42 != 0;
  }
  // Meshes are read to their end and not kept.
  if (mesh || polyface) {
    if (!in_block_) ++passed_over_[polyface ? "POLYFACE" : "POLYMESH"];
    return true;
  }
  if (vertices_.empty()) return false;
  made = polyline_of(e, curved);
  return true;
}

std::unique_ptr<DXF_Entity> DXF_Reader::polyline_of(const Entity& e, bool curved) const {
  // The vertices of a 3D polyline are in world coordinates; those of a 2D one in its object's plane.
  const Point3D& axis = (e.g70 & kPolyline3DFlag) ? WCS_Z : e.extrusion;
  auto polyline = std::make_unique<Polyline_>(axis, static_cast<int>(vertices_.size()), vertices_.data(), e.g62,
                                              (e.g70 & kClosedFlag) != 0);
  if (curved) polyline->bulges.assign(bulges_.begin(), bulges_.begin() + polyline->numvertices());
  return polyline;
}

bool DXF_Reader::read_lwpolyline(std::string& layer, std::unique_ptr<DXF_Entity>& made) {
  Groups& g = *groups_;
  Entity e;
  vertices_.clear();
  bulges_.clear();
  bool curved = false;
  while (true) {
    if (!g.next()) return false;
    if (g.code() <= 0) {
      g.push_back();
      break;
    }
    switch (g.code()) {
      case 10:
        check_vertex_limit(vertices_.size(), "LWpolyline");
        vertices_.push_back({g.real(), 0, 0});
        bulges_.push_back(0);
        break;
      case 20:
        if (!vertices_.empty()) vertices_.back().y = g.real();
        break;
      case 42:
        if (!vertices_.empty()) {
          bulges_.back() = g.real();
          curved = curved || bulges_.back() != 0;
        }
        break;
      default: e.take(g);
    }
  }
  if (vertices_.empty()) return false;
  // The vertices lie at the polyline's elevation.
  for (Point3D& v : vertices_) v.z = e.g38;
  e.extrusion = extrusion_of(e);
  layer = text(e.texts.g8);
  made = polyline_of(e, curved);
  return true;
}

}  // namespace drawlink
