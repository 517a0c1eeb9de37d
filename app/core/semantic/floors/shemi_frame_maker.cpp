// The title frame of a building sketch.
#include "app/core/semantic/floors/shemi_frame_maker.h"

#include <ctime>
#include <utility>
#include <vector>

#include "app/core/semantic/floors/sketch_drawing.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive.h"
#include "shapecore/kind_operations.h"
#include "utils/exception.h"

namespace {

// Sheets in millimetres, portrait.
struct Sheet {
  // Given for portrait; SetPaper swaps the two in its own copy for landscape.
  int width, height;
};
// The paper size code indexes this table directly, so the order of the rows must follow the values
// of kA4 and kA3.
constexpr Sheet kSheets[] = {{205, 290}, {297, 420}};
// Margins of the sheet and room for the title and the signatures, in millimetres.
constexpr int kSideMargins = 25, kTopBottomMargins = 16;
// Both fit reserves are 8 mm larger than the frame reserves below, so a drawing that passes the
// fit test has more than 4 mm of paper to the frame on every side.
constexpr int kFitWidthReserve = 12, kFitHeightReserve = 52;
constexpr int kFrameWidthReserve = 4, kFrameHeightReserve = 44;
constexpr double kLineStepMm = 4, kTextGapMm = 2;
constexpr double kSignatureShiftMm = 15;
// An earlier frame is looked for this far round the drawing, in metres.
constexpr double kClearMargin = 1000;
constexpr int kFrameChainType = 255;
constexpr double kFrameEps = 0.05;
constexpr int kTitleAlignment = 108, kSignatureAlignment = 0, kArrowAlignment = 102;
constexpr double kPerMille = 1000.0;

// The date takes ten characters and a terminator, which fits the buffer.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%Y", &local);
  return text;
}

}  // namespace

CShemiFrameMaker::CShemiFrameMaker(TLayer& layer) : layer_(layer) { RecalcWindow(); }

// Must be called after primitives are added or removed, since `window_` is a copy.
void CShemiFrameMaker::RecalcWindow() {
  layer_.RecalcWindow();
  window_ = layer_.Get_Window();
}

// Finds earlier frames by primitive kind and user index within the widened window, so other
// primitives of these classes near the drawing go as well.
void CShemiFrameMaker::ClearFrame() {
  const TUWindow around{window_.XMin - kClearMargin, window_.YMin - kClearMargin, window_.XMax + kClearMargin,
                        window_.YMax + kClearMargin};
  const std::pair<int, int> frameClasses[] = {
      {prim_kind::Chain, kFrameClass}, {prim_kind::Text, kTitleClass}, {prim_kind::Symbol, kNorthArrowClass}};
  for (const auto& [kind, userIndex] : frameClasses) {
    TPrimitive* p = layer_.Get_Prim(kind);
    // Hits are collected first and deleted after the search has ended, so that the search never
    // walks records that are being removed.
    std::vector<int> found;
    TFind find;
    for (bool hit = find.FindFirst(p, around, 0, nullptr); hit; hit = find.FindNext())
      if (p->Get_UserIndex() == userIndex) found.push_back(p->Get_Info());
    for (const int info : found)
      if (p->FindRecord(info)) DeletePrimitive(p, {});
  }
  // The window shrinks back to the drawing alone, which the fit test and the centring depend on.
  RecalcWindow();
}

// The first sheet in portrait gives 205 - 25 = 180 by 290 - 16 = 274 mm of usable paper. At 1:100
// the drawing must then be under (180 - 12) * 100 / 1000 = 16.8 m wide and (274 - 52) * 100 / 1000
// = 22.2 m high.
void CShemiFrameMaker::SetPaper(int sizeCode, int orientation, int scale) {
  if (sizeCode != kA4 && sizeCode != kA3) throw Exception("Невалиден размер на хартията!");
  Sheet sheet = kSheets[sizeCode];
  if (orientation == kLandscape) std::swap(sheet.width, sheet.height);
  usableWidth_ = sheet.width - kSideMargins;
  usableHeight_ = sheet.height - kTopBottomMargins;
  const double fitWidth = (usableWidth_ - kFitWidthReserve) * scale / kPerMille;
  const double fitHeight = (usableHeight_ - kFitHeightReserve) * scale / kPerMille;
  // A drawing of exactly the limit is refused too.
  if (window_.XMax - window_.XMin >= fitWidth || window_.YMax - window_.YMin >= fitHeight)
    throw Exception("Графиката не се побира на листа!");
}

