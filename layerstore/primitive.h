// TPrimitive: the base of the eight kind classes, an open cursor over one kind table of a layer. It
// gives every kind table the twelve leading fields and the two indexes, keeps the rows of
// concurrent editing sessions apart through a row filter, turns inserts, changes and deletions into
// versioned rows (working copies, dead rows, undo images) and runs the spatial window search.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "layerstore/day_number.h"
#include "layerstore/prim_kind.h"
#include "layerstore/undo_record.h"
#include "platform/db/data_set.h"
#include "platform/db/field_def.h"
#include "platform/db/kept_row.h"
#include "utils/transform_helpers.h"

namespace db {
class Table;
struct Box;
}  // namespace db

class TLayer;
class TTableOwner;

// The mask of hidden classes of a search, indexed by user index; a missing bit is clear.
using TBits = std::vector<bool>;

// A full key of the spatial index.
struct TPrimaryKey {
  std::int32_t XMin, YMin, XMax, YMax, Info, RID;
  friend bool operator==(const TPrimaryKey&, const TPrimaryKey&) = default;
};

// The saved state of a window search, copied out and in whole so that searches share one cursor.
struct TSearchPrms {
  TPrimaryKey Last{};
  const TBits* Hidden = nullptr;
  TQuadWindow Quad{};
  std::int32_t Lower = 0;
  std::int32_t Upper = 0;
  std::int32_t Flags = 0;
  friend bool operator==(const TSearchPrms& a, const TSearchPrms& b) {
    return a.Last == b.Last && a.Hidden == b.Hidden && a.Quad.XMin == b.Quad.XMin &&
           a.Quad.YMin == b.Quad.YMin && a.Quad.XMax == b.Quad.XMax && a.Quad.YMax == b.Quad.YMax &&
           a.Lower == b.Lower && a.Upper == b.Upper && a.Flags == b.Flags;
  }
};

// Search flag: bit 0 keeps objects inside the window only (otherwise those that meet it).
inline constexpr int kSearchInside = 1;

// Positions of the common fields.
namespace common_field {
inline constexpr int XMin = 0, YMin = 1, XMax = 2, YMax = 3, Info = 4, RID = 5, BirthDate = 6,
                     BirthHSinfo = 7, DeathDate = 8, DeathHSinfo = 9, UserIndex = 10, Labels = 11;
inline constexpr int kCount = 12;
}  // namespace common_field

class TPrimitive {
public:
  // Where Get_QuadWindow takes the quad from: fields 0 to 3, or the kind's computation. Window
  // searches read the rows near the window through the table's box index over fields 0 to 3.
  enum class QuadSource { Stored, Computed };
  TPrimitive(TTableOwner* layer, bool spatial, const char* tableName,
             QuadSource quads = QuadSource::Stored);
  virtual ~TPrimitive();
  TPrimitive(const TPrimitive&) = delete;
  TPrimitive& operator=(const TPrimitive&) = delete;

  // --- virtual operations, in slot order ------------------------------------------------------
  virtual int Get_PrimitiveType() const = 0;
  virtual int Get_PrimitiveTable() const { return Get_PrimitiveType(); }
  virtual bool FindFirst(const TUWindow& window, int flags, const TBits* hidden);
  virtual void InsertRecord();
  virtual void PostRecord(bool post, bool popUndo);
  virtual TQuadWindow Get_QuadWindow();
  virtual void SetFilter();
  virtual void DoBeforeScroll();
  virtual bool IsAllowed(unsigned userIndex) const;
  virtual int GetMaxDx();

  // --- versioned editing ----------------------------------------------------------------------
  void ModifyRecord();
  // ModifyRecord of a row kept by Keep, without reading it again: a committed row still as kept
  // is taken by its mark at once and becomes current. False, with nothing changed, where the row
  // must be read first (changed or gone since, a working row, direct writing).
  bool ModifyKept(const db::KeptRow& row);
  db::KeptRow Keep();
  void DeleteRecord();
  bool Get_Editing() const { return editing_; }

  // --- positions ------------------------------------------------------------------------------
  db::Bookmark GetBookmark() const;
  bool GotoBookmark(db::Bookmark& bookmark, bool free);
  void FreeBookmark(db::Bookmark& bookmark) { bookmark = db::Bookmark{}; }
  bool FindRecord(int info);
  bool FindRecord(const TPrimaryKey& key);
  bool FindNearestRecord(const TPrimaryKey& key);

  // --- window search --------------------------------------------------------------------------
  bool FindNext();
  bool FindFirstValid();
  // Whether the current row passes the hidden classes as a window search's row does.
  bool Admits(const TBits* hidden);
  void FindClose();
  void GetSearchPrms(TSearchPrms& prms) const { prms = search_; }
  void SetSearchPrms(const TSearchPrms& prms);

