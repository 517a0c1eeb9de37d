// The ".out" files: read and written through the INI files of the platform, in Windows-1251.
#include "app/gui/reports/print/out_file.h"

#include <algorithm>
#include <string>

#include "platform/ini/mem_ini_file.h"

namespace {

// The largest point size a font takes; a larger one reads as the default, as one that is no number.
constexpr int kMaxPoints = 1638;

// The style: bold, italic, underline, strike-out as "0" or "1".
QString StyleText(const QFont& font) {
  // The order of the flags is the file format and must match ApplyStyle: bold with underline gives
  // "1010".
  QString style;
  for (const bool on : {font.bold(), font.italic(), font.underline(), font.strikeOut()}) style += on ? '1' : '0';
  return style;
}

// A short text is padded with zeros so that the four indexes below exist: "1" becomes "1000", bold
// only. Any character but '0' switches its flag on, and characters after the fourth are ignored.
void ApplyStyle(QFont& font, std::string style) {
  style.resize(std::max<std::size_t>(style.size(), 4), '0');
  font.setBold(style[0] != '0');
  font.setItalic(style[1] != '0');
  font.setUnderline(style[2] != '0');
  font.setStrikeOut(style[3] != '0');
}

std::string Key(const char* name, int line) { return name + std::to_string(line + 1); }

}  // namespace

// Blocks and sections are paired by index, so their order must agree. Each font is changed in
// place, which is what keeps the attributes that the file does not hold.
void ReadOutFile(const std::filesystem::path& file, TOutsideBlocks& blocks) {
  const ini::TMemIniFile ini(file);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const char* section = kOutsideSections[b];
    TextElement& block = blocks[b];
    for (int line = 0; line < block.Count; ++line) {
      const auto i = static_cast<std::size_t>(line);
      block.Texts[i] = QString::fromStdString(ini.ReadString(section, Key("Text", line), ""));
      QFont& font = block.Fonts[i];
      font.setFamily(QString::fromStdString(ini.ReadString(section, Key("FontName", line), kDefaultLineFace)));
      const int points = ini.ReadInteger(section, Key("FontSize", line), kDefaultLinePoints);
      // Sizes 1 to 1638 are taken; 0, 2000 or the -1 that Qt reports for a font sized in pixels
      // give the default.
      font.setPointSize(points > 0 && points <= kMaxPoints ? points : kDefaultLinePoints);
      ApplyStyle(font, ini.ReadString(section, Key("FontStyle", line), "0000"));
    }
  }
}

void WriteOutFile(const std::filesystem::path& file, const TOutsideBlocks& blocks) {
  ini::TMemIniFile ini(file);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const char* section = kOutsideSections[b];
    const TextElement& block = blocks[b];
    for (int line = 0; line < block.Count; ++line) {
      const auto i = static_cast<std::size_t>(line);
      const QFont& font = block.Fonts[i];
      ini.WriteString(section, Key("Text", line), block.Texts[i].toStdString());
      ini.WriteString(section, Key("FontName", line), font.family().toStdString());
      ini.WriteInteger(section, Key("FontSize", line), font.pointSize());
      ini.WriteString(section, Key("FontStyle", line), StyleText(font).toStdString());
    }
  }
  // The loop only fills the INI object in memory; without this call nothing reaches the file.
  ini.UpdateFile();
}
