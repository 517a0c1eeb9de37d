// The readers of the raster images the raster view opens (BMP through the bitmap library, JPEG
// through Qt's image decoder, TIFF strip by strip with libtiff) and the geometry of its rotation
// dialog. JPEG and TIFF images are placed at the origin with pixels of 1 by 1; their rows are held
// bottom-up, each padded to 4 bytes, colours as blue, green, red.
#pragma once

#include <memory>
#include <string>

#include "planemath/plane_geometry.h"
#include "planemath/plane_types.h"

class DIBitmap_cl;

// Each raises on a file it cannot read, and before any pixel memory is taken on one whose header
// claims more than the file holds or than the view holds in memory; TIFF refuses every layout but
// one byte (palette or grey) or three bytes (RGB) per pixel in strips.
std::unique_ptr<DIBitmap_cl> LoadBmp(const std::string& fileName);
std::unique_ptr<DIBitmap_cl> LoadJpeg(const std::string& fileName);
std::unique_ptr<DIBitmap_cl> LoadTiff(const std::string& fileName);

// The rotation of the image about the centre by the angle in degrees, counter-clockwise unless
// `clockwise`.
TrMatrix33_cl RotationAbout(const PlanePnt_st& centre, double degrees, bool clockwise);

// The angle at p1 between the legs to p0 and p2, 0 to 180 degrees; raises when p1 coincides with
// either of them.
double PickedAngle(const PlanePnt_st& p0, const PlanePnt_st& p1, const PlanePnt_st& p2);
