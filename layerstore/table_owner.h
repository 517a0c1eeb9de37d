// TTableOwner: the layer as the record tables it owns see it (the kind tables, the history, the
// user objects): the database they open, the state of the editing session their rows are versioned
// in, the undo store they push to, what they tell the layer of their changes, and the drawing
// context their extents are measured in. TLayer implements it, so that a table needs no more of the
// layer than this.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "layerstore/undo_record.h"
#include "utils/rgb_quad.h"
#include "utils/transform_helpers.h"

namespace db {
class Database;
}  // namespace db

struct TExtentDrawing;
class TLayer;
class TLayerInfoFile;
class TPrimitive;

class TTableOwner {
public:
  static constexpr int kTypes = 17;          // rows of the class tables (primitive types)
  static constexpr int kUserIndexes = 1024;  // columns of the class tables

  // The quads of the spatial index: whole numbers round a window, and the window of a quad.
  static TQuadWindow WindToQuad(const TUWindow w);
  static TUWindow QuadToWind(const TQuadWindow q);

  // The whole layer, for the callers of its tables.
  virtual TLayer* Get_Layer() = 0;
  virtual const std::shared_ptr<db::Database>& Get_Database() const = 0;
  virtual TLayerInfoFile& Get_InfoFile() = 0;
  // The layer's own object of table kind 1 to 8, opened on first use with the spatial index.
  virtual TPrimitive* Get_Kind(int k) = 0;
  virtual int Get_ViewIndex(int type, int userIndex) const = 0;

  // --- the editing session --------------------------------------------------------------------
  virtual bool Get_InRedaction() const = 0;
  virtual int Get_Session() const = 0;
  virtual TQuadWindow Get_RedactionQuad() const = 0;
  virtual int Get_ActiveDay() const = 0;
  virtual int Get_HSinfo() const = 0;
  virtual int NextNegativeInfo() = 0;

  // --- update groups and undo -----------------------------------------------------------------
  virtual bool Get_InUpdate() const = 0;
  virtual void BeginUpdate() = 0;
  virtual void ApplyUpdate() = 0;
  virtual void CancelUpdate() = 0;
  virtual void Undo_Push(int k, int a, int b) = 0;
  // Takes the latest record equal to `record` out of the store, rows untouched: the record of an
  // edit dropped before its post, which wrote nothing. Nothing when there is none.
  virtual void Undo_Forget(const TUndoRecord& record) = 0;
  // True inside an update group that already recorded object `info` of table kind k.
  virtual bool Undo_InGroup(int k, int info) const = 0;

  // --- changes the tables report --------------------------------------------------------------
  // Marks the kind table as changed in the session and tells OnRowChanged which row of it (by
  // Info) was written, or deleted (it has no version left to show), and the quad that covers the
  // row's version before and after, where a drawing of it changes.
  virtual void Touch(int k, int info, bool deleted, const TQuadWindow& reach) = 0;
  virtual void UpdateWindow(const TUWindow& w) = 0;
  // A row of kind k was written with points within the extent (a chain's, a node's).
  virtual void PointsWritten(int k, const TUWindow& extent) = 0;
  virtual void RaiseSessionMaxDx(int k, int dx) = 0;
  // The widest stored quad of kind k: of this session's rows and of the committed ones.
  virtual int Get_MaxDx(int k) = 0;

  // --- the raster tiles' pixels ---------------------------------------------------------------
  virtual void Get_RasterPixelSize(double& x, double& y) const = 0;
  virtual int Get_RasterColorBits() const = 0;
  virtual int Get_RasterColorsCount() const = 0;
  virtual tagRGBQUAD* Get_RasterColorPalettePtr() = 0;

  // Set: rows are written committed at once, without a session, working copies or undo.
  std::int32_t DirectWrite = 0;
  std::int32_t LID = 0;
  // The drawing context of the map that holds the layer, null outside a map.
  TExtentDrawing* Drawing = nullptr;
  // (layer id, primitive type, Info), before a primitive is deleted.
  std::function<void(int, int, int)> OnDeletePrimitive;
  // (layer id, polygon Info, new area): the map that holds the layer forwards it to its handler.
  std::function<void(int, int, double)> OnPGAreaChanged;

protected:
  TTableOwner() = default;
  ~TTableOwner() = default;
  TTableOwner(const TTableOwner&) = delete;
  TTableOwner& operator=(const TTableOwner&) = delete;
};
