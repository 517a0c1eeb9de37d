// CSDReportServices: what the reports and the map printing ask of a map document. They draw the
// surroundings of one object (a polygon, a geodetic point, a world window) into a picture at a
// scale taken from a list, print a window of the map at a scale with an optional frame and
// decoration into a picture or onto any painter, remember the object last picked for a report,
// and, as the map-interaction services of the editing dialogs, find the map view to work on.
//
// A picture (TMetafile) is an SVG document of a pixel size; every drawing goes through the
// services' own painter and the engine's PlotMap with the print bundles.
#pragma once

#include <QByteArray>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edkit/services/io_services_base.h"
#include "utils/coordinates.h"

class CDocManager;
class CMapDocument;
class CMapReports;
class QPaintDevice;
class QPainter;
class MapViewSite;
class TBundles;
class TPrimitive;
class TPrimitives;

// The size of a picture or sheet in millimetres and the device's pixels per millimetre.
struct TDrawArea {
  double Width = 0;
  double Height = 0;
  double HorzRes = 0;
  double VertRes = 0;
};

// Told the share of a map print drawn, in percent, as the drawing goes; it throws EUserBreak to stop
// the print. Empty: nobody is told.
using TPrintPulse = std::function<void(int percent)>;

// A report picture: an SVG document whose pixel size is Width x Height. Empty until drawn.
struct TMetafile {
  int Width = 0;
  int Height = 0;
  QByteArray Svg;
};

// A map frame or an out-of-frame decoration of a printed map. Rectangles are device rectangles,
// y growing downwards; the reference device may be null.
class ISDMapFrame {
public:
  virtual ~ISDMapFrame() = default;
  // The map's place inside the frame and the frame's outer rectangle, for the map's rectangle.
  virtual void CalcLayout(QPaintDevice* reference, const TDRect& rect, TDRect& inner, TDRect& outer) = 0;
  virtual void Draw(QPainter& painter, const TDRect& rect) = 0;
  virtual bool HasSettings() = 0;
  // A modal settings dialog; true on OK.
  virtual bool EditSettings() = 0;
  virtual std::string GetName() = 0;
};

// A map print laid out on its device: the map's place inside its frame, the frame, and `outer` the
// whole print with the decoration round it.
struct PrintLayout {
  TDRect map;
  TDRect frame;
  TDRect outer;
};

// The layout of the window's print on a page of that size and density, the map's corner at the
// offsets in mm, with the frame and the decoration when given, as a map print lays it out.
PrintLayout LayOutOnPage(QPaintDevice* device, const TUWindow& window, const TDrawArea& sheet, int scale,
                         double offsetX, double offsetY, ISDMapFrame* frame, ISDMapFrame* outside);

// The caller's own marks over a sketch, in world coordinates, with the print bundles.
using TSketchDrawEvent = std::function<void(TPrimitives& painter, TBundles& bundles)>;

class CSDReportServices : public IIOServicesBase {
public:
  // The built-in list of scales, for a list that is null or starts with 0.
  static const std::vector<int> kDefaultScales;

  // The sheet name of the map sheet (of the painter's view scale) that holds the polygon's label
  // point; empty when the polygon is not found.
  virtual std::string GetMapSheetNumber(int info) = 0;
  // The polygon of the current layer at the smallest listed scale it fits in, 4 mm from each edge;
  // `scale` gets the scale (the required one when none fits). hatch -1: no fill; hatchColour -1:
  // the fill's own colour. EMapDocument when the polygon is missing or no scale fits.
  virtual void DrawPolygonSketch(int info, const TDrawArea& area, int hatch, bool border, bool pointNumbers,
                                 bool sideLengths, const int* scales, int& scale, TMetafile& picture,
                                 int hatchColour) = 0;
  // The geodetic point at the centre; nothing drawn when it is missing.
  virtual void DrawGeosetSketch(int info, const TDrawArea& area, int scale, TMetafile& picture) = 0;
  // The window over the whole picture as it is.
  virtual void DrawWindowSketch(const TDrawArea& area, int scale, TUWindow window, TMetafile& picture) = 0;
  // The window at the scale into a picture of its size, with the frame and the decoration (each
  // may be null) drawn over the map; nothing of the map reaches past its rectangle. EMapDocument
  // when the map does not fit the sheet; EUserBreak when the pulse stopped it, the picture untouched.
  virtual void PrintMapToMetafile(const TUWindow& window, const TDrawArea& sheet, int scale, double textScale,
                                  double symbolScale, QPaintDevice* reference, ISDMapFrame* frame, ISDMapFrame* outside,
                                  TMetafile& picture, const TPrintPulse& pulse) = 0;
  // The same on a painter, the map's corner at the offset in millimetres.
  virtual void PrintMapToDC(const TUWindow& window, const TDrawArea& sheet, int scale, double offsetX, double offsetY,
                            double textScale, double symbolScale, QPainter& dc, ISDMapFrame* frame,
                            ISDMapFrame* outside, const TPrintPulse& pulse) = 0;
  // The window's sketch as DrawPolygonSketch's, nothing marked, then the caller's marks.
  virtual void DrawPolygonSketchEx(const TUWindow& window, const TDrawArea& area, const int* scales, int& scale,
                                   TMetafile& picture, const TSketchDrawEvent& onDraw) = 0;
  // The outline's vertices once each in ring order (either list may be null) with their point
  // numbers where the chains keep them (0 at a corner of a chain without numbers), and the area;
  // false when the polygon is missing.
  virtual bool GetPolygonOutline(int info, std::vector<TUPoint>* points, double& area, std::vector<int>* infos) = 0;
  virtual bool GetLastPolygon(int& info) = 0;
  virtual bool GetLastGeoset(int& info) = 0;
  virtual bool GetLastWindow(TUWindow& window) = 0;
  // The folder of the current layer's semantic database; EMapDocument when it has none.
  virtual std::string GetSDName() = 0;
  virtual CMapDocument* GetDocument() = 0;
};

