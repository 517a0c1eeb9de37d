// The configuration dialog's checks: texts to settings, and the settings to and from the
// configuration.
#include "app/gui/shell/cfg_checks.h"

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/program_paths.h"

TCfgSettings TCfgSettings::Of(const CConfig& config) {
  return {config.MapsRootPath,        config.DisplayBundles, config.PrintBundles,
          config.MinIntersectionArea, config.PanelColor,     config.LocatorHint,
          config.LocatorCoords,       config.PixMin,         config.MinDx};
}

void TCfgSettings::StoreInto(CConfig& config) const {
  config.MapsRootPath = MapsRootPath;
  config.DisplayBundles = DisplayBundles;
  config.PrintBundles = PrintBundles;
  config.MinIntersectionArea = MinIntersectionArea;
  config.PanelColor = PanelColor;
  config.LocatorHint = LocatorHint;
  config.LocatorCoords = LocatorCoords;
  config.PixMin = PixMin;
  config.MinDx = MinDx;
}

std::variant<TCfgRefusal, TCfgSettings> ReadCfgTexts(const TCfgTexts& texts, const TCfgSettings& current,
                                                     const TCfgFolderCheck& ensureFolder) {
  if (texts.MapsRoot.empty()) return TCfgRefusal{TCfgTab::Map, TCfgEdit::MapsRoot, kCfgEmptyFolderText};
  if (std::optional<TCfgRefusal> refused = ensureFolder(texts.MapsRoot)) return *refused;
  TCfgSettings settings = current;
  settings.MapsRootPath = texts.MapsRoot;
  AddTrailingSeparator(settings.MapsRootPath);
  const std::optional<double> area = ReadDecimal(texts.MinIsectArea);
  if (!area) return TCfgRefusal{TCfgTab::Intersections, TCfgEdit::MinIsectArea, {}};
  const std::optional<int> pixels = ReadWhole(texts.MinPix);
  if (!pixels) return TCfgRefusal{TCfgTab::View, TCfgEdit::MinPix, {}};
  const std::optional<double> dx = ReadDecimal(texts.MinDx);
  if (!dx) return TCfgRefusal{TCfgTab::View, TCfgEdit::MinDx, {}};
  settings.MinIntersectionArea = *area;
  settings.PixMin = *pixels;
  settings.MinDx = *dx;
  settings.PanelColor = texts.PanelColor;
  settings.LocatorHint = texts.LocatorHint;
  settings.LocatorCoords = texts.LocatorCoords;
  if (!texts.DisplayBundles.empty()) settings.DisplayBundles = texts.DisplayBundles;
  if (!texts.PrintBundles.empty()) settings.PrintBundles = texts.PrintBundles;
  return settings;
}
