// A device that draws nothing and measures as another.
#include "app/gui/reports/print/null_print_device.h"

#include <QPaintEngine>

namespace {

// Takes every drawing call and drops it. AllFeatures keeps QPainter from emulating anything, and
// begin() must return true or the painter would not become active.
class NullEngine : public QPaintEngine {
public:
  NullEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  Type type() const override { return QPaintEngine::User; }
};

}  // namespace

// The measured device is held by reference, so it must outlive this one.
TNullPrintDevice::TNullPrintDevice(const QPaintDevice& like) : like_(like), engine_(std::make_unique<NullEngine>()) {}

// Defined here, where the engine's full type is known, because unique_ptr needs it to delete.
TNullPrintDevice::~TNullPrintDevice() = default;

QPaintEngine* TNullPrintDevice::paintEngine() const { return engine_.get(); }

// Asks through the public getters, since metric() is protected and cannot be called on another
// QPaintDevice.
int TNullPrintDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return like_.width();
    case PdmHeight: return like_.height();
    case PdmWidthMM: return like_.widthMM();
    case PdmHeightMM: return like_.heightMM();
    case PdmNumColors: return like_.colorCount();
    case PdmDepth: return like_.depth();
    case PdmDpiX: return like_.logicalDpiX();
    case PdmDpiY: return like_.logicalDpiY();
    case PdmPhysicalDpiX: return like_.physicalDpiX();
    case PdmPhysicalDpiY: return like_.physicalDpiY();
    case PdmDevicePixelRatio: return static_cast<int>(like_.devicePixelRatio());
    // Qt passes this ratio as an integer multiplied by a fixed scale, so that a ratio of 1.5
    // survives; the plain ratio above is cut to 1.
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(like_.devicePixelRatioF() * QPaintDevice::devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
  }
}
