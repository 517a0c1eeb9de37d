// The token classes and keywords of every exchange reader, one number per keyword across all
// dictionaries, and the sets of them that steer the block grammars.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace formatbank {

// Token classes come first, then the keywords in blocks by their place in a file or by format.
// Enumerators without a number count on from the one before, so inserting one shifts its followers
// up to the next explicit number and can make two symbols share a value without a compile error.
// Values 6 and 50 are unassigned.
enum Symbol : std::uint8_t {
  symEmpty = 0,
  // plain::ScanNumber tells these two apart by the decimal point: "-17" is symInteger, "12.5" is
  // symReal.
  symInteger = 1,
  symReal = 2,
  symDate = 3,
  symString = 4,
  symDateTime = 5,
  symWord = 7,
  symHEADER = 8,
  symVERSION,
  symEKNM,
  symEKATTE,
  symNAME,
  symPROGRAM,
  symDATE,
  symSCALE,
  symFIRM,
  symREFERENCE,
  symWINDOW,
  symPLANDATA,
  symPLANNUMBER,
  symPLANSIGN,
  symCOORDTYPE,
  symCONTENTS,
  symCOMMENT,
  symEND_HEADER,
  symLAYER = 26,
  symP,
  symL,
  symS,
  symC,
  symT,
  symET,
  symEND_ET,
  symEND_LAYER,
  symCONTROL = 35,
  symNUMBER_POINTS,
  symNUMBER_LINES,
  symNUMBER_SYMBOLS,
  symNUMBER_TEXTS,
  symNUMBER_CONTURS,
  symCONTUR_AREA,
  symCONTUR_NESTED,
  symCONTUR_SURROUND,
  symCONTUR_NEIGHBOURS,
  symCONTUR_CONFLICT,
  symEND_CONTROL,
  symTABLE = 47,
  symF,
  symD,
  // The explicit 51 skips a value, since symD is 49.
  symEND_TABLE = 51,
  symPAR,
  symKORSYS,
  symNZON,
  symXo,
  symYo,
  symHSYS,
  // The Q97 format.
  symBEGIN_MAP = 58,
  symMAP,
  // Words that other symbols already stand for, such as REFERENCE, EKNM or L, get their own Q97
  // symbols. The enumerators share one scope, and a symbol set can then tell the Q97 meaning from
  // the other.
  symQ97REFERENCE,
  symDIMENSION,
  symNOMENCLATURE_LL,
  symNOMENCLATURE_UR,
  symTOLERANCES,
  symQ97EKNM,
  symEKNM_NAME,
  symEKNM_O,
  symEKNM_O_NAME,
  symEKNM_B,
  symEKNM_B_NAME,
  symNOTE_1,
  symNOTE_2,
  symDATABASES,
  symQUADRANTS,
  symSYSTEM,
  symEND_MAP,
  symEND,
  symQ97L,
  symQ97I,
  symQ97S,
  symQ97M,
  symQ97V,
  symQ97G,
  symQ97E,
  symQ97T,
  symQ97F,
  // The RGO format.
  symRgoS = 87,
  symRgoN = 88,
  // The highest value; kSymbolCount must stay one above it.
  symEOF = 89,
};

// Sizes the bitset of SymbolSet, which covers values 0 to 89. A symbol added beyond symEOF needs a
// larger count, or Contains would report it as absent and Add would throw.
inline constexpr int kSymbolCount = 90;

// The dictionary of a Q97 file.
inline constexpr std::pair<const char*, Symbol> kQ97Words[] = {{"BEGIN_MAP", symBEGIN_MAP},
                                                               {"MAP", symMAP},
                                                               {"REFERENCE", symQ97REFERENCE},
                                                               {"DIMENSION", symDIMENSION},
                                                               {"NOMENCLATURE_LL", symNOMENCLATURE_LL},
                                                               {"NOMENCLATURE_UR", symNOMENCLATURE_UR},
                                                               {"TOLERANCES", symTOLERANCES},
                                                               {"EKNM", symQ97EKNM},
                                                               {"EKNM_NAME", symEKNM_NAME},
                                                               {"EKNM_O", symEKNM_O},
                                                               {"EKNM_O_NAME", symEKNM_O_NAME},
                                                               {"EKNM_B", symEKNM_B},
                                                               {"EKNM_B_NAME", symEKNM_B_NAME},
                                                               {"NOTE_1", symNOTE_1},
                                                               {"NOTE_2", symNOTE_2},
                                                               {"DATABASES", symDATABASES},
                                                               {"QUADRANTS", symQUADRANTS},
                                                               {"SYSTEM", symSYSTEM},
                                                               {"END_MAP", symEND_MAP},
                                                               {"END", symEND},
                                                               {"L", symQ97L},
                                                               {"I", symQ97I},
                                                               {"S", symQ97S},
                                                               {"M", symQ97M},
                                                               {"V", symQ97V},
                                                               {"G", symQ97G},
                                                               {"E", symQ97E},
                                                               {"T", symQ97T},
                                                               {"F", symQ97F}};

// A set of symbols, as the grammars use them for what may follow.
class SymbolSet {
public:
  SymbolSet() = default;
  // Not explicit, so a braced list of symbols can be passed where a set is expected. A repeated
  // symbol sets the same bit again and changes nothing.
  SymbolSet(std::initializer_list<Symbol> symbols) {
    for (Symbol s : symbols) bits_.set(s);
  }
  // The range test comes first because bitset::test throws std::out_of_range for a position past
  // the end; a value of 90 or more simply counts as not in the set.
  bool Contains(Symbol s) const { return s < kSymbolCount && bits_.test(s); }
  // Unlike Contains, this has no range test of its own: bitset::set throws for a value of 90 or
  // more. Adding a member twice is harmless.
  void Add(Symbol s) { bits_.set(s); }
  // Removing a symbol that is not in the set has no effect.
  void Remove(Symbol s) { bits_.reset(s); }

private:
  // One bit per symbol value, indexed by the enumerator itself, so a lookup costs the same however
  // many symbols the set holds, and copying a set allocates nothing.
  std::bitset<kSymbolCount> bits_;
};

}  // namespace formatbank
