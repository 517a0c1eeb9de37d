// CParallelLineInput: the map view's input of parallel lines. The user picks a chain of any layer;
// it becomes the base line of the parallel-line window and stays highlighted while chosen.
#pragma once

#include <memory>

#include "utils/coordinates.h"

class TBaseMapViewWnd;
class TInputLocator;
class TLayer;
class TParallelLineDlg;

class CParallelLineInput {
public:
  static constexpr int kPickPixels = 4;
  static constexpr const char* kPrompt = "[Въвеждане на успоредна линия] Посочете отправна линия";

  explicit CParallelLineInput(TBaseMapViewWnd* view);
  ~CParallelLineInput();
  CParallelLineInput(const CParallelLineInput&) = delete;
  CParallelLineInput& operator=(const CParallelLineInput&) = delete;

  void Start();

  TInputLocator& Locator() const { return *locator_; }
  // None while the tool is idle.
  TParallelLineDlg* Window() const { return dialog_.get(); }
  // The chosen base chain: its layer (null when none) and Info.
  TLayer* BaseLayer() const { return layer_; }
  int BaseInfo() const { return info_; }

private:
  void Picked();
  void End();
  // The held chain highlighted, or drawn as the map has it.
  void DrawBase(bool highlight);

  TBaseMapViewWnd* const view_;
  std::unique_ptr<TInputLocator> locator_;
  std::unique_ptr<TParallelLineDlg> dialog_;
  TUPoint point_{};
  TDPoint device_{};
  TLayer* layer_ = nullptr;
  int info_ = 0;
};
