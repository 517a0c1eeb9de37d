// Labels: texts that belong to an owner (chain, node, polygon, symbol, geodetic point) and show its
// data. The owner's class says which labels it has, the map's label-text handler says what they
// read, and the owner keeps the Infos of its labels in its eight Labels words. This family creates,
// refreshes and deletes labels and keeps those lists right.
#pragma once

#include <cstdint>

#include "utils/local_array.h"
#include "utils/transform_helpers.h"

class TLayer;
class TPrimitive;
class TPrimitiveTX;

// The label type of a free label, one that no generator refreshes.
inline constexpr int kFreeLabelType = 255;
// An owner lists at most this many labels.
inline constexpr int kLabelWords = 8;

// The user index of the class of label `number` (1 to 8) of an owner of primitive type `kind`.
int LB_InternalInd(int kind, int number);
// Inserts and posts one label row in the text table (label mode); *newInfo gets its Info. No group
// of its own; a failure cancels the insertion and passes on.
void LB_Generate(TPrimitiveTX* tx, int* newInfo, int labelClass, const TUPoint* position,
                 double rotation, std::uint8_t alignment, const char* text, std::uint8_t ownerKind,
                 int ownerInfo, std::uint8_t labelType, int style, std::uint8_t decoration,
                 int ownerUserIndex);
// LB_Generate at the place of position code `code` around the anchor, with that place's
// alignment (the alignment argument is not used).
void LB_Generate2(TPrimitiveTX* tx, int* newInfo, int labelClass, const TUPoint* anchor,
                  const char* text, std::uint8_t ownerKind, int ownerInfo, std::uint8_t labelType,
                  int style, std::uint8_t code, std::uint8_t alignment, double rotation,
                  std::uint8_t decoration, int ownerUserIndex);

// Deletes the positioned owner's labels and makes them anew from its class: 0, or
// engine_error::kFailed when the class asks for labels and none got a text. Raises
// engine_error::kMissingRecord for a missing class and every failure (the group it opened is
// cancelled first).
int GenerateLBs(TPrimitive* owner);
// GenerateLBs for every owner inside the window; 0, or engine_error::kFailed when the sweep itself
// failed.
int QuadGenLBs(TLayer* layer, const TUWindow* window, int pulseMode);
// Asks the handler again for the texts of the owner's generated labels and stores those that
// changed: 0, 1 when the owner (0: the current row) is missing. Raises on failure.
int UpdateLBs(TPrimitive* owner, int ownerInfo);
int QuadUpdateLBs(TLayer* layer, const TUWindow* window, int pulseMode);
// The owner's eight words (zeros included): 0; 1 with an empty list when the owner is missing.
int GetLBs(TPrimitive* owner, int ownerInfo, TLocalArray<unsigned int, 0>* list);
// Writes the list into the owner's words, the rest 0: 0; 1 when the owner is missing;
// engine_error::kFailed for a list of more than eight entries (nothing written).
int SetLBs(TPrimitive* owner, int ownerInfo, const TLocalArray<unsigned int, 0>* list);
// Makes the positioned owner's free label with the text, replacing the one it had; the other
// labels stay listed. 0 or the code of the failure; engine_error::kFailed when all eight words hold
// other labels.
int GenFreeLB(TPrimitive* owner, const char* text, int labelClass, int* newInfo);

// --- for the generators and delete operations of the other kinds --------------------------------

// Whether the positioned owner lists any label in its words.
bool HasLabels(TPrimitive& owner);
// Deletes every label row that the positioned owner lists; with clear, also empties its words.
void DeleteLBs(TPrimitive& owner, bool clear);
// Takes the first entry equal to labelInfo out of the owner's list (0: the current row).
void RemoveLB(TPrimitive& owner, int ownerInfo, int labelInfo);
// Deletes the positioned label row and takes it out of its owner's list.
void DeleteLB(TPrimitiveTX& label);
// The labels mask of the owner's class (kind of the owner, userIndex); 0 when there is none.
int GetLBsMask(TPrimitive& owner, int userIndex);
// Makes the labels that the mask asks for around the anchor and lists them in the owner's words
// (the owner may still be in insert state): 0, or engine_error::kFailed when none got a text.
int GenerateMaskLBs(TPrimitive& owner, const TUPoint& anchor, int ownerInfo, int mask);
// The point that an owner's labels are placed around: a chain's first segment middle, else the
// owner's position.
TUPoint LabelAnchor(TPrimitive& owner);
