// The selection of a map view: the primitives selected or highlighted in it, each with the colour
// it is drawn in, and the one primitive marked to show where it is. The view owns it and is told to
// repaint and to show the new count; the drawing, the export of selected objects and the group
// edits read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "shapecore/prim_info.h"

class TMap;
class TPrimitive;

// Colours callers select in (window-system values, red in the lowest byte).
namespace selection_color {
inline constexpr std::int32_t kHighlight = 0xFFFF;  // yellow
inline constexpr std::int32_t kCurrentFound =
    0xFF64FF;  // the current object of a filtered selection
}  // namespace selection_color

// One primitive of a selection; the colour takes no part in equality.
struct THilightPrimInfo {
  THilightPrimInfo() = default;
  THilightPrimInfo(std::int32_t layerId, std::int32_t kind, std::int32_t info,
                   std::int32_t color = selection_color::kHighlight)
      : LayerId(layerId), Kind(kind), Info(info), IsSet(1), Color(color) {}

  // The key (layer, kind, Info); raises "Primtive's data not set!" for a record never filled.
  TPrimInfo GetInfo() const;

  std::int32_t LayerId = 0;
  std::int32_t Kind = 0;
  std::int32_t Info = 0;
  std::uint8_t IsSet = 0;
  std::int32_t Color = 0;
};

// Both set and the same primitive.
bool operator==(const THilightPrimInfo& a, const THilightPrimInfo& b);
// (layer << 25) + (kind << 28) + Info, wrapping in 32 bits.
std::uint32_t PrimHash(const THilightPrimInfo& record);

// The layer database's cursor of the record's kind in its layer, on the record's primitive; raises
// "Primtive's data not set!", "Invalid layer ID" or "Invalid primtive info".
TPrimitive* FindPrimitiveByInfo(const THilightPrimInfo& record, TMap& map);

// What a selection asks of the view that holds it.
class ISelectionOwner {
public:
  // Paints the view's canvas from scratch.
  virtual void Redraw() = 0;
  // Shows the number of selected primitives in the main window.
  virtual void ShowSelectedCount(int count) = 0;

protected:
  ~ISelectionOwner() = default;
};

class CSelectedPrims {
  struct Hash {
    std::size_t operator()(const THilightPrimInfo& r) const { return PrimHash(r); }
  };
  using Set = std::unordered_set<THilightPrimInfo, Hash>;

public:
  static constexpr std::size_t kInitialEntries = 100;

  explicit CSelectedPrims(ISelectionOwner* owner);

  // Adds the primitive in the colour (keep false: in place of everything selected). Selected
  // already in that colour, it changes nothing and tells nobody.
  void Add(const THilightPrimInfo& record, std::int32_t color, bool keep);
  void Remove(const THilightPrimInfo& record);
  // Empties the selection and drops the mark; the view is repainted whatever bAutoRedraw says.
  void Clear();
  // Shows where a primitive is, in place of the one marked before: it is drawn in the colour as if
  // selected, yet no part of the selection (not counted, not iterated, not acted on).
  void Mark(const THilightPrimInfo& record, std::int32_t color);
  const std::optional<THilightPrimInfo>& Marked() const { return mark_; }
  // The entry the primitive is drawn with: selected, else marked; null when neither.
  const THilightPrimInfo* Drawn(const THilightPrimInfo& record) const;
  bool NothingDrawn() const { return set_.empty() && !mark_; }
  bool IsSelected(const THilightPrimInfo& record) const;
  void Redraw();

  int Count() const { return static_cast<int>(set_.size()); }
  bool Empty() const { return set_.empty(); }
  // Iteration in no particular order.
  Set::const_iterator begin() const { return set_.begin(); }
  Set::const_iterator end() const { return set_.end(); }
  // The entry of the primitive with its colour, or null.
  const THilightPrimInfo* Find(const THilightPrimInfo& record) const;

  // Repaint after each addition or removal; callers that add many at once turn it off meanwhile.
  bool bAutoRedraw = true;

private:
  void Changed();

  ISelectionOwner* owner_;
  Set set_;
  std::optional<THilightPrimInfo> mark_;
};
