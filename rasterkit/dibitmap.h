// DIBitmap_cl: the device-independent bitmap of the bitmap library, 1, 4, 8 or 24 bits per pixel,
// with a palette and a placement in world coordinates. Its pixels live in memory or in a BMP file
// that it keeps open (file-backed), read and written there directly or through a band buffer that
// holds a band of consecutive rows. Rows count from the bottom row, as BMP files store them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "planemath/plane_types.h"
#include "rasterkit/dib_types.h"
#include "rasterkit/log_palette.h"
#include "rasterkit/nx_string.h"
#include "utils/coordinates.h"
#include "utils/pulse.h"

class QImage;
class QPainter;
class TrMatrix33_cl;

class DIBitmap_cl {
public:
  // The fixed allowance for the object itself in the sizes below.
  static constexpr std::uint32_t kObjectAllowance = 304;
  // The largest band budget, and the one taken for 0.
  static constexpr std::uint32_t kDefaultBudget = 65535;

  // --- construction ---------------------------------------------------------------------------
  DIBitmap_cl();
  // The pixel window (x, y, width, height) of the source; a width or height of 0 runs to the
  // source's edge and parts of the window outside the source become black. A non-empty name makes
  // the copy file-backed in a new BMP file (mode DIB_ON_FILE).
  DIBitmap_cl(DIBitmap_cl& source, const NxString& fileName, DIB_create_en mode, const RGBQUAD* fill, std::uint32_t x,
              std::uint32_t y, std::uint32_t width, std::uint32_t height);
  // The same with the window in world units measured from the source's origin.
  DIBitmap_cl(DIBitmap_cl& source, std::uint8_t worldUnits, const NxString& fileName, DIB_create_en mode,
              const RGBQUAD* fill, double x, double y, double width, double height);
  // The pixel window of a BMP file; a width or height of 0 runs to the file's edge. DIB_ON_FILE
  // needs the whole file and keeps it open as the backing file.
  DIBitmap_cl(const NxString& fileName, DIB_create_en mode, const RGBQUAD* fill, std::uint32_t x, std::uint32_t y,
              std::uint32_t width, std::uint32_t height);
  // Always in memory; the record's pixels are copied when it has any.
  explicit DIBitmap_cl(const DIBitmap_st& description);
  // The source's size and placement at another depth and palette; pixels not set. A non-empty name
  // makes it file-backed in a new BMP file of that name.
  DIBitmap_cl(const DIBitmap_cl& source, const NxString& fileName, std::uint8_t bitCount, std::uint16_t colourCount,
              const RGBQUAD* palette);
  ~DIBitmap_cl();
  DIBitmap_cl(const DIBitmap_cl&) = delete;
  DIBitmap_cl& operator=(const DIBitmap_cl&) = delete;

  void InitNullPrms();
  // Writes back a band holding unwritten pixels, frees everything and closes the backing file.
  void FreePrms();
  void LoadFromFile(const NxString& fileName, DIB_create_en mode, const RGBQUAD* fill, std::uint32_t x, std::uint32_t y,
                    std::uint32_t width, std::uint32_t height);
  void LoadFromDIB(DIBitmap_cl& source, const NxString& fileName, DIB_create_en mode, const RGBQUAD* fill,
                   std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);

