// The maker of the map documents' thematic filters, installed by the program at start.
#include "app/core/document/map_theme_filter.h"

namespace {

ThemeFilterMaker& ThemeMaker() {
  static ThemeFilterMaker maker;
  return maker;
}

}  // namespace

void SetThemeFilterMaker(ThemeFilterMaker maker) { ThemeMaker() = std::move(maker); }

const ThemeFilterMaker& GetThemeFilterMaker() { return ThemeMaker(); }
