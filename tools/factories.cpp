// The exported factories of the six drawing tools.
#include <new>

#include "tools/drawing_tools.h"
#include "tools/nx_brush.h"
#include "tools/nx_image_x.h"
#include "tools/nx_pen.h"
#include "tools/nx_raster.h"
#include "tools/nx_symbol.h"
#include "tools/nx_text.h"

// Each factory uses the non-throwing new, so a failed allocation of the tool comes back as a null
// pointer, and returns the concrete class as its interface, to be released through Free.
IPen* Pen_Create() { return new (std::nothrow) tools::NxPen; }
IText* Text_Create() { return new (std::nothrow) tools::NxText; }
ISymbol* Symbol_Create() { return new (std::nothrow) tools::NxSymbol; }
IBrush* Brush_Create() { return new (std::nothrow) tools::NxBrush; }
IRaster* Raster_Create() { return new (std::nothrow) tools::NxRaster; }
IImageX* ImageX_Create() { return new (std::nothrow) tools::NxImageX; }