class CSDReportServicesImp : public CSDReportServices {
public:
  // The document's print bundles must be loaded.
  CSDReportServicesImp(CMapDocument& document, CDocManager& manager);
  ~CSDReportServicesImp() override;
  CSDReportServicesImp(const CSDReportServicesImp&) = delete;
  CSDReportServicesImp& operator=(const CSDReportServicesImp&) = delete;

  void SetupPanel() override;
  void SetupBundles() override;
  void SetupPopupMenu() override;
  void SetupPopupMenuMode(char mode) override;

  std::string GetMapSheetNumber(int info) override;
  void DrawPolygonSketch(int info, const TDrawArea& area, int hatch, bool border, bool pointNumbers, bool sideLengths,
                         const int* scales, int& scale, TMetafile& picture, int hatchColour) override;
  void DrawGeosetSketch(int info, const TDrawArea& area, int scale, TMetafile& picture) override;
  void DrawWindowSketch(const TDrawArea& area, int scale, TUWindow window, TMetafile& picture) override;
  void PrintMapToMetafile(const TUWindow& window, const TDrawArea& sheet, int scale, double textScale,
                          double symbolScale, QPaintDevice* reference, ISDMapFrame* frame, ISDMapFrame* outside,
                          TMetafile& picture, const TPrintPulse& pulse) override;
  void PrintMapToDC(const TUWindow& window, const TDrawArea& sheet, int scale, double offsetX, double offsetY,
                    double textScale, double symbolScale, QPainter& dc, ISDMapFrame* frame, ISDMapFrame* outside,
                    const TPrintPulse& pulse) override;
  void DrawPolygonSketchEx(const TUWindow& window, const TDrawArea& area, const int* scales, int& scale,
                           TMetafile& picture, const TSketchDrawEvent& onDraw) override;
  bool GetPolygonOutline(int info, std::vector<TUPoint>* points, double& area, std::vector<int>* infos) override;
  bool GetLastPolygon(int& info) override;
  bool GetLastGeoset(int& info) override;
  bool GetLastWindow(TUWindow& window) override;
  std::string GetSDName() override;
  CMapDocument* GetDocument() override { return &document_; }
  CDocManager& Documents() { return manager_; }
  // The document's reports that hold these services; null for services of their own.
  CMapReports* Reports() const { return reports_; }

  // The primitive's kind and Info, or none.
  void SetLastPrimitive(TPrimitive* primitive);
  void SetLastPrimitive(int kind, int info);
  void SetLastWindow(const TUWindow* window);

  // The painter of every drawing; its view scale is that of the last map print's, 1000 before.
  TPrimitives& Painter() { return *painter_; }
  // The active map view, or one the frame makes; null when there is none.
  MapViewSite* MapView();

private:
  friend class CMapReports;

  CMapDocument& document_;
  CDocManager& manager_;
  CMapReports* reports_ = nullptr;
  int lastKind_ = 0;
  int lastInfo_ = 0;
  bool hasLastPrimitive_ = false;
  TUWindow lastWindow_{};
  bool hasLastWindow_ = false;
  std::unique_ptr<TPrimitives> painter_;
};
