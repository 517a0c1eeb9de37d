// CShemiFrameMaker: the title frame of a building sketch for an A4 or A3 sheet: a rectangle round
// the drawing, the title above it, the signature block below and a north arrow, in the classes of
// the drawings layer. A drawing that does not fit the sheet at the scale is refused.
#pragma once

#include <string>

#include "utils/transform_helpers.h"

class TLayer;

class CShemiFrameMaker {
public:
  static constexpr int kA4 = 0, kA3 = 1;
  static constexpr int kLandscape = 1;
  // Classes of the drawings layer.
  static constexpr int kFrameClass = 146, kTitleClass = 7, kNorthArrowClass = 280;

  // Keeps the layer and its recomputed extent.
  explicit CShemiFrameMaker(TLayer& layer);

  // Deletes an earlier frame: every frame line, title text and north arrow near the drawing.
  void ClearFrame();
  // The usable sheet; raises "Невалиден размер на хартията!" for another size and "Графиката не
  // се побира на листа!" when the drawing is as wide or as high as the sheet allows, or more.
  void SetPaper(int sizeCode, int orientation, int scale);
  // The whole frame round the drawing; the extent of the layer is recomputed after it.
  void MakeFrame(int sizeCode, int orientation, int scale, const std::string& building, const std::string& street,
                 const std::string& streetNumber, const std::string& firm, const std::string& firmRegistration,
                 double northRotation);

  const TUWindow& Window() const { return window_; }
  int UsableWidth() const { return usableWidth_; }
  int UsableHeight() const { return usableHeight_; }

private:
  void RecalcWindow();

  TLayer& layer_;
  TUWindow window_{};
  int usableWidth_ = 0;  // millimetres
  int usableHeight_ = 0;
};
