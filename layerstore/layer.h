// TLayer: one open layer, a folder of tables plus "Layer.bin". It reads the layer record at open
// and writes the extent back at close, keeps the per-class drawing tables, hands out one kind
// object per table kind, creates layer folders, and carries the state of the editing session, of
// the update groups with their undo store and of progress reporting.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layerstore/day_number.h"
#include "layerstore/layer_info_file.h"
#include "layerstore/table_owner.h"
#include "layerstore/undo_record.h"
#include "utils/local_array.h"
#include "utils/rgb_quad.h"
#include "utils/transform_helpers.h"

namespace db {
class Database;
class Table;
}  // namespace db

class TMap;
class TPrimitive;
class TPrimitiveCH;
class TPrimitiveND;
class TPrimitivePG;
class TUserObjects;
struct TKeptClasses;
class TRunExtents;
class TPulseReceiver;
struct TPulseInfo;
struct TUserObjectPrms;
struct THistoryObjectRecord;

// Raster scan resolution (dots per inch along x and y).
struct tagPOINT {
  std::int32_t x;
  std::int32_t y;
};

class TUndoGroupIndex;

class TLayer final : public TTableOwner {
public:
  TLayer(const char* path, int history);
  ~TLayer();
  TLayer(const TLayer&) = delete;
  TLayer& operator=(const TLayer&) = delete;

  static TLayer* New(const char* path, int history);
  TLayer* Get_Layer() override { return this; }
  static void Delete(TLayer*& layer);
  void Close();  // destroys the layer; the caller's pointer is stale afterwards

  // --- creation -------------------------------------------------------------------------------
  static void CreateTable(const char* path, const TUWindow window, int scale, double distanceEps,
                          double colinearEps, const tagPOINT dpi, int colorBits,
                          const tagRGBQUAD* palette);
  // kinds: bit k - 1 selects table kind k. The user-object arguments are not used: "UO.db" is put
  // into the folder by the caller.
  static void CreateLayerDatabase(const char* path, const TUWindow window, int scale,
                                  double distanceEps, double colinearEps, const tagPOINT dpi,
                                  int colorsCount, const tagRGBQUAD* palette, int uoCount,
                                  TUserObjectPrms* uo, int kinds);
  void ReadLayerFrom(const char* path);
  void ReadUserObjects();
  bool ClearLayer();

  // --- properties -----------------------------------------------------------------------------
  const char* Get_Path() const { return path_.c_str(); }
  TGUID Get_GUID() const { return guid_; }
  bool Get_IsRemote() const { return false; }
  TUWindow Get_Window() const { return window_; }
  int Get_Scale() const { return scale_; }
  double Get_DistanceEps() const { return distanceEps_; }
  double Get_ColinearEps() const { return colinearEps_; }
  tagPOINT Get_RasterScanDPI() const { return dpi_; }
  void Get_RasterPixelSize(double& x, double& y) const override;
  int Get_RasterColorBits() const override { return colorBits_; }
  int Get_RasterColorsCount() const override { return static_cast<int>(palette_.size()); }
  std::uint32_t Get_RasterColors(int i) const;  // COLORREF: red + green * 256 + blue * 65536
  tagRGBQUAD* Get_RasterColorPalettePtr() override {
    return palette_.empty() ? nullptr : palette_.data();
  }
  int Get_ViewIndex(int type, int userIndex) const override;
  int Get_DefClass(int type, int userIndex) const;
  void UpdateRasterColorPalette();

  // --- extent and quads -----------------------------------------------------------------------
  static bool IsEmptyExtent(const TUWindow& w);
  static void SetEmptyExtent(TUWindow& w);
  void UpdateWindow(const TUWindow& w) override;
  void RecalcWindow();

