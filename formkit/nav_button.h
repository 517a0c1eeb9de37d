// The ten buttons of the data navigators, in their fixed order, with their hints, captions and
// glyph names.
#pragma once

#include <array>

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

inline constexpr int kNavButtonCount = 10;

struct TNavButtonText {
  const char* hint;
  const char* caption;
  const char* name;  // of the glyph: "dbn_" followed by it
};

inline constexpr std::array<TNavButtonText, kNavButtonCount> kNavButtonTexts = {{
    {"Първи запис", "Първи", "FIRST"},
    {"Предишен запис", "Предишен", "PRIOR"},
    {"Следващ запис", "Следващ", "NEXT"},
    {"Последен запис", "Последен", "LAST"},
    {"Вмъкване", "Вмъкване", "INSERT"},
    {"Изтриване", "Изтриване", "DELETE"},
    {"Редактиране", "Редактиране", "EDIT"},
    {"Запис на редакциите", "Запис", "POST"},
    {"Отказ от редакциите", "Отказ", "CANCEL"},
    {"Обновяване", "Обновяване", "REFRESH"},
}};