  // --- fields of the current row --------------------------------------------------------------
  bool Get_PrimaryKey() const { return spatial_; }
  void Set_PrimaryKey(bool spatial);
  // The stored quad (fields 0 to 3); Get_QuadWindow is the form a kind may compute.
  TQuadWindow Get_PrimKey();
  TUWindow Get_Window() { return QuadToWindow(Get_QuadWindow()); }
  // The error that ModifyRecord would raise for a row in this state, and that Set_Window would
  // raise for the window (0: none), so that a caller changing many rows can refuse one before it
  // writes any.
  static int ModifyRefusal(const TTableOwner& layer, int rid, int deathHS, const TQuadWindow& quad);
  static int WindowRefusal(const TTableOwner& layer, const TUWindow& window);
  void Set_Window(const TUWindow& window);
  int Get_Info();
  int Get_RID();
  int Get_UserIndex();
  void Set_UserIndex(int userIndex);
  int Get_Labels(int i);
  void Set_Labels(int i, int value);
  TDateTime Get_BirthDate();
  TDateTime Get_DeathDate();
  void Set_BirthDate(TDateTime date);
  void Set_DeathDate(TDateTime date);
  int Get_BirthHSinfo();
  int Get_DeathHSinfo();
  // The days (day numbers) of the rows this object inserts from now on, instead of the active day
  // and alive; for a caller that knows them before the row is made, so that the row is written
  // once. Nothing: the defaults.
  struct TNewRowDays {
    std::optional<int> Birth;
    std::optional<int> Death;
  };
  const TNewRowDays& Get_NewRowDays() const { return newRowDays_; }
  void Set_NewRowDays(const TNewRowDays& days) { newRowDays_ = days; }

  // --- tests against the session and the table ------------------------------------------------
  bool InRedactionQuad(const TUPoint* points, unsigned count) const;
  bool InRedactionQuad(const TUWindow& window) const;
  bool Get_HasPrimitives();
  int GetPrimitivesCount();
  bool GetExtent(TUWindow& extent);

  // The twelve common fields and the two indexes, to which a kind appends its own fields.
  static std::vector<db::FieldDef> CommonFields();
  static std::vector<db::IndexDef> CommonIndexes();
  // Creates a kind table of these fields (the common ones first) with the common indexes and the
  // box index.
  static void CreateKindTable(const char* folder, const char* table,
                              const std::vector<db::FieldDef>& fields);

  db::Table& Table() { return *table_; }
  TLayer* const Layer;  // the layer that owns the table

  // Throws the count error when n does not fit a 16-bit count field.
  static void CheckCount(int n);

protected:
  // What the table needs of its layer.
  TTableOwner& Owner() const { return owner_; }
  // Reads an integer field of the current row; a null field reads 0.
  int IntField(int position);
  void SetIntField(int position, int value);
  double FloatField(int position);
  void SetFloatField(int position, double value);

private:
  static TUWindow QuadToWindow(const TQuadWindow& q);
  static TQuadWindow Joined(const TQuadWindow& a, const TQuadWindow& b);
  TPrimaryKey CurrentKey();
  void RequireSession() const;
  void TakeForChange(int rid);
  void Taken(int info, int mark);
  void CancelPending();
  void EndFailedEdit();
  void LoadLabels();
  void SetIndex(bool spatial);
  void SetKeyRange();
  void EnsureBoxIndex();
  double SearchSlack();
  db::Box SearchBox() const;
  void DropRange();
  bool Passes(const TQuadWindow& r) const;

  TTableOwner& owner_;
  bool spatial_ = true;
  QuadSource quads_;
  bool boxSearch_ = false;  // the table has a box index over the stored quads
  bool editing_ = false;
  bool inserting_ = false;    // the current edit is a new row
  TQuadWindow editedFrom_{};  // the quad of the row's version before the current edit
  bool pushedUndo_ = false;   // the current edit pushed one undo record, pushed_
  TUndoRecord pushed_{};
  bool labelsChanged_ = false;
  bool labelsLoaded_ = false;
  std::array<std::int32_t, 8> labels_{};
  TSearchPrms search_;
  bool reposition_ = false;
  bool rangeSet_ = false;  // the table's range is the one of search_
  TNewRowDays newRowDays_;
  std::unique_ptr<db::Table> table_;
};

// The new-row days of a kind object for a scope, the ones before restored at its end.
class TNewRowDaysScope {
public:
  TNewRowDaysScope(TPrimitive& prim, const TPrimitive::TNewRowDays& days)
      : prim_(prim), before_(prim.Get_NewRowDays()) {
    prim_.Set_NewRowDays(days);
  }
  ~TNewRowDaysScope() { prim_.Set_NewRowDays(before_); }
  TNewRowDaysScope(const TNewRowDaysScope&) = delete;
  TNewRowDaysScope& operator=(const TNewRowDaysScope&) = delete;

private:
  TPrimitive& prim_;
  const TPrimitive::TNewRowDays before_;
};
