// The logic of the configuration dialog without its window: the texts of its controls read back
// into settings, with the decimal point only, and the settings stored into the configuration at once
// when every check has passed, so that a refusal or a cancel leaves the configuration as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/gui/shell/number_text.h"

class CConfig;

// The dialog's tabs in their order.
enum class TCfgTab { Map, Bundles, Intersections, View };
enum class TCfgEdit { MapsRoot, MinIsectArea, MinPix, MinDx };

// What the controls hold as the user left them.
struct TCfgTexts {
  std::string MapsRoot, MinIsectArea, MinPix, MinDx, DisplayBundles, PrintBundles;
  int PanelColor = 0;
  bool LocatorHint = false, LocatorCoords = false;
};

// The settings the dialog edits, as one value: read from the configuration, stored into it.
struct TCfgSettings {
  std::string MapsRootPath, DisplayBundles, PrintBundles;
  double MinIntersectionArea = 0;
  int PanelColor = 0;
  bool LocatorHint = false, LocatorCoords = false;
  int PixMin = 0;
  double MinDx = 0;

  static TCfgSettings Of(const CConfig& config);
  void StoreInto(CConfig& config) const;
  friend bool operator==(const TCfgSettings&, const TCfgSettings&) = default;
};

// A refused OK: the tab and the edit that get the focus (none: both stay as they are); a text for
// the user, or none.
struct TCfgRefusal {
  std::optional<TCfgTab> Tab;
  TCfgEdit Edit = TCfgEdit::MapsRoot;
  std::string Text;
};

inline constexpr const char* kCfgEmptyFolderText = "Попълнете път до директория, където ще бъдат създавани картите.";

// Makes sure the typed maps folder exists (asking the user and creating it); a refusal when not.
using TCfgFolderCheck = std::function<std::optional<TCfgRefusal>(const std::string& folder)>;

// The checks of OK in the order the user is told of them: an empty folder, the folder's existence,
// then the numbers (only the focus moves). Nothing is stored: the settings come back whole, the
// folder with its trailing separator, an empty bundle edit keeping the file of `current`.
std::variant<TCfgRefusal, TCfgSettings> ReadCfgTexts(const TCfgTexts& texts, const TCfgSettings& current,
                                                     const TCfgFolderCheck& ensureFolder);
