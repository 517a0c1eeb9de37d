// The out-of-frame decoration of a printed map: three blocks of three lines above the frame and
// three below, each line with its own font, with placeholders (@@Name@@) replaced at print time by
// the scale, the map's attributes, the sheet and the scale bar. Its layout moves the frame down to
// make room; its texts are kept in ".out" files (INI files in Windows-1251).
#pragma once

#include <QFont>
#include <QString>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/reports/print/device_measure.h"
#include "app/reports/word/report_services.h"

// One block of lines, the top line first.
struct TextElement {
  static constexpr int kLines = 3;

  int Count = kLines;
  std::vector<QString> Texts;
  std::vector<QFont> Fonts;

  TextElement();
  // Every placeholder of the list replaced by its value in every line, in the list's order.
  void Substitute(const std::vector<std::pair<QString, QString>>& values);
};

// The blocks in the order upper-left, upper-middle, upper-right, lower-left, lower-middle,
// lower-right: the ".out" file's sections.
using TOutsideBlocks = std::array<TextElement, 6>;
inline constexpr std::array<const char*, 6> kOutsideSections = {"UpperLeft", "UpperMiddle", "UpperRight",
                                                                 "DownLeft",  "DownMiddle",  "DownRight"};

// The class library's default font of a line, and the font of a new decoration's scale line.
QFont DefaultLineFont();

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

// The eighteen lines of a ".out" file read into the blocks: texts, face names, point sizes and
// styles; missing keys read their defaults, and a line's colour and character set stay as they were.
void ReadOutFile(const std::filesystem::path& file, TOutsideBlocks& blocks);
// Writes the eighteen lines; Exception when a text cannot be written in Windows-1251 or the file
// cannot be written (nothing is left half-written).
void WriteOutFile(const std::filesystem::path& file, const TOutsideBlocks& blocks);
