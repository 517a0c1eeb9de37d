// Map-sheet nomenclature of the 1970 system: zones, the sheet grids nested under the 1:100000
// sheet, the writer of sheet names and their reader with the neighbours. Names are handled as
// Windows-1251 bytes inside, so that one byte is one letter, and given out as UTF-8.
#include "shapecore/nomenclature.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "shapecore/engine_errors.h"
#include "utils/cp1251.h"
#include "utils/exception.h"
#include "utils/nx_errors.h"

namespace {

// The Windows-1251 bytes of the letters of sheet names.
constexpr unsigned char kKa = 0xCA;        // К, first letter of every name
constexpr unsigned char kCapitalA = 0xC0;  // А Б В Г follow it
constexpr unsigned char kSmallA = 0xE0;    // а б в г follow it
constexpr char kCapitalLatin[] = "ABWG";   // look-alikes accepted for А Б В Г
constexpr char kSmallLatin[] = "abwg";     // and for а б в г

constexpr double kSheet100 = 40000;  // side of a 1:100000 sheet, metres
constexpr int kZoneRows = 6;
constexpr int kZoneColumns = 8;
constexpr int kMaxSheet5000 = 256;
constexpr int kMaxRomanCell = 25;

struct Zone {
  int digit;
  double xMin, xMax, yMin, yMax;  // where the zone is recognised, exclusive
  double x0, y0;                  // north-west corner from which sheets are counted
};

constexpr Zone kZones[] = {
    {3, 4680000, 4880000, 8340000, 8660000, 4880000, 8340000},
    {5, 4500000, 4680000, 9340000, 9660000, 4740000, 9340000},
    {7, 4680000, 4860000, 9360000, 9680000, 4860000, 9360000},
    {9, 4480000, 4680000, 8320000, 8640000, 4720000, 8320000},
};

const Zone* FindZone(int digit) {
  for (const Zone& z : kZones)
    if (z.digit == digit) return &z;
  return nullptr;
}

// The levels below the 1:100000 sheet, each a square grid of its parent, cells row by row.
enum class Level { Capital, Small, Digit, Sheet5000, Roman };

int GridOf(Level level) {
  switch (level) {
    case Level::Sheet5000: return 16;
    case Level::Roman: return 5;
    default: return 2;
  }
}

std::string RomanNumeral(int n) {
  static const struct {
    int value;
    const char* text;
  } kDigits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                 {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                 {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string out;
  for (const auto& d : kDigits)
    for (; n >= d.value; n -= d.value) out += d.text;
  return out;
}

// Reads I, V and X only: a V or X right after an I subtracts 2. 0 for any other letter or an
// empty text, which no cell has.
int ReadRoman(const std::string& text) {
  int value = 0;
  char previous = 0;
  for (char c : text) {
    switch (c) {
      case 'I': value += 1; break;
      case 'V': value += previous == 'I' ? 3 : 5; break;
      case 'X': value += previous == 'I' ? 8 : 10; break;
      default: return 0;
    }
    if (value > kMaxRomanCell) return 0;
    previous = c;
  }
  return value;
}

// The cell of a grid of `cell` metres that holds the offsets (q <= 0 northing, r >= 0 easting) from
// its north-west corner; the offsets move into that cell.
struct Cell {
  int row, column;
};
Cell EnterCell(double& q, double& r, double cell) {
  const Cell c{static_cast<int>(std::trunc(-q / cell)), static_cast<int>(std::trunc(r / cell))};
  q += cell * c.row;
  r -= cell * c.column;
  return c;
}

// A sheet below the zone: the 1:100000 row and column and the cells of the levels under it.
struct Step {
  Level level;
  int row, column;
};
struct Sheet {
  const Zone* zone;
  int row, column;
  std::vector<Step> steps;
};

// The exception carries the bare text of the code, as printing dialogs show it.
[[noreturn]] void Invalid() {
  std::string text;
  Nxerrors::LoadResStrEx(engine_error::kBadNomenclature, text);
  throw Exception(text, engine_error::kBadNomenclature);
}

bool IsSeparator(unsigned char c) { return c == ' ' || c == '-'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// 0..3 for А Б В Г (or their Latin look-alikes) from `first`, else -1.
int QuarterLetter(unsigned char c, unsigned char first, const char* latin) {
  if (c >= first && c < first + 4) return c - first;
  for (int i = 0; i < 4; ++i)
    if (c == static_cast<unsigned char>(latin[i])) return i;
  return -1;
}

Step QuarterStep(Level level, int index) { return {level, index / 2, index % 2}; }

void RequireScale(double scale, double wanted) {
  if (scale != wanted) Invalid();
}

// The head "К-3-45" and the normalised rest of the name: the text after the first hyphen (after
// the first space when there is no hyphen) is `kept`; the first hyphen, the first space and every
// parenthesis are dropped from the rest.
struct Parts {
  int zone, number;
  std::string rest, kept;
};

Parts ReadHead(const std::string& s) {
  std::size_t i = 0;
  const auto at = [&](std::size_t k) -> unsigned char { return k < s.size() ? s[k] : 0; };
  if (at(i) == kKa || at(i) == 'K') {
    ++i;
    if (IsSeparator(at(i))) ++i;
  }
  if (!IsDigit(at(i))) Invalid();
  Parts p{at(i++) - '0', 0, {}, {}};
  if (IsSeparator(at(i))) ++i;
  if (!IsDigit(at(i)) || !IsDigit(at(i + 1))) Invalid();
  p.number = (at(i) - '0') * 10 + (at(i + 1) - '0');
  i += 2;
  if (IsSeparator(at(i))) ++i;
  std::string rest = s.substr(std::min(i, s.size()));
  const std::size_t hyphen = rest.find('-');
  if (hyphen != std::string::npos) {
    p.kept = rest.substr(hyphen + 1);
    rest.erase(hyphen, 1);
  }
  const std::size_t space = rest.find(' ');
  if (space != std::string::npos) {
    if (hyphen == std::string::npos) p.kept = rest.substr(space + 1);
    rest.erase(space, 1);
  }
  for (char c : rest)
    if (c != '(' && c != ')') p.rest += c;
  return p;
}

// The levels named by the rest of a name, checked against the scale.
std::vector<Step> ReadSteps(const Parts& p, double scale) {
  std::vector<Step> steps;
  const std::string& rest = p.rest;
  std::size_t i = rest.find_first_not_of(' ');
  if (i == std::string::npos) {
    RequireScale(scale, 100000);
    return steps;
  }
  if (IsDigit(rest[i])) {
    int n = 0;
    for (; i < rest.size() && IsDigit(rest[i]) && n <= kMaxSheet5000; ++i)
      n = n * 10 + (rest[i] - '0');
    if (n < 1 || n > kMaxSheet5000) Invalid();
    steps.push_back({Level::Sheet5000, (n - 1) / 16, (n - 1) % 16});
    const std::string tail = rest.substr(i);
    if (scale == 5000 && tail.empty()) return steps;
    if (scale != 1000 || tail != p.kept) Invalid();
    const int k = ReadRoman(p.kept);
    if (k < 1) Invalid();
    steps.push_back({Level::Roman, (k - 1) / 5, (k - 1) % 5});
    return steps;
  }
  const int capital = QuarterLetter(rest[i], kCapitalA, kCapitalLatin);
  if (capital < 0) Invalid();
  steps.push_back(QuarterStep(Level::Capital, capital));
  if (++i == rest.size()) return RequireScale(scale, 50000), steps;
  const int small = QuarterLetter(rest[i], kSmallA, kSmallLatin);
  if (small < 0) Invalid();
  steps.push_back(QuarterStep(Level::Small, small));
  if (++i == rest.size()) return RequireScale(scale, 25000), steps;
  if (rest[i] < '1' || rest[i] > '4') Invalid();
  steps.push_back(QuarterStep(Level::Digit, rest[i] - '1'));
  if (++i == rest.size()) return RequireScale(scale, 10000), steps;
  const int k = ReadRoman(rest.substr(i));
  if (k < 1) Invalid();
  steps.push_back({Level::Roman, (k - 1) / 5, (k - 1) % 5});
  return steps;
}

Sheet ReadSheet(const std::string& name, double scale) {
  const Parts p = ReadHead(name);
  Sheet sheet{FindZone(p.zone), p.number / 10, p.number % 10, {}};
  // Only the sheets that the writer names: rows 1..6 and columns 1..8 of the zone.
  if (sheet.zone == nullptr || sheet.row < 1 || sheet.row > kZoneRows || sheet.column < 1 ||
      sheet.column > kZoneColumns)
    Invalid();
  sheet.steps = ReadSteps(p, scale);
  return sheet;
}

TUWindow WindowOf(const Sheet& sheet) {
  double north = sheet.zone->x0 - kSheet100 * sheet.row;
  double west = sheet.zone->y0 + kSheet100 * sheet.column;
  double size = kSheet100;
  for (const Step& s : sheet.steps) {
    size /= GridOf(s.level);
    north -= size * s.row;
    west += size * s.column;
  }
  return {west, north - size, west + size, north};
}

// One cell over in the direction (dRow, dColumn); at a parent's border the cell wraps to the far
// side of its grid and the parent moves the same way. The 1:100000 sheet moves in the zone's grid;
// none lies beyond it.
std::optional<Sheet> Neighbour(Sheet sheet, int dRow, int dColumn) {
  for (auto s = sheet.steps.rbegin(); s != sheet.steps.rend(); ++s) {
    const int grid = GridOf(s->level);
    const int row = s->row + dRow, column = s->column + dColumn;
    s->row = (row + grid) % grid;
    s->column = (column + grid) % grid;
    if (row == s->row && column == s->column) return sheet;
  }
  sheet.row += dRow;
  sheet.column += dColumn;
  if (sheet.row < 1 || sheet.row > kZoneRows || sheet.column < 1 || sheet.column > kZoneColumns)
    return std::nullopt;
  return sheet;
}

int CellNumber(const Step& s) { return s.row * GridOf(s.level) + s.column + 1; }

std::string HeadText(const Sheet& sheet) {
  std::string out;
  out += static_cast<char>(kKa);
  out += '-' + std::to_string(sheet.zone->digit) + '-' + std::to_string(sheet.row) +
         std::to_string(sheet.column);
  return out;
}

// A neighbour's name with a hyphen before every part. In a 1:1000 name the 1:5000 number of a
// neighbour still inside the sheet's own 1:5000 sheet is padded to width 3, as sheet frames print
// it.
std::string NeighbourName(const std::optional<Sheet>& neighbour, const Sheet& own) {
  if (!neighbour) return {};
  std::string out = HeadText(*neighbour);
  for (std::size_t i = 0; i < neighbour->steps.size(); ++i) {
    const Step& s = neighbour->steps[i];
    const int index = s.row * 2 + s.column;
    out += '-';
    switch (s.level) {
      case Level::Capital: out += static_cast<char>(kCapitalA + index); break;
      case Level::Small: out += static_cast<char>(kSmallA + index); break;
      case Level::Digit: out += static_cast<char>('1' + index); break;
      case Level::Sheet5000: {
        const int n = CellNumber(s);
        const bool padded = i + 1 < neighbour->steps.size() && n == CellNumber(own.steps[i]);
        std::string digits = std::to_string(n);
        if (padded && digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
        out += '(' + digits + ')';
        break;
      }
      case Level::Roman: out += RomanNumeral(CellNumber(s)); break;
    }
  }
  return cp1251::decode(out);
}

}  // namespace

int Calc_Zona(double X, double Y, int* zone) {
  *zone = 0;
  for (const Zone& z : kZones)
    if (X > z.xMin && X < z.xMax && Y > z.yMin && Y < z.yMax) *zone = z.digit;
  return *zone != 0;
}

bool Calc_NomerKartenList(int scale, int zone, double X, double Y, std::string* name) {
  static constexpr int kScales[] = {100000, 50000, 25000, 20000, 10000, 5000, 2000, 1000};
  const Zone* z = FindZone(zone);
  if (z == nullptr || std::find(std::begin(kScales), std::end(kScales), scale) == std::end(kScales))
    return false;
  double q = X - z->x0, r = Y - z->y0;
  if (q > 0 || r < 0) return false;
  const Cell sheet = EnterCell(q, r, kSheet100);
  if (sheet.row < 1 || sheet.row > kZoneRows || sheet.column < 1 || sheet.column > kZoneColumns)
    return false;
  std::string out = HeadText({z, sheet.row, sheet.column, {}});
  if (scale != 100000) out += '-';
  if (scale == 5000 || scale == 1000) {
    const Cell c = EnterCell(q, r, 2500);
    out += '(' + std::to_string(c.row * 16 + c.column + 1) + ')';
    if (scale == 1000) {
      const Cell k = EnterCell(q, r, 500);
      out += '-' + RomanNumeral(k.row * 5 + k.column + 1);
    }
  } else if (scale != 100000) {
    const Cell capital = EnterCell(q, r, 20000);
    out += static_cast<char>(kCapitalA + capital.row * 2 + capital.column);
    if (scale != 50000) {
      const Cell small = EnterCell(q, r, 10000);
      out += static_cast<char>(kSmallA + small.row * 2 + small.column);
    }
    if (scale == 10000 || scale == 2000) {
      const Cell digit = EnterCell(q, r, 5000);
      out += static_cast<char>('1' + digit.row * 2 + digit.column);
    }
    if (scale == 2000) {
      const Cell k = EnterCell(q, r, 1000);
      out += '-' + RomanNumeral(k.row * 5 + k.column + 1);
    }
  }
  *name = cp1251::decode(out);
  return true;
}

void EvalNomenklatur(const char* name, double scale, std::string* west, std::string* north,
                     std::string* east, std::string* south, TUWindow* window) {
  std::string bytes;
  try {
    bytes = cp1251::encode(name == nullptr ? "" : name);
  } catch (const cp1251::EncodeError&) {
    Invalid();
  }
  const Sheet sheet = ReadSheet(bytes, scale);
  *west = NeighbourName(Neighbour(sheet, 0, -1), sheet);
  *north = NeighbourName(Neighbour(sheet, -1, 0), sheet);
  *east = NeighbourName(Neighbour(sheet, 0, 1), sheet);
  *south = NeighbourName(Neighbour(sheet, 1, 0), sheet);
  *window = WindowOf(sheet);
}
