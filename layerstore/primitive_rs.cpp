// TPrimitiveRS: tile rows. A stored block shorter than the raw size of the pixel bits is
// compressed, one of the raw size (or longer) is raw; a compressed block that does not expand to
// exactly the raw size is a damaged database, never wrong pixels.
#include "layerstore/primitive_rs.h"

#include <cmath>
#include <cstring>
#include <string>

#include "layerstore/layer_errors.h"
#include "layerstore/table_owner.h"
#include "layerstore/tile_block.h"
#include "platform/db/table.h"

using namespace rs_field;

namespace {
// zlib's output is never more than about 1032 times shorter than its input, so a block that claims
// more is damaged and gets no memory.
constexpr long long kMaxRatio = 1040;
}  // namespace

// Holds the pixel bits of one tile row in memory, beside a bitmap header and palette built once
// from the layer's colour settings. Size and bits are read when first needed; sizeLoaded_ and
// hasBits_ tell what is present, and DoBeforeScroll clears both. Set_DIBits only fills memory and
// raises changed_, and PostRecord then writes the fields before the base class posts the row.
TPrimitiveRS::TPrimitiveRS(TTableOwner* layer, bool spatial)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName()) {
  const int colors = layer->Get_RasterColorsCount();
  // Each palette colour takes 4 bytes after the 40-byte header, so 256 colours need 1064 bytes.
  // The zero fill also leaves biCompression at 0, the value for uncompressed bits.
  info_.assign(sizeof(TBitmapInfoHeader) + 4 * static_cast<std::size_t>(colors), 0);
  TBitmapInfoHeader& h = Header();
  h.biSize = 40;
  h.biPlanes = 1;
  h.biBitCount = static_cast<std::uint16_t>(layer->Get_RasterColorBits());
  h.biClrUsed = static_cast<std::uint32_t>(colors);
  if (colors > 0)
    std::memcpy(info_.data() + sizeof(TBitmapInfoHeader), layer->Get_RasterColorPalettePtr(),
                4 * static_cast<std::size_t>(colors));
}

TBitmapInfoHeader& TPrimitiveRS::Header() {
  return *reinterpret_cast<TBitmapInfoHeader*>(info_.data());
}

void TPrimitiveRS::Delete(TPrimitiveRS*& p) {
  delete p;
  p = nullptr;
}

std::vector<db::FieldDef> TPrimitiveRS::Fields() {
  using db::FieldType;
  auto fields = CommonFields();
  fields.insert(fields.end(), {{"RSx", FieldType::Float},
                               {"RSy", FieldType::Float},
                               {"RSwidth", FieldType::SmallInt},
                               {"RSheight", FieldType::SmallInt},
                               {"RSDIBdata", FieldType::Blob, 0}});
  return fields;
}

void TPrimitiveRS::CreateTable(const char* folder) {
  CreateKindTable(folder, Get_PrimitiveTableName(), Fields());
}

TPrimitive* TPrimitiveRS::CreatePrimitive(TTableOwner* layer, bool) {
  return layer->Get_Kind(prim_kind::Raster);
}

void TPrimitiveRS::Set_Pos(TUPoint p) {
  SetFloatField(RSx, p.x);
  SetFloatField(RSy, p.y);
}

// Takes the size from the row's fields. After Set_DIBits the flag keeps this from running, since
// those fields hold the old size until PostRecord writes the new one.
void TPrimitiveRS::BitmapInfo_Load() {
  TBitmapInfoHeader& h = Header();
  h.biWidth = IntField(RSwidth);
  h.biHeight = IntField(RSheight);
  h.biSizeImage = static_cast<std::uint32_t>(CalcBiSizeImage());
  sizeLoaded_ = true;
}

TBitmapInfoHeader TPrimitiveRS::Get_BitmapInfo() {
  if (!sizeLoaded_) BitmapInfo_Load();
  return Header();
}

const std::vector<std::uint8_t>& TPrimitiveRS::Get_BitmapInfoBytes() {
  if (!sizeLoaded_) BitmapInfo_Load();
  return info_;
}

int TPrimitiveRS::CalcBiSizeImage() {
  const TBitmapInfoHeader& h = Header();
  return tile_block::RawSize(h.biWidth, h.biHeight, h.biBitCount);
}

