// The frames drawn around a printed map: a single line, a double frame with the sheet's number in
// its corners and the neighbours' numbers in its bands, and the nomenclature frame of a map sheet
// with the names of its four neighbours. Each reserves a band of its own width round the map and
// draws its lines and texts in millimetres of the device drawn on.
#pragma once

#include <QString>

#include "app/gui/reports/print/device_measure.h"
#include "app/gui/reports/print/frame_sheet_numbers.h"
#include "app/gui/reports/word/report_services.h"

class QFont;

class CMapFrameBase : public ISDMapFrame, public TDeviceMeasure {
public:
  // The map keeps its size and moves right and down by the band; the frame is two bands larger.
  void CalcLayout(QPaintDevice* reference, const TDRect& rect, TDRect& inner, TDRect& outer) override;

protected:
  virtual double BandMm() const = 0;
  // A closed line round the rectangle and, with an inner band, the four lines that far inside it.
  void DrawLines(QPainter& painter, const TDRect& rect, double outerPenMm, double innerBandMm);
};

class CSimpleFrame : public CMapFrameBase {
public:
  double LineWidth = 0.3;  // mm, also the band

  void Draw(QPainter& painter, const TDRect& rect) override;
  bool HasSettings() override { return true; }
  bool EditSettings() override;
  std::string GetName() override { return "Единична"; }

protected:
  double BandMm() const override { return LineWidth; }
};

class CDoubleFrame : public CMapFrameBase, public FrameSheetNumbers {
public:
  static constexpr double kBandMm = 16;

  void Draw(QPainter& painter, const TDRect& rect) override;
  bool HasSettings() override { return true; }
  bool EditSettings() override;
  std::string GetName() override { return "Двойна"; }

protected:
  double BandMm() const override { return kBandMm; }
};

class CNomenFrame : public CMapFrameBase {
public:
  static constexpr double kBandMm = 8;

  QString Above, Below, Left, Right;

  // The neighbours of the named sheet of the scale; all four empty when the name does not read.
  void SetSheet(const QString& name, double scale);

  void Draw(QPainter& painter, const TDRect& rect) override;
  bool HasSettings() override { return false; }
  bool EditSettings() override { return false; }
  std::string GetName() override { return "Номенклатурна"; }

protected:
  double BandMm() const override { return kBandMm; }
};

// Writes the text with the top-left corner of its cell at the device point, as the window system
// places text.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text);