  // --- queries and settings -------------------------------------------------------------------
  void GetDIBprms(double& originX, double& originY, double& pixelSizeX, double& pixelSizeY, double& worldWidth,
                  double& worldHeight) const;
  TUWindow GetDIBwind() const;
  void GetAuxPrms(AuxPrms_st& prms) const;
  const BITMAPINFOHEADER& GetDIBbmih() const { return header_; }
  std::uint8_t* GetDIBdataRef() { return pixels_.get(); }
  const RGBQUAD* GetDIBpalette() const { return palette_.data(); }
  std::uint16_t GetDIBnumColors() const { return numColors_; }
  std::uint8_t BitCount() const { return static_cast<std::uint8_t>(header_.biBitCount); }
  std::uint32_t DIBwidth() const { return static_cast<std::uint32_t>(header_.biWidth); }
  std::uint32_t DIBheight() const { return static_cast<std::uint32_t>(header_.biHeight); }
  std::uint64_t DIBsize() const { return DIBheaderSize() + header_.biSizeImage; }
  std::uint32_t DIBheaderSize() const { return BmiSize() + kObjectAllowance; }
  std::uint16_t BmiSize() const { return BmiSize(numColors_); }
  static std::uint16_t BmiSize(std::uint16_t colourCount) {
    return static_cast<std::uint16_t>(sizeof(BITMAPINFOHEADER) + 4 * colourCount);
  }
  std::uint32_t RowBytes() const { return rowStride_; }
  static std::uint32_t RowBytes(std::uint8_t bitCount, std::uint32_t width);
  static std::uint32_t RowBytesAlignedLong(std::uint8_t bitCount, std::uint32_t width);
  std::uint16_t NumColors() const;
  void SetSystemPrms(TPulseReceiver* host) { hostWindow_ = host; }
  TPulseReceiver* HostWindow() const { return hostWindow_; }
  // Pixels in memory or a backing file open.
  bool HasStorage() const { return pixels_ || fileHandle_ >= 0; }
  bool IsFileBacked() const { return routines_ && !inMemory_; }
  const NxString& FileName() const { return fileName_; }

  // --- utilities ------------------------------------------------------------------------------
  // Corner outside: reason 8. A size of 0 runs to the edge; with clip a window past the edges is cut.
  void CheckSizes(std::uint32_t x, std::uint32_t y, bool clip, std::uint32_t& width, std::uint32_t& height) const;
  // To the nearest integer, halves away from zero.
  static std::int64_t Round(double value);
  void ConvertToPix(double dx, double dy, double dw, double dh, std::uint32_t& px, std::uint32_t& py, std::uint32_t& pw,
                    std::uint32_t& ph) const;

  // --- files ----------------------------------------------------------------------------------
  // Creates or truncates the file (reason 2 on failure) and closes it.
  static void DIBcreate(const char* name);
  // Opens for reading and writing; -1 when it cannot.
  static int DIBopen(const char* name);
  static void DIBclose(int& handle);
  // Whole transfers at a file position; they answer the bytes moved (fewer only at the file's end or
  // on an error).
  static std::size_t DIBread(int handle, std::uint64_t position, void* data, std::size_t count);
  static std::size_t DIBwrite(int handle, std::uint64_t position, const void* data, std::size_t count);
  // Where the pixel rows begin: after the 14-byte file header, the header and the palette.
  std::uint64_t DIBfileBeginPos() const { return 14 + BmiSize(); }
  // Where the byte holding the pixel (row, column) lies in the backing file.
  std::uint64_t DIBfilePos(std::uint32_t row, std::uint32_t column) const;
  // Writes header, palette and side file into the own open backing file, and the pixels when they
  // are in memory. A file-backed bitmap's pixel area is left as it is (grown to its full size).
  void SaveToFile();
  // Writes the bitmap into the named BMP file, which becomes its backing file. A file-backed bitmap
  // is copied there with keepOld 1 (its old file stays) and moved there otherwise. The own file
  // under any spelling of its name is rewritten in place.
  void SaveToFile(const NxString& fileName, int keepOld);
  // Nothing is written for the default placement.
  void WriteAuxFile() const;
  // Takes the side file's placement when it fits the file's size, else the default placement.
  void ReadAuxFile(std::uint32_t fileWidth, std::uint32_t fileHeight, std::uint32_t width, std::uint32_t height);
  void InitAuxPrms(std::uint32_t width, std::uint32_t height);
  // Deletes a BMP file and its side file; nothing is reported.
  static void DeleteDIB(const NxString& fileName);
  // The BMP name with its extension replaced by ".$NX".
  static NxString AuxFileName(const NxString& name);

