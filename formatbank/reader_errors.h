// The numbered syntax errors of the exchange readers and their severities, as the error manager
// receives them. The texts live in the library's string table under the code plus 1000.
#pragma once

namespace formatbank::reader_error {

// Severities of a syntax error.
inline constexpr int kInformation = 0;
inline constexpr int kWarning = 1;
inline constexpr int kCritical = 2;

inline constexpr int kNoHeader = 100;
inline constexpr int kNoLayer = 101;
inline constexpr int kNoControl = 102;
inline constexpr int kBadFormat = 103;
inline constexpr int kNoData = 104;
inline constexpr int kUnexpectedSymbol = 105;
inline constexpr int kTooLarge = 106;
inline constexpr int kRepeatedHeaderItem = 107;
inline constexpr int kBadVersion = 108;
// The missing header items, 109 to 121 in the order of a ZEM header.
inline constexpr int kNoVersion = 109;
inline constexpr int kNoEKNM = 110;
inline constexpr int kNoPROGRAM = 111;
inline constexpr int kNoDATE = 112;
inline constexpr int kNoSCALE = 113;
inline constexpr int kNoFIRM = 114;
inline constexpr int kNoREFERENCE = 115;
inline constexpr int kNoWINDOW = 116;
inline constexpr int kNoPLANDATA = 117;
inline constexpr int kNoPLANNOMER = 118;
inline constexpr int kNoPLANSIGN = 119;
inline constexpr int kNoCOORDTYPE = 120;
inline constexpr int kNoEND_HEADER = 121;
inline constexpr int kLayerWithoutName = 122;
inline constexpr int kUnquotedText = 123;
inline constexpr int kControlWithoutName = 124;
inline constexpr int kControlNameDiffers = 125;
inline constexpr int kPointCountDiffers = 126;
inline constexpr int kLineCountDiffers = 127;
inline constexpr int kSymbolCountDiffers = 128;
inline constexpr int kContourCountDiffers = 129;
inline constexpr int kTextCountDiffers = 130;
inline constexpr int kNoTables = 131;
inline constexpr int kTableWithoutName = 132;
inline constexpr int kBadTableStructure = 133;
inline constexpr int kBadTableName = 134;
inline constexpr int kBadLayerName = 135;
inline constexpr int kBadKeyField = 136;
inline constexpr int kNoEND_TABLE = 137;
inline constexpr int kNoEKATTE = 138;
inline constexpr int kRowSkipped = 139;
inline constexpr int kNoCONTENTS = 140;
inline constexpr int kNoCOMMENT = 141;
inline constexpr int kUnexpectedEnd = 142;
inline constexpr int kNoPAR = 143;

}  // namespace formatbank::reader_error
