// TextElement: one block of three lines of the out-of-frame texts, each line with its font; six
// blocks make a decoration and a ".out" file.
#pragma once

#include <QFont>
#include <QString>

#include <array>
#include <utility>
#include <vector>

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

// The class library's default font of a line, also what a ".out" file that names none reads as.
inline constexpr const char* kDefaultLineFace = "MS Sans Serif";
inline constexpr int kDefaultLinePoints = 8;
QFont DefaultLineFont();