  // --- band buffer ----------------------------------------------------------------------------
  // Plans bands of rows first.. for a budget (0 = the default); width or height 0 take the bitmap's.
  void FitToMemPartsSizes(std::uint32_t first, std::uint32_t width, std::uint32_t height, std::uint32_t& budget,
                          std::vector<DIBpartsSizes_st>& bands) const;
  // The same for the whole of a BMP file, of which only the header is read.
  static void FitToMemPartsSizes(const NxString& fileName, std::uint32_t first, std::uint32_t width,
                                 std::uint32_t height, std::uint32_t& budget, std::vector<DIBpartsSizes_st>& bands);
  // Makes the band buffer of a file-backed bitmap; an in-memory bitmap has all its rows already.
  void InitBuffer(std::uint32_t& budget);
  // Brings the band holding the row into the buffer and turns the row into a row of the band.
  // writeBack marks the band as written to, so that it goes back to the file before it is dropped.
  void ActualizeBuffer(std::uint32_t& row, bool writeBack);
  // Writes back a band holding unwritten pixels and releases the buffer; the file stays open.
  void ClearBuffer();
  bool HasBandBuffer() const { return !bands_.empty() && pixels_; }
  const std::vector<DIBpartsSizes_st>& Bands() const { return bands_; }

  // --- pixels and rows ------------------------------------------------------------------------
  // No range check; SetPixel raises reason 15 outside the bitmap.
  Pixel_un GetPixel(std::uint32_t row, std::uint32_t column);
  void SetPixel(std::uint32_t row, std::uint32_t column, const Pixel_un& value);
  // The pixel under a world point.
  void GetPixel(double x, double y, Pixel_un& value, std::uint8_t& found);
  // Moves a world point to the centre of the nearest pixel of the value within the tolerance.
  void UpdatePixCoords(double& x, double& y, const Pixel_un& value, float tolerance, std::uint8_t& found);
  RGBQUAD GetPixelClr(const Pixel_un& value) const;
  // Rows and counts are the caller's to keep inside the bitmap and the buffers.
  void GetRow(std::uint32_t row, std::uint32_t column, std::uint32_t count, std::uint32_t byteCount, std::uint8_t* out);
  // operation 0 stores plainly, k from 1 to 8 through pixel operation k - 1; the palette maps the
  // results of operations back to indices, the source bitmap gives the source pixels' colours.
  void PutRow(std::uint32_t byteCount, const std::uint8_t* source, std::uint32_t count, std::uint32_t row,
              std::uint32_t column, HPALETTE palette, std::uint8_t operation, const DIBitmap_cl* sourceBitmap);
  // Reduces a palette index to the depth's bits first, in the caller's value too.
  void SetRow(std::uint32_t count, std::uint8_t* row, Pixel_un& value) const;
  void SetRowPixel(std::uint8_t* row, const Pixel_un& value, std::uint32_t column) const;
  Pixel_un GetRowPixel(const std::uint8_t* row, std::uint32_t column) const;
  // A row buffer of width pixels: the stored row size for the whole width, else the unpadded size.
  std::vector<std::uint8_t> InitRow(std::uint32_t width, Pixel_un* fill = nullptr) const;

  // --- pixel operations -----------------------------------------------------------------------
  void MakePixelOp(HPALETTE palette, std::uint8_t opIndex, const DIBitmap_cl* sourceBitmap, const Pixel_un& source,
                   Pixel_un& destination) const;
  static void PixelOpOR(const RGBQUAD& s, RGBQUAD& d);
  static void PixelOpAND(const RGBQUAD& s, RGBQUAD& d);
  static void PixelOpXOR(const RGBQUAD& s, RGBQUAD& d);
  static void PixelOpLight(const RGBQUAD& s, RGBQUAD& d);
  static void PixelOpDark(const RGBQUAD& s, RGBQUAD& d);
  static void PixelOpNotSrcErase(const RGBQUAD& s, RGBQUAD& d);
  static void PixelOpMergePaint(const RGBQUAD& s, RGBQUAD& d);
  static void PixelOpSrcErase(const RGBQUAD& s, RGBQUAD& d);
  static std::uint8_t GrayLevel(const RGBQUAD& colour);
  int PixelCmp(const Pixel_un& a, const Pixel_un& b) const;

