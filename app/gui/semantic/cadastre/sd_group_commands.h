// The register-wide commands of the semantic-data window that need no sheet: merging duplicate
// streets, copying the ownership kind from the rights into the properties, giving owners streets
// of their own settlement and the two removals. Each run is one transaction of the cadastre
// database: all of it or nothing; a stop asked for through the progress rolls it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "utils/pulse.h"

class CSDCadaster;
class TProgressMngrBase;

namespace sdcmd {

// A run stopped by the user; nothing was written.
class Stopped : public EUserBreak {
public:
  Stopped() { SetMessage("Операцията е прекъсната. Няма записани промени."); }
};

// Two streets are one when their prefix, name, settlement and register code all agree; the four
// are compared one by one, so "ab"+"c" and "a"+"bc" stay two streets.
using StreetKey = std::tuple<std::string, std::string, std::int64_t, std::string>;

// The number of streets removed.
int MergeDuplicateStreets(CSDCadaster& cadaster);

// The kind a property takes from its rights (in the rights' order): the first right's kind, or 11
// when owners of subject kind 1 and of another kind hold rights together; none without rights.
struct RightKind {
  std::int32_t vids = 0;
  std::int32_t subtype = 0;
};
std::optional<std::int32_t> OwnershipKindOf(const std::vector<RightKind>& rights);
inline constexpr std::int32_t kMixedOwnership = 11;

// The number of properties whose kind was written. `progress` may be null.
int CopyVidsToImoti(CSDCadaster& cadaster, TProgressMngrBase* progress);

// An owner whose street lies in another settlement gets the equal street of its own settlement,
// made when there is none. Gives the number of owners moved and, in `made`, the streets made.
int GenerateOwnerStreets(CSDCadaster& cadaster, TProgressMngrBase* progress, int* made = nullptr);

// "Изтрити %d записа", "Изтрит 1 запис", "Не са изтрити записи".
std::string DeletedText(int count);

}  // namespace sdcmd
