// The start-up checks of the program.
#include "app/application/app_startup.h"

#include <cstdio>

#include "app/core/base/config/config.h"
#include "utils/message_box.h"

bool PrepareStartUp(CConfig& config, const std::filesystem::path& scratchFolder) {
  using namespace MessageBoxes;
  if (!config.Load()) {
    if (Show("Грешка при зареждане на конфигурационните данни. Желаете ли да приемете конфигурация по "
             "подразбиране? (Ако не я приемете програмата няма да старитира.)",
             "Внимание", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    config.SetDefaults();
  }
  // Only the scratch folder itself is made: a temporary folder that is missing or no folder is
  // reported, never made.
  std::error_code ec;
  if (!std::filesystem::is_directory(scratchFolder, ec) && !std::filesystem::create_directory(scratchFolder, ec)) {
    char text[1024];
    std::snprintf(text, sizeof text, "Грешка при създаване на директория за временни файлове: %s",
                  scratchFolder.c_str());
    Show(text, "Грешка", MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}
