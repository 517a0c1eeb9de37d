// trv2004: the program entry.
#include <QApplication>

#include <memory>

#include "app/shell/application/app_presets.h"
#include "app/shell/application/program.h"
#include "app/shell/document/map_theme_filter.h"
#include "app/shell/helpers/program_paths.h"
#include "app/views/theme_filter.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The shell holds the map views' thematic filters through its own interface.
  SetThemeFilterMaker([](CMapDocument& document, bool marking) {
    return std::make_unique<CThemeFilter>(document, AppDocManager, marking);
  });
  return RunProgram(application, ExecutableFolder());
}
