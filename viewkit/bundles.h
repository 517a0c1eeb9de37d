// TBundles: the six numbered lists of bundles of a map (lines, texts, symbols, markers, geodetic
// points, fills), loaded from and saved to a bundle INI file ("DisplayBundles.ini",
// "PrintBundles.ini"), and the line shapes those bundles name. A slot may be empty after a delete.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewkit/bundle_records.h"
#include "viewkit/shape_buffer.h"

class TPrimitives;
class UserPrompts;

template <class Record>
struct TBundleItem {
  Record Bundle;
};
using TLineBundleItem = TBundleItem<TLineBundle>;
using TTextBundleItem = TBundleItem<TTextBundle>;
using TSymbolBundleItem = TBundleItem<TSymbolBundle>;
using TPolygonBundleItem = TBundleItem<TPolygonBundle>;

class TBundles {
public:
  using TNotifyEvent = std::function<void(TBundles& sender)>;
  // A list of one record type; null marks an empty slot.
  template <class Record>
  using List = std::vector<std::unique_ptr<TBundleItem<Record>>>;

  static constexpr const char* kDefaultSymbolFont = "NXSYMB";

  TBundles();
  ~TBundles();
  TBundles(const TBundles&) = delete;
  TBundles& operator=(const TBundles&) = delete;

  std::string ID;  // free for the owner
  TNotifyEvent OnLoaded;
  TNotifyEvent OnSave;
  TShapeBuffer ShapeBuffer;
  std::string SymbolFont = kDefaultSymbolFont;  // the face name prefix of the symbol fonts

  // Every operation raises error 8193 for a kind outside 1 to 6, or one whose records are not of
  // the type given: lines 1, texts 2, symbols 3, markers 4 and geodetic points 6, fills 5.
  void List_Flush(int kind);
  // A missing file reads as empty sections. A line-shape file that is missing or no shape file
  // leaves the shapes as they were, and the user gets one warning naming it per run; OnLoaded
  // follows all the same.
  int LoadBundlesRepr(const std::filesystem::path& fileName, UserPrompts& prompts);
  int SaveBundlesRepr(const std::filesystem::path& fileName);

  // The default bundle when the list or the slot is empty, bundle 0 for an index at or past the
  // end; a negative index raises Exception.
  template <class Record>
  int GetBundleRepr(int kind, int index, Record& out) const;
  // The index must lie in 0 to the count - 1 and be at most 255 (assertions).
  template <class Record>
  int SetBundleRepr(int kind, int index, const Record& bundle);
  template <class Record>
  int AddBundleRepr(int kind, const Record& bundle, int& index);
  // Empties the slot; the count does not change.
  int DeleteBundleRepr(int kind, int index);
  int BundleCount(int kind, int& count) const;

  // What the owners do on OnLoaded: the drawer's pen borrows the line shapes and its symbol tool
  // takes the symbol font (the tool's default face for an empty name).
  void LendToDrawer(TPrimitives& drawer) const;

private:
  void LoadShapesOrSolidLines(const std::filesystem::path& path, UserPrompts& prompts);

  struct Lists {
    List<TLineBundle> lines;
    List<TTextBundle> texts;
    List<TSymbolBundle> symbols;
    List<TSymbolBundle> markers;
    List<TSymbolBundle> geosets;
    List<TPolygonBundle> fills;
  };

  template <class Record>
  List<Record>& ListOf(int kind);
  template <class Record>
  const List<Record>& ListOf(int kind) const;
  template <class Action>
  void WithList(int kind, Action action);

  Lists lists_;
};
