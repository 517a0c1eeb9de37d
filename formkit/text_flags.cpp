// The flags of the caption text, in the window system's numbers and in Qt's.
#include "formkit/text_flags.h"

#include <Qt>

// Turns the caption's text settings into drawing flags, in the window system's numbers or in Qt's;
// Assign copies the settings but keeps its own OnChange, which it calls once at the end.
void TTextFlags::Assign(const TTextFlags& other) {
  ellipsis_ = other.ellipsis_;
  hAlignment_ = other.hAlignment_;
  vAlignment_ = other.vAlignment_;
  multiline_ = other.multiline_;
  if (OnChange) OnChange();
}

int TTextFlags::GetFlags() const {
  // The enum values index these tables, so their order must follow the enums: tvaCenter is 0,
  // hence kVCenter first.
  static constexpr int ellipsis[] = {0, kEndEllipsis, kPathEllipsis};
  static constexpr int horizontal[] = {kLeft, kCenter, kRight};
  static constexpr int vertical[] = {kVCenter, kTop, kBottom};
  return ellipsis[ellipsis_] | horizontal[hAlignment_] | vertical[vAlignment_] | (multiline_ ? 0 : kSingleLine) |
         kNoPrefix | kWordBreak;
}

int TTextFlags::QtAlignment() const {
  static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  static constexpr Qt::Alignment vertical[] = {Qt::AlignVCenter, Qt::AlignTop, Qt::AlignBottom};
  return int(horizontal[hAlignment_] | vertical[vAlignment_]) | (multiline_ ? Qt::TextWordWrap : Qt::TextSingleLine);
}
