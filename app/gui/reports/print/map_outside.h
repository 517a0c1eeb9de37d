// The out-of-frame decoration of a printed map: three blocks of three lines above the frame and
// three below, each line with its own font, with placeholders (@@Name@@) replaced at print time by
// the scale, the map's attributes, the sheet and the scale bar. Its layout moves the frame down to
// make room; its texts are kept in ".out" files (out_file.h).
#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "app/gui/reports/print/device_measure.h"
#include "app/gui/reports/print/text_element.h"
#include "app/gui/reports/word/report_services.h"

class CMapOutsideBase : public ISDMapFrame, public TDeviceMeasure {};

// What the placeholders stand for.
struct TOutsideValues {
  int Scale = 0;
  int EKNM = 0;
  std::string Name, Obshtina, Oblast, KoordSistema, Sheet;
};
// Each placeholder with its value, in the order they are replaced.
std::vector<std::pair<QString, QString>> PlaceholderValues(const TOutsideValues& values);

class CSimpleOutside : public CMapOutsideBase {
public:
  int LowerTop = 0;     // the frame's lower edge after the layout
  int UpperBottom = 0;  // where the upper blocks end, 4 mm above the frame
  TOutsideBlocks Blocks;

  CSimpleOutside();

  void CalcLayout(QPaintDevice* reference, const TDRect& rect, TDRect& frame, TDRect& total) override;
  void Draw(QPainter& painter, const TDRect& total) override;
  bool HasSettings() override { return true; }
  bool EditSettings() override;
  std::string GetName() override { return {}; }

  void Assign(const CSimpleOutside& other);
  // The placeholders of every line replaced for the document of the services, the sheet and scale.
  void Substitute(CSDReportServices& services, const QString& sheet, int scale);
  static QString ReplaceAll(const QString& text, const QString& placeholder, const QString& value);

  TextElement& UpperLeft() { return Blocks[0]; }
  TextElement& UpperMiddle() { return Blocks[1]; }
  TextElement& UpperRight() { return Blocks[2]; }
  TextElement& LowerLeft() { return Blocks[3]; }
  TextElement& LowerMiddle() { return Blocks[4]; }
  TextElement& LowerRight() { return Blocks[5]; }

private:
  // The height of a block with a gap between its lines; empty lines count as the others.
  int BlockHeight(const TextElement& block, const QPaintDevice* device) const;
};
