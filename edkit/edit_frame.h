// What every edit command shares: the pick tolerance in device pixels, the visibility check of a
// layer and a kind, the window clipped to the redaction window, the numbered messages and the
// exception box, the drawer held on the canvas's picture, and the loop that asks for one point
// after the other.
#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "layerstore/primitive.h"
#include "shapecore/picking.h"
#include "utils/coordinates.h"
#include "utils/message_box.h"

class QMenu;

class TBundles;
class TLayer;
class TPanelWst;
class TPrimitive;

namespace edit_frame {

inline constexpr int kPickPixels = 4;
// The window-system's hand icon is its error icon.
inline constexpr int kIconHand = MessageBoxes::MB_ICONERROR;
// What the commands with a result return after an exception or a refused visibility check, and
// what the detail commands return after a cancel or a user break.
inline constexpr int kFailedResult = 1;
inline constexpr int kBreakResult = 3;

// World units of `pixels` device pixels of the canvas.
double PickTolerance(TPanelWst& panel, int pixels = kPickPixels);
// The colour of the canvas's background as drawing colours are given (0x00BBGGRR).
std::int32_t BackgroundColor(TPanelWst& panel);

// True when the layer and the kind are shown and selectable, with the kind's hidden classes in
// *hidden; otherwise the user was told which of the two is not.
bool KindSelectable(TLayer& layer, int kind, TBits** hidden = nullptr);
// LR_FindBackward and LR_FindForward at a point the user gave: a layer of the map that is not shown
// and selectable is refused as 1 (nothing found), and the user is told to make it so.
int PickBackward(TLayer* layer, const TUPoint* point, double tolerance, TPrimitive** prim, TPrimInfoArr* hits);
int PickForward(TLayer* layer, const TUPoint* point, double tolerance, TPrimitive** prim, TPrimInfoArr* hits);

// The window normalised and clipped to the layer's redaction window; false after message 24686
// when they do not meet.
bool ClipToRedaction(TLayer& layer, TUWindow& window);
// One point asked with the prompt; false when the user ended or cancelled the input.
bool AskPoint(TPanelWst& panel, QMenu* menu, const QString& prompt, TUPoint& point);
// A window asked and clipped; false when the input was not completed or the window lies wholly
// outside the redaction window (message 24686).
bool AskWindow(TPanelWst& panel, QMenu* menu, const QString& prompt, TLayer& layer, TUWindow& window);

// A stop asked for by the user, whether raised or returned as the engine's code.
bool IsUserBreak(int code);
bool IsUserBreak(const std::exception& e);
// The numbered message of an engine or layer code; nothing for 0 and for a user break.
void ShowCode(int code);
// A refusal the command words itself, shown as a code's message is.
void ShowRefusal(const std::string& text);
// The exception's message in a box "Внимание"; nothing for a user break.
void ShowException(const std::exception& e);

// Asks for points with the prompt until the user ends or cancels, handing each one to `pick`,
// which returns the code of its engine call (or keeps the last one by returning `noCall`). The
// result is the last engine code, or kFailedResult after an exception, which is shown.
inline constexpr int kNoCall = -1;
int PickLoop(TPanelWst& panel, QMenu* menu, const QString& prompt, const std::function<int(const TUPoint&)>& pick);

// Runs body, showing an exception and answering `failed` instead of letting it pass.
int Guarded(const std::function<int()>& body, int failed);
// Loads a tool window's bundle file; a failure, and a line-shape file that could not be loaded,
// are shown in the program's boxes.
void LoadBundlesShown(TBundles& bundles, const std::filesystem::path& file);

// The drawer bound to the canvas's picture for a scope: it is given back, and the picture's
// painter released, on every way out.
class TDrawerScope {
public:
  explicit TDrawerScope(TPanelWst& panel);
  ~TDrawerScope();
  TDrawerScope(const TDrawerScope&) = delete;
  TDrawerScope& operator=(const TDrawerScope&) = delete;

private:
  TPanelWst& panel_;
  bool activated_ = false;
};

// Empties the view caches of the layer's map: one kind, or every kind. A layer outside a map has
// none.
void ClearCache(TLayer& layer, int kind);
void ClearCache(TLayer& layer);
// The count of changes of the rows of the layer's map (TMap::Changes); outside a map, a new value
// at every call.
std::uint64_t Changes(const TLayer& layer);
// The whole canvas drawn anew from the emptied caches of the layer.
void ClearAndRedraw(TPanelWst& panel, TLayer& layer, std::initializer_list<int> kinds);
void ClearAndRedraw(TPanelWst& panel, TLayer& layer);

// The windows a change touched, drawn anew from the emptied caches of the touched kinds, so that
// the canvas shows the layer as it is now, also where other primitives cross the changed ones.
class TChangedArea {
public:
  void Add(const TUWindow& window);
  // The windows of the rows of the table with these Infos (rows that are gone add nothing).
  void AddRows(TPrimitive& table, const unsigned* infos, int count);
  void AddRow(TPrimitive& table, int info) {
    const unsigned one = static_cast<unsigned>(info);
    AddRows(table, &one, 1);
  }
  void Refresh(TPanelWst& panel, TLayer& layer, std::initializer_list<int> kinds) const;

private:
  std::vector<TUWindow> windows_;
};

// Runs body so that everything it changed in the layer is one undo step, however many groups the
// engine calls inside it open.
int OneUndoStep(TLayer& layer, const std::function<int()>& body);

// The shape of a window command: the window asked and clipped, the operation run once and its
// code shown, then the canvas drawn anew if it changed any row, whatever the code (a window
// operation may have changed part of the window before it failed). Every row the operation wrote
// or deleted was forgotten in the view caches as it was written, so the drawing reads those rows
// alone from the tables.
void WindowCommand(TPanelWst& panel, TLayer& layer, QMenu* menu, int prompt, const std::function<int(TUWindow&)>& run);

// The hidden classes of a kind in the map's view filter; none outside a map.
TBits* KindFilter(TLayer& layer, TPrimitive& table);
// The classes the polygon finds may take: those the view filter does not hide.
TBits PolygonFilter(TLayer& layer, TPrimitive& polygons);

}  // namespace edit_frame
