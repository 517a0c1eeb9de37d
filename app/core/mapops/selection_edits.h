// Edits of the application map view over its selection and its current layer's redaction: the
// move of the selection by a vector the user places, and the refresh and regeneration of the
// labels inside the redaction window.
#pragma once

#include <functional>
#include <optional>

#include "utils/coordinates.h"

class CDocManager;
class CSelectedPrims;
class TProgressMngrBase;
class UserPrompts;

// Where the user places a window of the given one's size, starting at its lower-left corner: the
// new lower-left corner, none when the user gave up.
using TPlaceWindow = std::function<std::optional<TUPoint>(const char* prompt, const TUWindow& window)>;

// The union of the windows of the current layer's selected primitives, as the move places it:
// the first window as it is, each further one widening it to edges truncated towards zero.
std::optional<TUWindow> SelectionWindow(CDocManager& manager, const CSelectedPrims& selection);

// Moves the current layer's selected primitives by the vector from the union's lower-left corner
// to the placed one, in the engine's own redaction. Without a placement, a zero vector or nothing
// selected nothing changes; otherwise the selection is emptied whatever the outcome, and a
// failure is shown.
void MoveSelected(CDocManager& manager, UserPrompts& prompts, CSelectedPrims& selection, const TPlaceWindow& place,
                  TProgressMngrBase* progress);

// The label texts of every primitive inside the current layer's redaction window renewed, and
// the labels generated anew, each written directly; a failure is shown. True when the map changed:
// each label row written or deleted told the map its place, and the views draw those places again.
bool GenLabels(CDocManager& manager, UserPrompts& prompts);
bool QuadGenLabels(CDocManager& manager, UserPrompts& prompts);
