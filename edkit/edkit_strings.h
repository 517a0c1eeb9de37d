// Edkit's numbered texts: the prompts, type names and messages of the edit commands. String 0 is
// the module's name; the table is registered with the others when the library is loaded, so the
// numbered message box finds the texts of Edkit's codes.
#pragma once

#include <QString>

namespace edkit_string {

inline constexpr int kMovePoint = 24579;
inline constexpr int kMovePointTo = 24580;
inline constexpr int kRemovePoint = 24581;
inline constexpr int kSplit = 24582;
inline constexpr int kLenghten = 24583;
inline constexpr int kReverse = 24584;
inline constexpr int kJoin = 24585;
inline constexpr int kQuadJoin = 24586;
inline constexpr int kForm = 24587;
inline constexpr int kQuadForm = 24588;
inline constexpr int kFree = 24589;
inline constexpr int kQuadFree = 24590;
inline constexpr int kAttract = 24592;
inline constexpr int kQuadAttract = 24593;
inline constexpr int kMoveMarker = 24594;
inline constexpr int kMoveMarkerTo = 24595;
inline constexpr int kDetail = 24596;
inline constexpr int kDetailQuad = 24597;
inline constexpr int kTypeLowLevel = 24676;
inline constexpr int kTypeCadastralUnit = 24677;
inline constexpr int kTypeQuarter = 24678;
inline constexpr int kTypeSettlement = 24680;
inline constexpr int kTypeFreeWithNodes = 24681;
inline constexpr int kTypeFreeWithoutNodes = 24682;
inline constexpr int kDelete = 24683;
inline constexpr int kQuadDelete = 24684;
inline constexpr int kOutsideRedaction = 24686;
inline constexpr int kQuadGenLabels = 24781;
inline constexpr int kQuadUpdateLabels = 24782;
inline constexpr int kAttention = 24877;

// The text of an Edkit string; empty for a number the table does not hold.
QString Text(int id);

}  // namespace edkit_string
