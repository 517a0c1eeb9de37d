// The rules of the import engine that need no map: how a layer block's name, a record's class,
// angle and number become a layer, a chain type, a rotation and register numbers, and the engine's
// texts. Every engine instance uses these, so that they are written once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TPrimitivePG;
struct TSDRegConturiData;

namespace import_rules {

// A sub-compartment's DL or PODOTDEL without a text, as a placeholder carries it and an export
// writes it; a file row whose part is blank keeps it, so the row reads back as it was written.
inline constexpr const char* kBlankForestPart = " ";

// The layer blocks of an exchange file the engine knows, by name (compared exactly).
enum class LayerBlock { Cadaster, Regplan, Leso, Shemi, Other };
inline constexpr const char* kCadasterName = "CADASTER";
inline constexpr const char* kRegplanName = "REGPLAN";
inline constexpr const char* kLesoName = "LESO";
inline constexpr const char* kShemiName = "SHEMI";
LayerBlock BlockOf(const std::string& layerName);

// The polygon type (and user index) of a contour of that type in that layer block.
int PolygonType(int contourType, const std::string& layerName);

// Grads of a file, counted clockwise from north, as radians counted from the x axis; not reduced
// to one turn.
double RotationFromGrads(double grads);

// Which layer a line goes to by its class as read: 20 to 99 the history layer, 200 and above the
// project layer, any other class the current layer.
enum class LineTarget { Current, History, Project };
LineTarget LineTargetOf(int lineClass);
// The class by its last decimal digit, keeping the sign (-13 gives -3).
int ReducedLineClass(int lineClass);
inline constexpr int kFirstLineClass = 0, kLastLineClass = 4;
// A chain of class 0 takes its type from its user-object class: 255 without one or for a code that
// reads as 0, else 254 (a code that is no number counts as 255, which is not 0).
inline constexpr int kChainTypeUnsplitZero = 255, kChainTypeUnsplit = 254;
int ChainTypeFromCode(bool classFound, const std::string& code);

// The number of a geodetic point's register row: the file's number whole, empty for 0 and for none;
// nothing for a number longer than the register's column holds, which the import then says.
std::optional<std::string> GeosetNumber(int pointNumber);
std::string GeosetNumberWarning(int pointNumber);
// The same for a point a file names by its type code and number (KOR, KPT): there 0 is a number
// the surveyor wrote, kept as "0" so that an RGO station of that name finds the point.
std::optional<std::string> NamedPointNumber(int pointNumber);
// A regulation contour's parts from its contour number: number, quarter, parcel, sub-number.
void SplitRegConturCode(std::int64_t number, TSDRegConturiData& contour);

// An identifier without the blanks and control characters around it.
std::string TrimmedIdent(const std::string& ident);

// The warning for a user index above the layer's highest of its kind (kind names below).
std::string UserIndexWarning(const char* kindName, int userIndex);
inline constexpr const char* kPointKind = "геодезична точка";
inline constexpr const char* kLineKind = "линия";
inline constexpr const char* kSignKind = "условен знак";
inline constexpr const char* kTextKind = "текст";
inline constexpr const char* kContourKind = "контур";

// Takes the polygon's row out of its table: a polygon made and refused in one run was never in the map.
void ErasePolygon(TPrimitivePG& polygons, int info);

}  // namespace import_rules