void CShemiFrameMaker::MakeFrame(int sizeCode, int orientation, int scale, const std::string& building,
                                 const std::string& street, const std::string& streetNumber, const std::string& firm,
                                 const std::string& firmRegistration, double northRotation) {
  // The old frame has to go first, or SetPaper would measure it as part of the drawing. When
  // SetPaper then throws, the old frame is already removed.
  ClearFrame();
  SetPaper(sizeCode, orientation, scale);
  const double s = scale / kPerMille;  // metres per millimetre of paper
  // Half of what is left over goes to each side, which centres the drawing. On that 180 mm sheet
  // at 1:100, a 10 m wide drawing gives (176 * 0.1 - 10) / 2 = 3.8 m.
  const double mx = ((usableWidth_ - kFrameWidthReserve) * s - (window_.XMax - window_.XMin)) / 2;
  const double my = ((usableHeight_ - kFrameHeightReserve) * s - (window_.YMax - window_.YMin)) / 2;
  const double left = window_.XMin - mx, right = window_.XMax + mx;
  const double bottom = window_.YMin - my, top = window_.YMax + my;
  // The first corner is repeated at the end to close the outline.
  sketch::DrawLine(layer_, kFrameClass, kFrameChainType,
                   {{left, bottom}, {left, top}, {right, top}, {right, bottom}, {left, bottom}}, nullptr, kFrameEps);

  const double q = kLineStepMm * s;
  const double middle = (left + right) / 2;
  std::string streetLine = street;
  if (!streetNumber.empty()) streetLine += " No " + streetNumber;
  // Listed from the bottom up, because the loop starts just above the frame and climbs; the last
  // entry becomes the top line.
  const std::string title[] = {"M 1:" + std::to_string(scale), streetLine, "на сграда " + building,
                               "на самостоятелните обекти по етажи", "СХЕМА"};
  // The five lines stand 2, 6, 10, 14 and 18 mm of paper above the frame.
  double y = top + kTextGapMm * s;
  for (const std::string& line : title) {
    sketch::DrawText(layer_, kTitleClass, {middle, y}, line, 0, kTitleAlignment);
    y += q;
  }

  // The lines below the frame run down in the same steps, from 2 to 18 mm under it.
  y = bottom - kTextGapMm * s;
  sketch::DrawText(layer_, kTitleClass, {left, y}, "МРРБ - Агенция по кадастъра", 0, kSignatureAlignment);
  double x = middle;
  // On A4 portrait the block starts 15 mm left of the middle to gain width.
  if (sizeCode == kA4 && orientation != kLandscape) x -= kSignatureShiftMm * s;
  sketch::DrawText(layer_, kTitleClass, {x, y}, "Изработил:", 0, kSignatureAlignment);
  y -= q;
  sketch::DrawText(layer_, kTitleClass, {x, y}, Today() + " , " + firm, 0, kSignatureAlignment);
  y -= q;
  // The signatures are indented by 15 mm, which on A4 portrait brings them back to the middle.
  x += kSignatureShiftMm * s;
  // The two signatures one below the other: side by side, 35 mm apart, the first ran into the
  // second and the second past the frame of an A4 portrait sheet.
  sketch::DrawText(layer_, kTitleClass, {x, y}, "Управител: ..................", 0, kSignatureAlignment);
  y -= q;
  sketch::DrawText(layer_, kTitleClass, {x, y}, "Правоспособно лице: ..................", 0, kSignatureAlignment);
  y -= q;
  sketch::DrawText(layer_, kTitleClass, {x, y}, "рег. номер  " + firmRegistration, 0, kSignatureAlignment);

  // The arrow sits 8 mm of paper in from the top right corner, 0.8 m at 1:100.
  sketch::DrawSymbol(layer_, kNorthArrowClass, {right - 2 * q, top - 2 * q}, northRotation, kArrowAlignment);
  // From here `window_` includes the frame and its texts, until ClearFrame removes them.
  RecalcWindow();
}