void TPrimitiveRS::DIBits_Load() {
  const std::string blob = Table().field(RSDIBdata).value().rawText();
  if (!sizeLoaded_) BitmapInfo_Load();
  const int raw = static_cast<int>(Header().biSizeImage);
  const long long stored = static_cast<long long>(blob.size());
  if (stored < raw) {
    // Checked before the memory is reserved. For a raw size of 100000, a block of 96 bytes allows
    // 96 * 1040 + 64 = 99904 and is refused, while 97 bytes allow 100944 and go on to Expand.
    if (raw > kMaxRatio * stored + 64) layer_error::Throw(layer_error::kDatabaseDamaged);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(raw));
    // Expanding into a local buffer leaves bits_ and hasBits_ as they were if this throws.
    tile_block::Expand(bits.data(), raw, blob.data(), static_cast<int>(stored));
    bits_ = std::move(bits);
  } else {
    bits_.assign(blob.begin(), blob.begin() + raw);
  }
  hasBits_ = true;
}

void* TPrimitiveRS::Get_DIBits() {
  if (!hasBits_) DIBits_Load();
  return bits_.data();
}

TUWindow TPrimitiveRS::Get_DIBwindow() {
  if (!sizeLoaded_) BitmapInfo_Load();
  double px = 0, py = 0;
  Owner().Get_RasterPixelSize(px, py);
  const TUPoint p = Get_Pos();
  return {p.x, p.y, p.x + Header().biWidth * px, p.y + Header().biHeight * py};
}

void TPrimitiveRS::Set_DIBits(const void* bits, TTileSize size) {
  // Width and height are 16-bit fields.
  CheckCount(size.cx);
  CheckCount(size.cy);
  TBitmapInfoHeader& h = Header();
  h.biWidth = size.cx;
  h.biHeight = size.cy;
  h.biSizeImage = static_cast<std::uint32_t>(CalcBiSizeImage());
  sizeLoaded_ = true;
  const auto* from = static_cast<const std::uint8_t*>(bits);
  // The caller's buffer must hold at least biSizeImage bytes, the size worked out from the new
  // width and height and the layer's colour depth.
  bits_.assign(from, from + h.biSizeImage);
  hasBits_ = true;
  changed_ = true;
}

void TPrimitiveRS::InsertRecord() {
  TPrimitive::InsertRecord();
  if (!hasBits_) {
    bits_.clear();
    hasBits_ = true;
  }
  // Only bits set after the insert are written by the post, so Set_DIBits has to follow
  // InsertRecord.
  changed_ = false;
}

void TPrimitiveRS::PostRecord(bool post, bool popUndo) {
  if (post && Get_Editing() && changed_) {
    // Lowers changed_ on leaving the block, also when a field write or the compression throws.
    struct ClearFlag {
      bool& flag;
      ~ClearFlag() { flag = false; }
    } clear{changed_};
    const TBitmapInfoHeader& h = Header();
    SetIntField(RSwidth, h.biWidth);
    SetIntField(RSheight, h.biHeight);
    const int raw = static_cast<int>(bits_.size());
    std::string buffer(static_cast<std::size_t>(raw), '\0');
    const int c = tile_block::Compress(bits_.data(), raw, buffer.data(), raw);
    // Compressed bytes are kept only when strictly shorter, because DIBits_Load tells the two
    // forms apart by length alone: for 1000 raw bytes, a result of 999 is stored compressed, but
    // at 1000 or on a negative result the raw bits are stored.
    if (c >= 0 && c < raw) {
      buffer.resize(static_cast<std::size_t>(c));
      Table().field(RSDIBdata).setBytes(std::move(buffer));
    } else {
      Table().field(RSDIBdata).setBytes(std::string(bits_.begin(), bits_.end()));
    }
  }
  changed_ = false;
  TPrimitive::PostRecord(post, popUndo);
}

void TPrimitiveRS::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  bits_.clear();
  hasBits_ = false;
  sizeLoaded_ = false;
}

bool TPrimitiveRS::FindTile(const TUWindow& window) {
  const TQuadWindow q = TTableOwner::WindToQuad(window);
  FindClose();
  Set_PrimaryKey(true);
  return Table().findKey({q.XMin, q.YMin, q.XMax, q.YMax});
}

bool TPrimitiveRS::FindFirst(const TUWindow& window, int, const TBits* hidden) {
  TUWindow w = window;
  if (!Table().eof()) {
    const TUWindow tile = Get_DIBwindow();
    const double d = tile.XMax - tile.XMin;
    if (d > 0.001) {
      // The current row's tile width serves as the grid step for both axes. With tiles 128 units
      // wide, an XMin of 300 gives trunc(2.34) = 2 and becomes 256, the start of its tile. The
      // check on d avoids dividing by a zero width.
      w.XMin = d * std::trunc(w.XMin / d);
      w.YMin = d * std::trunc(w.YMin / d);
    }
  }
  return TPrimitive::FindFirst(w, 0, hidden);
}
