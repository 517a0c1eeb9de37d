// TPrimitiveRS: the raster-tile table "RS.db" (table kind 7): the pieces of a raster image stored
// in a layer. A tile keeps only its pixel bits, compressed when that makes them smaller; its colour
// depth and palette are the layer's.
#pragma once

#include <cstdint>
#include <vector>

#include "layerstore/primitive.h"

// The 40-byte device-independent-bitmap information header.
#pragma pack(push, 1)
struct TBitmapInfoHeader {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(TBitmapInfoHeader) == 40);

struct TTileSize {
  int cx;
  int cy;
};

namespace rs_field {
inline constexpr int RSx = 12, RSy = 13, RSwidth = 14, RSheight = 15, RSDIBdata = 16;
}

class TPrimitiveRS : public TPrimitive {
public:
  TPrimitiveRS(TTableOwner* layer, bool spatial);

  static TPrimitiveRS* New(TTableOwner* layer, bool spatial) {
    return new TPrimitiveRS(layer, spatial);
  }
  static void Delete(TPrimitiveRS*& p);
  // The fields of the kind table, in their stored order.
  static std::vector<db::FieldDef> Fields();
  static void CreateTable(const char* folder);
  static const char* Get_PrimitiveTableName() { return "RS.db"; }
  static TPrimitive* CreatePrimitive(TTableOwner* layer, bool spatial);

  int Get_PrimitiveType() const override { return prim_kind::Raster; }
  // Always the tiles that touch the window.
  bool FindFirst(const TUWindow& window, int flags, const TBits* hidden) override;
  void InsertRecord() override;
  void PostRecord(bool post, bool popUndo) override;
  void DoBeforeScroll() override;

  TUPoint Get_Pos() { return {FloatField(rs_field::RSx), FloatField(rs_field::RSy)}; }
  void Set_Pos(TUPoint p);
  TBitmapInfoHeader Get_BitmapInfo();
  // The header followed by the layer's palette (blue, green, red, 0 per colour).
  const std::vector<std::uint8_t>& Get_BitmapInfoBytes();
  void* Get_DIBits();
  TUWindow Get_DIBwindow();
  void Set_DIBits(const void* bits, TTileSize size);
  int CalcBiSizeImage();
  bool FindTile(const TUWindow& window);
  void BitmapInfo_Load();
  void DIBits_Load();

private:
  TBitmapInfoHeader& Header();

  std::vector<std::uint8_t> info_;  // header and palette
  bool sizeLoaded_ = false;
  std::vector<std::uint8_t> bits_;
  bool hasBits_ = false;
  bool changed_ = false;
};
