// Test helpers: a white image of a known resolution to draw on, and questions about its pixels.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>

namespace tools::test {

inline constexpr int kPixelsPerMm = 10;
inline constexpr QRgb kWhite = 0xFFFFFFFF;

// A white image of `width` × `height` pixels at ten pixels per millimetre.
QImage Canvas(int width, int height);

// The window system's 0x00BBGGRR value of an opaque Qt colour, and back.
std::uint32_t Ref(QRgb rgb);

bool IsInk(const QImage& image, int x, int y);  // not white
bool IsColor(const QImage& image, int x, int y, QRgb rgb);
int InkCount(const QImage& image, const QRect& area);
// The smallest rectangle holding every non-white pixel; empty when there is none.
QRect InkBounds(const QImage& image);

}  // namespace tools::test
