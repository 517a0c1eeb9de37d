// What the restriction and easement sheets make of their fields, apart from the widgets: the rules of the restrictions'
// group edit and group creation, the subordinate property's number from its four edits, and the decimal numbers the
// sheets take. The sheets fill these from their controls and write what comes out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/gui/semantic/cadastre/doc_sheet_fields.h"

namespace encumbrance {

// Zero date of the pickers: in the group modes it means "not set".
inline constexpr double kZeroDate = 0;
// A state combo box with no item chosen.
inline constexpr int kNoStatus = -1;

// The values of a group run, read from the sheet once before anything is written.
struct OgrGroupValues {
  int status = kNoStatus;
  std::int32_t ogrtype = 0;  // 0: none chosen
  double regdate = kZeroDate;
  // The documents as their controls give them, with the fields the user set for a group edit.
  TSDDocData reg{};
  std::vector<DocField> regSet{};
  bool withEnd = false;  // "Документ за регистрация на отмяна" switched on
  TSDDocData end{};
  std::vector<DocField> endSet{};
  double enddate = kZeroDate;
};

// Group edit of a stored restriction: the state, type and registration date that were set. Its
// end date follows `withEnd` (`hadEndDoc`: the restriction had a cancellation document): an
// existing one changes only when a date was set, a new one takes the date as it stands.
void ApplyGroupOgr(const OgrGroupValues& values, bool hadEndDoc, TSDOgrData& ogr);
// A restriction made by group creation for the property (documents still to be set); no state
// is written when none was chosen.
TSDOgrData NewGroupOgr(const OgrGroupValues& values, std::int32_t imotId);

// The state of a restriction as the combo box gives it: no item is no state.
inline OptionalInt StatusOf(int index) { return index < 0 ? OptionalInt{} : OptionalInt{index}; }

// The subordinate property's number: the map's EKATTE and the four parts typed (an empty or
// non-numeric part counts 0). Empty when the parts do not name a property, a building or a
// self-contained object (a district alone names none).
std::optional<TSDImotBaseData> SubordinateNumber(std::int32_t ekatte, const std::string& district,
                                                 const std::string& property, const std::string& building,
                                                 const std::string& object);

// A decimal number with "." as the separator; empty text is no value. False for anything else.
bool ParseDecimal(const std::string& text, OptionalDouble& value);
// A value as the sheets show it: up to 15 significant digits, empty for no value.
std::string DecimalText(const OptionalDouble& value);

}  // namespace encumbrance
