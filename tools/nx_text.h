// The text tool: one line of text at a device point with a height in millimetres, an alignment and
// a rotation, and the rotated extent of it.
#pragma once

#include <string>

#include "tools/drawing_tools.h"

namespace tools {

class NxText final : public IText {
public:
  void Free() override { delete this; }
  int Draw(QPainter* dc, std::uint32_t color, double height, int flags, std::uint8_t alignment, double angle,
           const QPoint* point, const char* text) override;
  void Set_TextFace(const char* face) override;
  const char* Get_TextFace() override { return face_.c_str(); }
  void Set_CharSet(std::uint8_t charSet) override { charSet_ = charSet; }
  std::uint8_t Get_CharSet() override { return charSet_; }
  int CalculateTextExtentPoints(QPainter* dc, double height, int flags, std::uint8_t alignment, double angle,
                                const QPoint* point, const char* text, QPoint* out) override;

private:
  struct Layout;
  Layout Measure(QPainter& dc, double height, int flags, std::uint8_t alignment, const char* text);
  double CapitalRatio();

  std::string face_ = "Arial";
  // Kept for the callers that set it; Qt draws Unicode text in any face, so it selects nothing.
  std::uint8_t charSet_ = 1;
  double capitalRatio_ = 0;  // 0: not measured yet for this face
};

}  // namespace tools
