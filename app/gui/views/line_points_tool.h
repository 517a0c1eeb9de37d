// CLinePointsTool: the map view's numbering of chain vertices. In mode 0 the user picks one chain
// of the current layer, in mode 1 a window whose chains are all numbered; the numbering window
// lists their vertices, and the line it asks to locate is shown on the map. The view owns one tool
// of each mode.
#pragma once

#include <cstdint>
#include <memory>

#include "app/gui/views/view_base_tool.h"
#include "utils/coordinates.h"
#include "viewkit/locator_types.h"

class TInputLocator;
class TLayer;
class TLinePointsDlg;
class TLocator;

class CLinePointsTool : public CViewBaseTool {
public:
  static constexpr int kPoints = 2;
  static constexpr int kPickPixels = 8;
  static constexpr const char* kChainPrompt = "[Номериране] Посочете линия";
  static constexpr const char* kWindowPrompt = "[Номериране] Посочете прозорец";
  static constexpr const char* kNotSaved =
      "Част от точките принадлежат на линии излизащи от прозореца на редакция и номерата им не могат да бъдат "
      "променени. Повторете операцията с по-голям прозорец на редакция или премахнете конфликтитите с линии влизащи "
      "в прозореца на редакция ръчно.";

  // mode 0: one chain, 1: the chains of a window.
  CLinePointsTool(MapViewSite* view, std::uint8_t mode);
  ~CLinePointsTool();
  CLinePointsTool(const CLinePointsTool&) = delete;
  CLinePointsTool& operator=(const CLinePointsTool&) = delete;

  void Start();

  TInputLocator& Locator() const { return *locator_; }
  // None while the tool is idle.
  TLinePointsDlg* Window() const { return dialog_; }

private:
  void PointsChanged();
  void ChainPicked();
  void WindowGiven();
  void LocateLine(TLayer* layer, int chainInfo);
  void SaveBegin();
  void SaveEnd(bool allSaved);
  void End();

  const std::uint8_t mode_;
  std::unique_ptr<TInputLocator> locator_;
  // Hosted by the tool window, which owns it.
  TLinePointsDlg* dialog_ = nullptr;
  TUPoint points_[kPoints]{};
  TDPoint devices_[kPoints]{};
};
