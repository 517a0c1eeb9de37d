// TImportFilters: which records of an exchange file an importer writes. Thirteen flags in a fixed
// order, true lets through; the engine reads them by position (the class flags follow the five
// kind flags), the dialogs by name.
#pragma once

struct TImportFilters {
  // Positions of the flags.
  static constexpr int kLines = 0, kContures = 1, kTexts = 2, kPoints = 3, kSigns = 4, kFirstLineClass = 5,
                       kCadaster = 10, kRegulacia = 11, kSemanticData = 12, kCount = 13;
  // Lines and contours carry a class flag for the classes 0 to 4 only.
  static constexpr int kLineClasses = 5;

  bool Lines = true;
  bool Contures = true;
  bool Texts = true;
  bool Points = true;
  bool Signs = true;
  bool LNClass0 = true;
  bool LNClass1 = true;
  bool LNClass2 = true;
  bool LNClass3 = true;
  bool LNClass4 = true;
  bool Cadaster = true;
  bool Regulacia = true;
  bool SemanticData = true;

  static bool TImportFilters::*const kFlags[kCount];

  bool Flag(int position) const { return this->*kFlags[position]; }
  bool& Flag(int position) { return this->*kFlags[position]; }
  // The class flag of a line or contour class; a class without a flag of its own is let through
  // by it (its kind and layer flags still hold it back).
  bool ClassPasses(int lineClass) const {
    return lineClass < 0 || lineClass >= kLineClasses || Flag(kFirstLineClass + lineClass);
  }
};

inline bool TImportFilters::*const TImportFilters::kFlags[TImportFilters::kCount] = {
    &TImportFilters::Lines,       &TImportFilters::Contures, &TImportFilters::Texts,    &TImportFilters::Points,
    &TImportFilters::Signs,       &TImportFilters::LNClass0, &TImportFilters::LNClass1, &TImportFilters::LNClass2,
    &TImportFilters::LNClass3,    &TImportFilters::LNClass4, &TImportFilters::Cadaster, &TImportFilters::Regulacia,
    &TImportFilters::SemanticData};

static_assert(sizeof(TImportFilters) == TImportFilters::kCount, "thirteen one-byte flags, in order");

// The filter of the ZEM and CAD2 importers: seven further flags after the thirteen, all true from
// both callers and edited by no dialog. Of them the importers read the owners' and the rights' flags.
struct TImportFiltersEx : TImportFilters {
  static constexpr int kOwners = 18, kRights = 19, kExtendedCount = 20;

  bool Extended[kExtendedCount - kCount] = {true, true, true, true, true, true, true};

  bool ExFlag(int position) const { return position < kCount ? Flag(position) : Extended[position - kCount]; }
  bool& ExFlag(int position) { return position < kCount ? Flag(position) : Extended[position - kCount]; }
};

static_assert(sizeof(TImportFiltersEx) == TImportFiltersEx::kExtendedCount, "twenty one-byte flags, in order");
