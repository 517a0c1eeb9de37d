// The rules of the display-filter dialogs that need no window: the hit zones of the owner-drawn
// rows, the states of the point-label buttons, the enabling of the filter list, the masks of
// hidden classes and the check of a filter file before it is stored.
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layerstore/primitive.h"

namespace filter_rules {

// A row of the layer or kind list: its first icon toggles whether the item is drawn, the second
// whether it can be picked; each icon is this wide.
inline constexpr int kIconWidth = 14;
inline constexpr int kRowHeight = 16;
// The text stands this far after the icons.
inline constexpr int kTextGap = 5;

enum class THit { kNone, kVisible, kSelectable };
// What a click at this offset from a layer or kind row's top left corner toggles.
THit RowHit(QPoint offset);
// Whether a click at this offset from a user-object row's corner toggles the class.
bool UserObjectHit(QPoint offset);

// A point-label button's state 0 to 3 and the (number shown, height shown) pair it stands for.
inline constexpr int kLabelStates = 4;
int LabelState(std::uint8_t number, std::uint8_t height);
std::pair<std::uint8_t, std::uint8_t> LabelPair(int state);
int NextLabelState(int state);
QString LabelCaption(int state);

// The filter list's buttons for a list of `count` rows with `row` selected (-1 none); row 0 is
// the current, unnamed arrangement.
struct TListButtons {
  bool edit, renameDelete;
  bool operator==(const TListButtons&) const = default;
};
TListButtons ListButtons(int count, int row);
// The row selected after `removed` was taken from the list, which now holds `count` rows.
int RowAfterRemove(int removed, int count);

// Whether the class of this user index is hidden by the mask (none, or a bit beyond it: shown).
bool IsHidden(const TBits* mask, int userIndex);
// Inverts the class's bit, making the mask or growing it to hold the index first.
void ToggleHidden(std::unique_ptr<TBits>& mask, int userIndex);
// Hides or shows every class the mask holds now (a missing mask is made empty).
void SetAllHidden(std::unique_ptr<TBits>& mask, bool hidden);

// The message of a filter file that is refused.
inline constexpr const char* kLoadError = "Грешка при зареждане на филтъра";
// The name a filter file carries, once its data read as a filter and the name is neither empty
// nor one of `taken`; otherwise the file is refused with kLoadError.
std::string CheckedFilterFile(const std::string& bytes, const std::vector<std::string>& taken);

}  // namespace filter_rules
