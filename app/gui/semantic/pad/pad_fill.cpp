// The PAD fill rules of the record sheets.
#include "app/gui/semantic/pad/pad_fill.h"

#include <cmath>

#include "app/gui/semantic/cadastre/pravo_record.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"

namespace padfill {

namespace {

using S = PadStep;

// Copies values from a found PAD row into the named controls of a record sheet. FillRules picks a
// table of column, control and step for the sheet and property kind; FillFromRow walks that table,
// reads each column and writes through the PadFillTarget interface, so nothing here touches
// widgets directly. These small readers turn a missing or null column into an empty optional,
// which the later steps test instead of the field. Shares take a detour through IdealPart, which
// settles numerator and denominator together.
const db::Field* FieldOf(db::DataSet& row, const char* name) { return name ? row.findField(name) : nullptr; }

std::optional<std::int64_t> IntOf(const db::Field* field) {
  if (!field || field->isNull()) return std::nullopt;
  return field->asInt();
}

std::optional<double> RealOf(const db::Field* field) {
  if (!field || field->isNull()) return std::nullopt;
  return field->asFloat();
}

std::string NumberText(std::optional<std::int64_t> value) { return value ? std::to_string(*value) : std::string(); }

}  // namespace

std::vector<PadFillRule> FillRules(PadSheet sheet, int imotKind) {
  constexpr int kLand = 0, kBuilding = 1, kUnit = 2;
  switch (sheet) {
    case PadSheet::kPerson:
      // imotKind plays no part for a person.
      return {{"NState", "edCountry", S::kText},
              {"Ekatte", "edEknm", S::kText},
              {"AddrNum", "AddrNumEdit", S::kText},
              {"AddrVhod", "AddrVhodEdit", S::kText},
              {"AddrEt", "AddrEtEdit", S::kText},
              {"AddrAp", "AddrApEdit", S::kText},
              {"SubType", "clfSubtype", S::kClassifier},
              {"EgnBStat", "edNumber", S::kText},
              {"Name", "edName", S::kText}};
    case PadSheet::kImot:
      switch (imotKind) {
        case kLand: return {{"AddrNum", "AddrNumEdit", S::kText}, {"OldNum", "edOldIdent", S::kText}};
        case kBuilding:
          // Et1Edit receives a difference, SgradaEts less SgradaEt1s, while EtEdit takes
          // SgradaEt1s as it stands.
          return {{"AddrNum", "AddrNumEdit", S::kText},  {"SgradaNum", "AddrBlokEdit", S::kInteger},
                  {"SgradaEt1s", "EtEdit", S::kInteger}, {"SgradaEts", "Et1Edit", S::kFloorsBelow, "SgradaEt1s"},
                  {"ApGodina", "GodEdit", S::kInteger},  {"ApConstr", "clfConstr", S::kClassifier}};
        case kUnit:
          return {{"AddrNum", "AddrNumEdit", S::kText},
                  {"SgradaNum", "AddrBlokEdit", S::kInteger},
                  {"AddrVhod", "AddrVhodEdit", S::kText},
                  {"ApEt", "AddrEtEdit", S::kText},
                  {"ApApart", "AddrApEdit", S::kText}};
        // Also reached with -1, which the panel passes when it has no ImotKind callback.
        default: return {{"AddrNum", "AddrNumEdit", S::kText}};
      }
    case PadSheet::kPravo: {
      // These two rules hold for every kind; an unknown kind gets nothing more.
      std::vector<PadFillRule> rules = {{"DocNum", "edDocnum", S::kText}, {"DocDate", "DocDateDTP", S::kDate}};
      if (imotKind == kLand) {
        rules.push_back({"IdealCh", "edChPart", S::kIdealPart, "IdealZn", "edZnPart"});
        rules.push_back({"DocArea", "edDocarea", S::kReal});
      } else if (imotKind == kBuilding || imotKind == kUnit) {
        rules.push_back({"ApVids", "clfVids", S::kClassifier});
        rules.push_back({"ApIdealCh", "edChPart", S::kIdealPart, "ApIdealZn", "edZnPart"});
        rules.push_back({"ApDocArea", "edDocarea", S::kReal});
      }
      return rules;
    }
  }
  return {};
}

std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> IdealPart(std::optional<std::int64_t> numerator,
                                                                              std::optional<double> denominator) {
  constexpr std::int64_t kPercentWhole = 10000;
  // An empty numerator does not equal -1, so it falls through to the plain case and stays empty.
  if (numerator == -1) {
    if (!denominator) return {std::nullopt, std::nullopt};
    // A percentage of 12.5 becomes 1250 over 10000. Rounding matters: 0.29 * 100 comes out just
    // under 29 in floating point, and a plain cast would give 28.
    return {std::llround(*denominator * 100), kPercentWhole};
  }
  std::optional<std::int64_t> whole;
  // The cast drops any fraction, so 1000.0 becomes 1000.
  if (denominator) whole = static_cast<std::int64_t>(*denominator);
  return {numerator, whole};
}

void FillFromRow(PadSheet sheet, int imotKind, db::DataSet& row, PadFillTarget& target) {
  const bool overwrite = sheet == PadSheet::kPerson;
  // The person sheet takes what the row has; the others fill only an empty edit, with an empty text
  // for a null column.
  const auto put = [&](const char* control, bool present, const std::string& text) {
    if (overwrite ? present : target.Text(control).empty()) target.SetText(control, text);
  };
  for (const PadFillRule& rule : FillRules(sheet, imotKind)) {
    const db::Field* field = FieldOf(row, rule.column);
    // A column the row lacks leaves its control untouched, unlike a null column, which still goes
    // through its step.
    if (!field) continue;
    const bool present = !field->isNull();
    switch (rule.step) {
      case S::kText: put(rule.control, present, present ? field->asString() : std::string()); break;
      case S::kInteger: put(rule.control, present, NumberText(IntOf(field))); break;
      case S::kReal: put(rule.control, present, present ? pravo::GeneralText(field->asFloat()) : std::string()); break;
      case S::kClassifier:
        // Outside the person sheet an existing choice wins. On the person sheet a null column
        // keeps the old choice, as SelectNumber with none would clear it.
        if (overwrite ? present : !target.HasSelection(rule.control))
          target.SelectNumber(rule.control,
                              present ? std::optional(static_cast<std::int32_t>(field->asInt())) : std::nullopt);
        break;
      case S::kDate:
        // No test for an earlier value here: a date in the row replaces whatever the picker shows,
        // and a null one leaves it.
        if (present) target.SetDate(rule.control, field->asDate());
        break;
      case S::kFloorsBelow: {
        // 5 in the first column and 4 in the second give 1. The edit must be empty whatever the
        // sheet, as this step does not go through put.
        const std::optional<std::int64_t> all = IntOf(field), above = IntOf(FieldOf(row, rule.second));
        if (all && above && target.Text(rule.control).empty())
          target.SetText(rule.control, std::to_string(*all - *above));
        break;
      }
      case S::kIdealPart: {
        // With -1 and no denominator both parts come back empty, so the marker itself never lands
        // in an edit.
        const auto [numerator, denominator] = IdealPart(IntOf(field), RealOf(FieldOf(row, rule.second)));
        put(rule.control, numerator.has_value(), NumberText(numerator));
        put(rule.secondControl, denominator.has_value(), NumberText(denominator));
        break;
      }
    }
  }
}

}  // namespace padfill
