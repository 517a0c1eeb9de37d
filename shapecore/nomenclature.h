// Names of the map sheets of the 1970 coordinate system: the zone of a point, the sheet of a scale
// that holds a point, and a sheet name read back into its window and the names of its neighbours.
// Used by printing, sheet frames and reports. Names are UTF-8; every function is re-entrant.
#pragma once

#include <string>

#include "utils/transform_helpers.h"

// Coordinates are geodetic: X the northing, Y the easting (metres). Non-zero when (X, Y) lies in
// one of the zones 3, 5, 7, 9; `*zone` is that zone, or 0.
int Calc_Zona(double X, double Y, int* zone);

// The name of the sheet of `scale` (100000, 50000, 25000, 20000, 10000, 5000, 2000, 1000) in
// `zone` that holds (X, Y), such as "К-3-45-Аа1-XII". False, with `*name` untouched, for an
// unknown zone or scale or a point outside the zone's sheets.
bool Calc_NomerKartenList(int scale, int zone, double X, double Y, std::string* name);

// Reads the sheet name `name` of `scale`: `*window` becomes the sheet in the map's order (x
// easting, y northing) and the four outputs the names of its neighbours, empty where the
// neighbour would lie outside the zone's sheets. Raises the numbered error "Невалидна
// номенклатура" for a name that cannot be read or does not fit the scale; nothing is written then.
void EvalNomenklatur(const char* name, double scale, std::string* west, std::string* north,
                     std::string* east, std::string* south, TUWindow* window);
