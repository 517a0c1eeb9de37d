// Case folding of Latin and Cyrillic letters and the SQLite collations and functions built on it.
#include "platform/db/cyrillic_collation.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "platform/db/db_error.h"

namespace db {

namespace {

// Decodes one UTF-8 character; a malformed byte stands for itself so that any text orders.
char32_t nextChar(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra <= 0 || i + extra >= s.size()) {
    ++i;
    return b;
  }
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return cp;
}

char32_t toUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0x0430 && c <= 0x044F) return c - 0x20;  // а..я
  if (c >= 0x0450 && c <= 0x045F) return c - 0x50;  // ѐ..џ
  if (c == 0x0491) return 0x0490;                   // ґ
  return c;
}

char32_t toLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if (c == 0x0490) return 0x0491;
  return c;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int compareFolded(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    char32_t x, y;
    if ((ca | cb) < 0x80) {  // the common all-ASCII step without decoding
      x = toUpper(ca), y = toUpper(cb), ++i, ++j;
    } else {
      x = toUpper(nextChar(a, i)), y = toUpper(nextChar(b, j));
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int compareBytes(std::string_view a, std::string_view b) {
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string mapCase(std::string_view s, char32_t (*map)(char32_t)) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) append(out, map(nextChar(s, i)));
  return out;
}

int textCollation(void*, int na, const void* a, int nb, const void* b) {
  return compareText({static_cast<const char*>(a), std::size_t(na)}, {static_cast<const char*>(b), std::size_t(nb)});
}

int noCaseCollation(void*, int na, const void* a, int nb, const void* b) {
  return compareFolded({static_cast<const char*>(a), std::size_t(na)}, {static_cast<const char*>(b), std::size_t(nb)});
}

template <std::string (*Map)(std::string_view)>
void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string out = Map({text, std::size_t(sqlite3_value_bytes(argv[0]))});
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

int compareText(std::string_view a, std::string_view b) {
  const int c = compareFolded(a, b);
  return c != 0 ? c : compareBytes(a, b);
}

int compareTextNoCase(std::string_view a, std::string_view b) { return compareFolded(a, b); }

std::string upperText(std::string_view utf8) { return mapCase(utf8, toUpper); }
std::string lowerText(std::string_view utf8) { return mapCase(utf8, toLower); }

void registerTextFunctions(sqlite3* connection) {
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  int rc = sqlite3_create_collation(connection, kTextCollation, SQLITE_UTF8, nullptr, textCollation);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_collation(connection, kNoCaseCollation, SQLITE_UTF8, nullptr, noCaseCollation);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(connection, "upper", 1, flags, nullptr, caseFunction<upperText>, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(connection, "lower", 1, flags, nullptr, caseFunction<lowerText>, nullptr, nullptr);
  if ((rc & 0xFF) == SQLITE_NOMEM) {
    const char* file = sqlite3_db_filename(connection, "main");
    throw DbWriteError(write_failure::Cause::NoMemory, file ? file : "");
  }
  if (rc != SQLITE_OK) throwEngineError(engine_code::kGeneral, sqlite3_errmsg(connection));
}

}  // namespace db