  // --- kind tables ----------------------------------------------------------------------------
  TPrimitiveCH* Get_CH();
  TPrimitiveND* Get_ND();
  TPrimitivePG* Get_PG();
  TUserObjects* Get_UO();
  // While on (an import run), what the layer's tables answer the same throughout is kept in
  // memory: the class table's rows, and the days a record gives its rows at their insert; the
  // object numbers are drawn under a held lock of Layer.bin (TLayerInfoFile::Hold). Off writes the
  // counters held, and fails when they cannot be written.
  void SetRunCache(bool on);
  bool Get_RunCache() const { return keptClasses_ != nullptr; }
  // With the run cache on, the chains and nodes of a table that held none when it went on are
  // kept by their extents: false when no row of kind k the run wrote meets the window, so that a
  // search of it would find nothing; true otherwise. Every version of a row the run posted is kept,
  // so an undo or a rollback brings back none that the extents do not hold.
  bool RunMayFind(int k, const TUWindow& window) const;
  void PointsWritten(int k, const TUWindow& extent) override;
  TPrimitive* Get_Kind(int k) override;
  // By primitive type 0 to 8 through the kind table; null for other values.
  TPrimitive* Get_Prim(int type);
  void ClosePrimTables();
  void ClosePrimTable(int type);
  void SetActive(int active);
  int Get_Active() const { return active_; }

  // --- redaction ------------------------------------------------------------------------------
  void BeginRedaction(const TQuadWindow q, const char* abstract);
  // Commits the rows and ends the session; the failure of the release of the session's slot, which
  // comes after the rows committed and does not undo them, is given back (empty when none) and told
  // to the map that holds the layer (TMap::OnReleaseFailed), whoever ended the redaction.
  std::string ApplyRedaction();
  void CommitRedaction();
  void CancelRedaction();
  void ProceedRedaction();
  void DoCommitRedaction();
  bool Get_InRedaction() const override { return inRedaction_; }
  TQuadWindow Get_RedactionQuad() const override { return quad_; }
  // The descriptive text the redaction began with.
  const std::string& Get_RedactionAbstract() const { return abstract_; }
  void Get_UsedQuads(TLocalArray<TQuadWindow, 0>& quads);
  TDateTime Get_ActiveDate() const { return day_number::ToDate(activeDay_); }
  void Set_ActiveDate(TDateTime date) { activeDay_ = day_number::FromDate(date); }

  // --- update groups and undo -----------------------------------------------------------------
  void BeginUpdate() override;
  void ApplyUpdate() override { inUpdate_ = false; }
  void CancelUpdate() override;
  void StartUpdate() { inUpdate_ = true; }
  void ProccedUpdate() { inUpdate_ = false; }
  bool Get_InUpdate() const override { return inUpdate_; }
  bool HaveUndoRec() const { return !undo_.empty(); }
  // The undo store's depth, and the undo of every record above such a depth: a failed step inside a
  // group that its caller goes on with leaves nothing behind.
  std::size_t Undo_Depth() const { return undo_.size(); }
  void Undo_RollBackTo(std::size_t depth);
  // Makes the groups begun above the depth one group, so that one undo takes all of them back:
  // an edit made of several engine operations is one step for the user.
  void Undo_JoinGroupsAbove(std::size_t depth);
  void UndoUpdate();
  void UndoUpdate(int& kind);
  void Undo_Push(int k, int a, int b) override;
  void Undo_Pop(int& k, int& a, int& b);
  void Undo_Forget(const TUndoRecord& record) override;
  bool Undo_InGroup(int k, int info) const override;
  // A table object of kind k ordered by "Info;RID", without row filter.
  std::unique_ptr<db::Table> PrimitiveTable_Open(int k);

  // --- progress pulses ------------------------------------------------------------------------
  TPulseReceiver* SetPulseHandle(TPulseReceiver* receiver);
  void InitPulseFunc(unsigned kind, const TUWindow& w, int mode);
  void PulseFunc(const TUWindow& at);
  void PulseFunc(int percent);
  std::intptr_t EndPulseFunc();

  // --- state the kind objects read and write --------------------------------------------------
  const std::shared_ptr<db::Database>& Get_Database() const override { return database_; }
  TLayerInfoFile& Get_InfoFile() override { return *infoFile_; }
  int Get_History() const { return history_; }
  int Get_Session() const override { return inRedaction_ ? session_ : 0; }
  int Get_HSinfo() const override { return hsInfo_; }
  int Get_ActiveDay() const override { return activeDay_; }
  int NextNegativeInfo() override { return --negativeInfo_; }
  void Touch(int k, int info, bool deleted, const TQuadWindow& reach) override {
    touched_.at(k) = 1;
    if (OnRowChanged)
      OnRowChanged(k, info, deleted, reach);
    else
      KindChanged(k);
  }
  void RaiseSessionMaxDx(int k, int dx) override;
  int Get_MaxDx(int k) override;

