// The numbered errors of the layer database (module 48). Their texts live in the library's string
// table, registered when the library is loaded; they are raised through the base services' numbered
// error helper, so the code travels in the exception's help context.
#pragma once

namespace layer_error {

inline constexpr int kUndocumented = 12288;
inline constexpr int kDatabaseDamaged = 12289;
inline constexpr int kUnsupportedColors = 12290;
inline constexpr int kRedactionRefused = 12291;
inline constexpr int kRecordTaken = 12292;
inline constexpr int kOutsideRedactionQuad = 12293;
inline constexpr int kLayerOpen = 12294;
inline constexpr int kFilterInvalid = 12295;
inline constexpr int kKindNameFirst = 12296;  // names of table kinds 1 to 8
inline constexpr int kLabelName = 12304;
inline constexpr int kMapOpen = 12305;
// Codes of our own beyond the original table: what the stored fields cannot hold, and edits
// outside a session.
inline constexpr int kUserIndexRange = 12306;
inline constexpr int kCountRange = 12307;
inline constexpr int kNoSession = 12308;
inline constexpr int kCodeTooLong = 12309;

// Raises the numbered error `code` (an exception whose help context is the code).
[[noreturn]] void Throw(int code);

}  // namespace layer_error
