// The answers of the application map view to the editing commands, so that graphic edits keep
// the semantic databases in step: the data of a new primitive, the area of a changed polygon, the
// records of a deleted primitive and the name of a primitive in the deletion list. A semantic
// error is shown through the prompts and the edit goes on.
#pragma once

#include <string>

class CMapDocument;
class TPrimitive;
class TPrimitivePG;
class UserPrompts;

// Polygons of this type carry no area into the registers.
inline constexpr int kAreaFreePolygonType = 4;

// The current layer's database asked for the data of the positioned new primitive.
bool OnNewPrimitiveData(CMapDocument& document, TPrimitive* primitive);
// Writes the positioned polygon's area into its property (cadastre) or contour (regulation plan)
// where it differs. Raises "Невалиден обект за семантични данни." for a database of either kind
// that is not of its class.
void UpdatePolygonArea(CMapDocument& document, UserPrompts& prompts, TPrimitivePG* polygon);
// Logs for deletion the record of the positioned primitive about to be deleted: the property of a
// cadastre polygon, the record of a geodetic point, the contour of a regulation polygon.
void OnBeforeDelete(CMapDocument& document, UserPrompts& prompts, TPrimitive* primitive);
// The identifying text of the positioned primitive given by the database of its layer.
std::string OnPrimitiveName(CMapDocument& document, TPrimitive* primitive);