  // --- palettes -------------------------------------------------------------------------------
  static std::uint16_t BasePalSize(std::uint8_t bits);
  // The default palette of a depth; empty for 24 bits.
  static std::vector<RGBQUAD> BasePalette(std::uint8_t bits);
  static std::uint16_t ClosestRGBQUAD(HPALETTE palette, const RGBQUAD& colour);
  Pixel_un ClosestClr(HPALETTE palette, const RGBQUAD& colour) const;
  static std::uint32_t CalcDist(std::uint16_t r1, std::uint16_t r2, std::uint16_t g1, std::uint16_t g2,
                                std::uint16_t b1, std::uint16_t b2);
  // The entry of [first, count) farthest from the entries before first.
  static std::uint16_t MaximalRGBQUAD(const RGBQUAD* palette, std::uint16_t first, std::uint16_t count);
  // Reorders the palette so that its first `wanted` entries are a well-spread choice.
  static void ReducePalette(std::uint16_t count, RGBQUAD* palette, std::uint16_t wanted);
  static void ColorMap(std::uint16_t targetCount, RGBQUAD* target, std::uint16_t sourceCount, const RGBQUAD* source,
                       std::uint16_t weight, std::uint16_t* relation);
  static bool isRelTableNeeded(const DIBitmap_cl& bitmap, const DIBitmap_st& description);
  static void OptimPal(std::uint16_t count, const RGBQUAD* palette, std::uint16_t relationCount,
                       std::uint16_t* relation, std::vector<RGBQUAD>& result);
  std::vector<int> ColorFrequence();
  // A new bitmap without the unused colours, or a copy when all are used; null for 24 bits.
  void OptimizePalette(std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);
  static void CheckPalSize(std::uint8_t bits, std::uint16_t count);

  // --- filling --------------------------------------------------------------------------------
  void SetDIBpixels(const RGBQUAD& colour, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                    std::uint8_t operation);
  void SetDIBpixels(const Pixel_un& value, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                    std::uint8_t operation);
  void SetDIBpixelsIn(const Pixel_un& value, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                      std::uint32_t height, std::uint8_t operation);
  // -1: corner outside; 0: the block runs past an edge or has two colours; 1: one colour, in value.
  std::int16_t IsHomogenPart(std::uint32_t x, std::uint32_t y, std::uint32_t size, Pixel_un& value);

  // --- copying --------------------------------------------------------------------------------
  // Copies the source window at (sx, sy) to (dx, dy) of this bitmap across depths and palettes;
  // the parts of the window outside the source get the fill colour (black when null).
  void CopyFrom(DIBitmap_cl& source, const std::uint16_t* relation, const RGBQUAD* fill, std::uint32_t sx,
                std::uint32_t sy, std::uint32_t width, std::uint32_t height, std::uint32_t dx, std::uint32_t dy,
                std::uint8_t operation);

  // The same with the window in world units of the source; the destination position is a world
  // distance from this bitmap's origin.
  void CopyFrom(DIBitmap_cl& source, const std::uint16_t* relation, std::uint8_t, const RGBQUAD* fill, double x,
                double y, double width, double height, double destinationX, double destinationY, std::uint8_t);

  // --- depth conversion (an empty name keeps the result in memory) ----------------------------
  void Convert(std::uint8_t bitCount, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);
  // A non-zero weight pulls the target palette's entries toward the colours mapped onto them.
  void Convert(std::uint8_t bitCount, std::uint16_t colourCount, RGBQUAD* palette, std::uint16_t weight,
               std::uint8_t optimise, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);
  void ConvertTo24(std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);
  void ConvertFrom24(std::uint8_t bitCount, std::uint16_t colourCount, const RGBQUAD* palette,
                     std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);

