// The Word dialog of each DialogType.
#include "app/gui/shell/report_dialogs.h"

#include <array>
#include <utility>

WordDialog WordDialogOf(int dialogType) {
  static constexpr std::array<std::pair<int, WordDialog>, 5> kDialogs = {{
      {2, WordDialog::kTrgo},
      {3, WordDialog::kImotReg},
      {4, WordDialog::kTrasK},
      {5, WordDialog::kRepK},
      {6, WordDialog::kApart},
  }};
  for (const auto& [type, dialog] : kDialogs)
    if (type == dialogType) return dialog;
  return WordDialog::kSkica;
}
