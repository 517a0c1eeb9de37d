// The field-text helpers shared by the Word reports, the register queries and the cadastre search
// sheets: a joiner of texts and a cache of classifier texts, one query per (type, code) pair for
// the cache's owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "app/core/semantic/common/semantic_error.h"

// The first text, then the second and the third when not empty, each after the separator when
// the result so far is not empty.
std::string JoinNonEmpty(const std::string& separator, const std::string& first, const std::string& second,
                         const std::string& third);

// Classifier texts by the key type * 2^32 + code (the code as a signed 32-bit value).
class TClfTextCache : public std::unordered_map<std::int64_t, std::string> {
public:
  static constexpr std::size_t kBuckets = 100;
  TClfTextCache() : unordered_map(kBuckets) {}
  static std::int64_t Key(std::uint8_t type, std::int32_t code) {
    return static_cast<std::int64_t>(type) * (std::int64_t{1} << 32) + code;
  }
};

// The cached text of (type, code), else the store's GetDescr text, cached; a code the classifier
// lacks (its semantic-data exception) gives an empty text, cached too. Other failures pass.
template <class Store>
std::string GetCachedClfText(TClfTextCache& cache, std::uint8_t type, std::int32_t code, Store& store) {
  const std::int64_t key = TClfTextCache::Key(type, code);
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  std::string text;
  try {
    text = store.GetDescr(type, code, false);
  } catch (const ESemanticData&) {
    text.clear();
  }
  return cache.emplace(key, std::move(text)).first->second;
}

// A classifier text as the display mode shows it: 0 the code, 1 the text, 2 "(code)text"; a code
// without a text shows nothing in every mode.
std::string ClfDisplayText(std::uint8_t mode, int code, const std::string& text);

namespace db {
class Field;
}
class CPostCodeClf;
class CSDBase;
class TDBHintGrid;

// The field-text context of a register window or the queries dialog: its handlers turn stored
// codes, dates, shares, owners and documents of a grid's row into display text.
struct CRepFieldTexts {
  // The database the texts refer to; the classifier and owner texts need the cadastre's.
  CSDBase* SD = nullptr;
  TClfTextCache ClfCache;
  TClfTextCache RegClfCache;  // kept by the owner for the regulation classifier
  // Set: the codes by ordinance no. 14; clear: those by ordinance no. 5.
  bool Numbering14 = false;
  // 0 the code, 1 the classifier's text, 2 both.
  std::uint8_t DisplayMode = 2;
  // The text of a cadastre classifier code (raising ESemanticData for a missing one); the
  // program's cadastre classifier when empty.
  std::function<std::string(int type, int code)> ClfDescr;
  // The postcodes of the owners' addresses; none when null.
  CPostCodeClf* PostCodes = nullptr;

  // The classifier text of the pair the numbering takes, shown by the display mode.
  std::string GetClfFieldText(int type5, int type14, int code14, int code5);

  // The handlers, each for a grid column of the field.
  std::string IdealPartText(const db::Field& field);
  std::string ApIdealPartText(const db::Field& field);
  std::string OneDecimalText(const db::Field& field);
  std::string VidsText(const db::Field& field);
  std::string StreetText(const db::Field& field);
  std::string DateText(const db::Field& field);
  std::string SubtypeText(const db::Field& field);
  std::string ConstrText(const db::Field& field);
  std::string PravotypeText(const db::Field& field);
  std::string PersonAddressText(const db::Field& field);
  std::string EmptyText(const db::Field& field);
  std::string DocumentText(const db::Field& field);

private:
  bool OnCadastre() const;
  std::string ClfText(const db::Field& field, int type);
};

// The field's column shown last in the grid with the title, its cells made by the handler (none:
// the field's own text). False, and nothing changed, when the grid's data set has no such field.
using TFieldTextHandler = std::function<std::string(const db::Field& field)>;
bool AddGridColumn(TDBHintGrid& grid, const std::string& fieldName, const std::string& title,
                   TFieldTextHandler handler);