  // --- tone operations and filters: a new bitmap, this one unchanged ---------------------------
  // A function that rewrites one colour channel in the given number of steps.
  using ChannelFunction = void (*)(std::uint8_t& channel, unsigned steps);
  // A failure leaves neither a result nor its file, and is passed on.
  void Invert(std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);
  // Above 0 raises by amount steps, otherwise lowers by -amount steps.
  void ChangeContrast(int amount, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);
  void ChangeBrightness(int amount, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);
  // Applies the function to every palette entry, or to every pixel of a bitmap without palette.
  void ChangePalette(ChannelFunction function, int parameter);
  static void InvertColor(std::uint8_t& channel, unsigned steps);
  static void IncContrastColor(std::uint8_t& channel, unsigned steps);
  static void DecContrastColor(std::uint8_t& channel, unsigned steps);
  static void IncBrightnessColor(std::uint8_t& channel, unsigned steps);
  static void DecBrightnessColor(std::uint8_t& channel, unsigned steps);
  // kernel[i][j] weighs the pixel i - 2 rows above and j - 2 columns right of the output pixel;
  // cells outside the image drop out of the weights' sum, by which the sums are divided unless it
  // is 0 or 1. The bias is added to every channel.
  void FilterDIB(const std::int16_t kernel[][5], std::uint8_t bias, std::unique_ptr<DIBitmap_cl>& result,
                 const NxString& fileName);

  // --- resampling through plane transformations -----------------------------------------------
  // The new bitmap covers the bounding box of the transformed area, has this bitmap's depth and
  // palette and pixels of this one's size times the scale; points that fall outside this bitmap
  // take the value nearest to the background (black when null). Smoothing takes a mean over
  // neighbours.
  // The part inside the window (this bitmap's coordinates); the new pixel size in world units.
  void TransfDIB(const TrMatrix33_cl& matrix, const TUWindow& window, std::unique_ptr<DIBitmap_cl>& result,
                 std::uint8_t smooth, double pixelSizeX, double pixelSizeY, const NxString& fileName,
                 const RGBQUAD* background);
  // The whole bitmap; the matrix becomes the sampling matrix.
  void TransfDIB(TrMatrix33_cl& matrix, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName,
                 const RGBQUAD* background, std::uint8_t smooth, double scaleX, double scaleY);
  // Fitted from the control points (at least three, as many targets as sources); a window whose x
  // limits are both 0 means the area the source points span.
  void TransfAphineDIB(const PlanePnt_stArr& sourcePoints, const PlanePnt_stArr& targetPoints, const TUWindow& window,
                       std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName, const RGBQUAD* background,
                       std::uint8_t smooth, double pixelSizeX, double pixelSizeY);
  void TransfHelmertDIB(const PlanePnt_stArr& sourcePoints, const PlanePnt_stArr& targetPoints, const TUWindow& window,
                        std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName, const RGBQUAD* background,
                        std::uint8_t smooth, double pixelSizeX, double pixelSizeY);
  // Counter-clockwise about the world point (0, 0), in radians.
  void RotateDIB(double angle, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName,
                 const RGBQUAD* background, std::uint8_t smooth, double scaleX, double scaleY);
  void StretchDIB(std::uint32_t width, std::uint32_t height, std::unique_ptr<DIBitmap_cl>& result,
                  const NxString& fileName, std::uint8_t smooth);
  // The engine: the corners bound the area, in this bitmap's world coordinates.
  void MakeTransf(TrMatrix33_cl& matrix, const PlanePnt_stArr& corners, std::unique_ptr<DIBitmap_cl>& result,
                  const NxString& fileName, const RGBQUAD* background, std::uint8_t smooth, double scaleX,
                  double scaleY);
  // The value at fractional pixel coordinates: of the pixel the point falls in, or smoothed.
  Pixel_un GetPixelDC(HPALETTE palette, double row, double column, const Pixel_un& background,
                      const RGBQUAD& backgroundColour, std::uint8_t smooth);
  // A pixel alone in the outer thirds of both axes, else the mean of two or four pixels.
  Pixel_un AproxPixel(HPALETTE palette, double row, double column, const Pixel_un& background,
                      const RGBQUAD& backgroundColour);

