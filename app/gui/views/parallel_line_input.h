// CParallelLineInput: the map view's input of parallel lines. The user picks a chain of any layer;
// it becomes the base line of the parallel-line window and stays highlighted while chosen.
#pragma once

#include <memory>

#include "app/gui/views/view_base_tool.h"
#include "utils/coordinates.h"

class TInputLocator;
class TLayer;
class TParallelLineDlg;

class CParallelLineInput : public CViewBaseTool {
public:
  static constexpr int kPickPixels = 4;
  static constexpr const char* kPrompt = "[Въвеждане на успоредна линия] Посочете отправна линия";

  explicit CParallelLineInput(MapViewSite* view);
  ~CParallelLineInput();
  CParallelLineInput(const CParallelLineInput&) = delete;
  CParallelLineInput& operator=(const CParallelLineInput&) = delete;

  void Start();

  TInputLocator& Locator() const { return *locator_; }
  // None while the tool is idle.
  TParallelLineDlg* Window() const { return dialog_; }
  // The chosen base chain: its layer (null when none) and Info.
  TLayer* BaseLayer() const { return layer_; }
  int BaseInfo() const { return info_; }

private:
  void Picked();
  void End();
  // The held chain highlighted, or drawn as the map has it.
  void DrawBase(bool highlight);

  std::unique_ptr<TInputLocator> locator_;
  // Hosted by the tool window, which owns it.
  TParallelLineDlg* dialog_ = nullptr;
  TUPoint point_{};
  TDPoint device_{};
  TLayer* layer_ = nullptr;
  int info_ = 0;
};
