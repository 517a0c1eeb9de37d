// Feeds arbitrary bytes as a line-shape file, as the bundles hand one to the pen once its size word
// matches its length: every shape of it is drawn along a bent line. A damaged entry must be drawn
// as nothing, never read outside the bytes.
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/drawing_tools.h"
#include "tools/line_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8 || size > 1 << 16) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  // The size word is the file's length, as the shape buffer checks before the pen sees it.
  for (int i = 0; i < 4; ++i) file[i] = static_cast<std::uint8_t>(size >> (8 * i));
  if (!tools::IsShapeFile(file.data())) return 0;
  IPen* pen = Pen_Create();
  pen->Set_Shapes(file.data());
  QImage image(48, 48, QImage::Format_RGB32);
  const std::uint32_t colors[3] = {0x0000FF, 0x00FF00, 0xFF0000};
  const QPoint line[4] = {{2, 2}, {40, 6}, {30, 44}, {3, 30}};
  {
    QPainter dc(&image);
    const int shapes = std::min(tools::ShapeCount(file.data()), 8);
    for (int shape = 0; shape < shapes; ++shape) pen->DrawShaped(&dc, 1, colors, shape, 4, line);
  }
  pen->Free();
  return 0;
}