  // --- drawing on a device --------------------------------------------------------------------
  // Stretches the part of the bitmap inside the world window onto the device rectangle.
  void DIBdraw(QPainter* dc, const TUWindow& window, int dstX, int dstY, int dstWidth, int dstHeight);
  // The pixel window (corner counted from the left and the bottom row, may lie off the image)
  // onto the device rectangle; only the part that covers the image is drawn.
  void DIBdraw(QPainter* dc, std::int64_t srcX, std::int64_t srcY, std::uint32_t srcWidth, std::uint32_t srcHeight,
               int dstX, int dstY, int dstWidth, int dstHeight);
  // An image in the screen's format made from the pixels in memory; null for a file-backed bitmap.
  QImage CreateDIBhandle() const;
  // A copy of the header followed by the palette.
  std::vector<std::uint8_t> GetDIBbmi() const;

private:
  struct Routines;
  template <unsigned Bits>
  friend struct DepthAccess;

  // Fills the routine table for the header's depth; any other depth leaves it as it was.
  void InitFunctionPntrs(bool inMemory);
  // The header of this depth, size and palette; stride and image size follow from them.
  void SetHeader(std::uint32_t width, std::uint32_t height, std::uint8_t bitCount, std::uint16_t colourCount,
                 const RGBQUAD* palette);
  void CopyPlacement(const DIBitmap_cl& source);
  void AllocatePixels();
  // Makes the named file this bitmap's open backing file and writes header, palette and side file.
  void CreateBackingFile(const NxString& name);
  // Refuses a result file that is the source's own backing file under whatever name.
  static void RefuseSourceFile(const DIBitmap_cl& source, const NxString& name, const char* operation);
  void LoadPixelsFromDIB(DIBitmap_cl& source, const NxString& fileName, DIB_create_en mode, const RGBQUAD* fill,
                         std::uint32_t x, std::uint32_t y);
  void WriteBackBand(const char* operation);
  void ReadFileHeaders(const NxString& fileName, std::uint32_t& fileWidth, std::uint32_t& fileHeight);
  void LoadFilePixels(DIB_create_en mode, const RGBQUAD* fill, std::uint32_t x, std::uint32_t y,
                      std::uint32_t fileWidth, std::uint32_t fileHeight);
  void CopyToFile(const NxString& fileName);
  void MoveToFile(const NxString& fileName);
  bool IsOwnFile(const NxString& fileName) const;
  void ReleaseBandBuffer();
  // The pixel window in memory, loaded without progress reports of its own: the operation that
  // reads its windows reports for all of them.
  std::unique_ptr<DIBitmap_cl> QuietWindow(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
  // Frees a result that failed half-way and deletes its file and side file, so none is left.
  static void DropResult(std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);
  // Makes result of this bitmap's size and placement at another depth and fills it row by row:
  // convertRow turns whole row y of this bitmap into row y of the result. Without readRows it gets
  // no row (null) and reads the rows it needs itself.
  void ConvertRows(std::uint8_t bitCount, std::uint16_t colourCount, const RGBQUAD* palette,
                   std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName,
                   const std::function<void(std::uint32_t y, const std::uint8_t*, std::uint8_t*)>& convertRow,
                   bool readRows = true);
  void TransfFitted(bool helmert, const PlanePnt_stArr& sourcePoints, const PlanePnt_stArr& targetPoints,
                    const TUWindow& window, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName,
                    const RGBQUAD* background, std::uint8_t smooth, double pixelSizeX, double pixelSizeY);
  // A recoloured copy of this bitmap through ChangePalette.
  void Retone(ChannelFunction function, int parameter, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName);

  std::uint16_t numColors_ = 0;
  std::uint32_t rowStride_ = 0;
  double originX_ = 0;
  double originY_ = 0;
  double pixelSizeX_ = 0;
  double pixelSizeY_ = 0;
  double worldWidth_ = 0;
  double worldHeight_ = 0;
  BITMAPINFOHEADER header_{};
  std::vector<RGBQUAD> palette_;
  // The whole image in memory, or the current band of a file-backed bitmap.
  std::unique_ptr<std::uint8_t[]> pixels_;
  int fileHandle_ = -1;
  NxString fileName_;
  TPulseReceiver* hostWindow_ = nullptr;
  std::vector<DIBpartsSizes_st> bands_;
  std::int32_t currentBand_ = -1;  // wider than 16 bits: tall files have more bands than that
  bool bandWritten_ = false;
  bool inMemory_ = true;
  const Routines* routines_ = nullptr;
};