  // Set: the next commit writes its history row and keeps the dead rows, as a layer opened with
  // history recording does for every commit.
  std::int32_t KeepHistory = 0;
  TMap* Map = nullptr;
  // (layer id, kind code 1, old Info, new Infos, their count) when a chain is split.
  std::function<void(int, int, int, const int*, int)> OnSplitPrimitive;
  // (table kind) after rows of that table changed: edited, posted, deleted, undone, rolled back or
  // committed. The map that holds the layer empties its view caches of the kind on it.
  std::function<void(int)> OnKindChanged;
  // (table kind, Info, deleted, the quad of its versions before and after) after one row of that
  // table was written or deleted; the map forgets that row in its view caches alone.
  std::function<void(int, int, bool, const TQuadWindow&)> OnRowChanged;

private:
  // Whether a row of the layer holds a number of the counter (0..7 the object kinds 1..8, 8 the
  // history) after `after` up to `upTo`: an object's own, or a history record's and the births and
  // deaths it marks.
  bool HoldsNumbers(int counter, int after, int upTo);
  // The largest number a row of the layer holds of a counter of Layer.bin (0..7 the object kinds,
  // 8 the history), 0 when none.
  std::int32_t LargestNumber(int counter);
  void KindChanged(int k) const {
    if (OnKindChanged) OnKindChanged(k);
  }
  void WriteExtent();
  // Stores the width of kind k in Layer.bin (it only grows there) and drops the read kept of it.
  void StoreMaxDx(int k, int dx);
  void RefilterKinds();
  void EndSession();
  void Table_Commit(int k, std::vector<THistoryObjectRecord>& born,
                    std::vector<THistoryObjectRecord>& dead);
  void Table_Rollback(int k);
  // Takes back, in one transaction, the rows of a session that stopped before its commit.
  void RollBackDeadSession(int session);
  void UndoGroup(int* kind);
  void UndoDownTo(std::size_t floor, bool toMark, int* kind);
  void ClearUndo();
  void UndoRecord(db::Table& table, const TUndoRecord& record);
  static std::size_t ClassEntry(int type, int userIndex);
  std::intptr_t SendPulse(TPulseInfo* info, int state);

  std::int32_t history_ = 0;
  std::shared_ptr<db::Database> database_;
  std::unique_ptr<db::Table> record_;
  std::unique_ptr<TLayerInfoFile> infoFile_;
  std::string path_;
  TGUID guid_{};
  TUWindow window_{};
  int scale_ = 0;
  tagPOINT dpi_{};
  double pixelX_ = 0, pixelY_ = 0;
  int colorBits_ = 24;
  std::vector<tagRGBQUAD> palette_;
  double distanceEps_ = 0, colinearEps_ = 0;
  std::vector<std::int32_t> viewIndex_;  // kTypes x kUserIndexes
  std::vector<std::int32_t> defClass_;

  bool inRedaction_ = false;
  int session_ = 0;
  TQuadWindow quad_{};
  std::string abstract_;
  int hsInfo_ = 0;
  int negativeInfo_ = 0;
  std::array<int, 9> touched_{};       // by table kind
  std::array<int, 9> sessionMaxDx_{};  // by table kind, -1 = none
  // Of Layer.bin by table kind as read in transaction storedMaxDxIn_ (-1 = not read), see
  // Get_MaxDx.
  std::array<int, 9> storedMaxDx_{};
  std::uint64_t storedMaxDxIn_ = 0;
  int activeDay_ = 0;

  bool inUpdate_ = false;
  std::vector<TUndoRecord> undo_;
  std::unique_ptr<TUndoGroupIndex> undoGroup_;  // in step with undo_

  TPulseReceiver* pulse_ = nullptr;
  double pulseTotal_ = 1;
  int pulseStartX_ = 0, pulseStartY_ = 0, pulseYSpan_ = 1;

  std::int32_t active_ = 0;
  std::array<TPrimitive*, 9> kinds_{};  // by table kind 1 to 8
  TUserObjects* userObjects_ = nullptr;
  std::shared_ptr<TKeptClasses> keptClasses_;               // while the run cache is on
  std::array<std::unique_ptr<TRunExtents>, 9> runExtents_;  // by table kind, while it is on
};
