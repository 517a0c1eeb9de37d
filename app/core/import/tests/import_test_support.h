// What the import tests share: a progress window that stops on cue, the files they write in
// Windows-1251, the rows of a map's layers and registers, and the check that an import let a layer go.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/scripted_progress.h"
#include "app/core/semantic/common/sd_base.h"
#include "layerstore/layer.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "utils/cp1251.h"

namespace import_test {

using Tables = std::map<std::string, std::vector<std::string>>;

using ::ScriptedProgress;

// The severities of the semantic reports of that text, in the order made.
inline std::vector<int> Severities(const TImportErrorLists& lists, const std::string& text) {
  std::vector<int> found;
  for (const TSemError& e : lists.SemErrors)
    if (e.text == text) found.push_back(e.severity);
  return found;
}

// The warning of the import for a code of a property column that the classifier does not list,
// with the rows (their numbers) that carry it, of which those past `rows` are counted.
inline std::string UnlistedCode(const std::string& column, int code, const std::string& kind,
                                const std::vector<std::string>& rows, std::size_t more = 0) {
  std::string named;
  for (const std::string& row : rows) named += (named.empty() ? "" : ", ") + row;
  if (more > 0) named += " и още " + std::to_string(more);
  const std::size_t count = rows.size() + more;
  return "Таблица IMOTI, колона " + column + ": кодът " + std::to_string(code) + " не е в класификатора (" + kind +
         ") и е въведен както е в " + std::to_string(count) + (count == 1 ? " ред: " : " реда: ") + named;
}

// The codes of the shipped classifier's lists that the test files give and it does not list.
inline const std::string kNtp5 = "Начин на трайно ползване по Нар. № 5";
inline const std::string kNtp14 = "Начин на трайно ползване по Нар. № 14";
inline const std::string kOwnership = "тип 12";

// The reports, as SortedReports gives them, of the codes of `count` land rows of the contour map
// from the `from`th (VIDS 10, NTP and NTP_n14 2100) that the classifier does not list; a report
// names 20 rows and counts the rest.
inline std::vector<std::string> ContourMapCodes(int count, int from = 0) {
  std::vector<std::string> rows;
  for (int i = from; i < from + std::min(count, 20); ++i) rows.push_back(cad4_contour_map::Ident(i));
  const std::size_t more = static_cast<std::size_t>(count) - rows.size();
  std::vector<std::string> codes = {"S " + UnlistedCode("VIDS", 10, kOwnership, rows, more),
                                    "S " + UnlistedCode("NTP", 2100, kNtp5, rows, more),
                                    "S " + UnlistedCode("NTP_n14", 2100, kNtp14, rows, more)};
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Every report, sorted, the semantic ones as "S <text>" and the graphic ones as "G <text>".
inline std::vector<std::string> SortedReports(const TImportErrorLists& lists) {
  std::vector<std::string> texts;
  for (const TSemError& e : lists.SemErrors) texts.push_back("S " + e.text);
  for (const TGraphError& e : lists.GraphErrors) texts.push_back("G " + e.text);
  std::sort(texts.begin(), texts.end());
  return texts;
}

// True when the document still binds a floor scheme (the scratch layer 20).
inline bool SchemeBound(const CMapDocument& document) { return document.RegisterOf(20) != nullptr; }

// The text written in Windows-1251 as the file of that name in the folder; its path.
inline std::string WriteFile(const std::filesystem::path& folder, const std::string& name, const std::string& utf8) {
  const std::string path = (folder / name).string();
  std::ofstream(path, std::ios::binary) << cp1251::encode(utf8);
  return path;
}

// The rows a statement gives over a database, each as its fields joined by "|".
inline std::vector<std::string> Rows(const std::shared_ptr<db::Database>& database, const std::string& sql) {
  db::Query q(database, sql);
  q.open();
  std::vector<std::string> rows;
  for (bool row = q.first(); row; row = q.next()) {
    std::string text;
    for (int f = 0; f < q.fieldCount(); ++f) text += (f ? "|" : "") + q.field(f).asString();
    rows.push_back(text);
  }
  return rows;
}
// The one row a statement gives, or the count of its rows in brackets.
inline std::string One(const std::shared_ptr<db::Database>& database, const std::string& sql) {
  const auto rows = Rows(database, sql);
  return rows.size() == 1 ? rows.front() : "(" + std::to_string(rows.size()) + " rows)";
}

// Every row of every table of the layers' and their registers' databases.
inline Tables Snapshot(CMapDocument& doc, const std::vector<int>& lids) {
  Tables tables;
  const auto dump = [&](const std::string& prefix, const std::shared_ptr<db::Database>& database) {
    if (!database) return;
    for (const std::string& table : database->tableNames()) {
      db::Query q(database, "SELECT * FROM \"" + table + "\"");
      q.open();
      std::vector<std::string>& rows = tables[prefix + table];
      for (bool row = q.first(); row; row = q.next()) {
        std::string text;
        for (int f = 0; f < q.fieldCount(); ++f) text += q.field(f).asString() + "|";
        rows.push_back(text);
      }
      std::sort(rows.begin(), rows.end());
    }
  };
  for (const int lid : lids) {
    if (TLayer* layer = doc.Map.GetLayer(lid)) dump("L" + std::to_string(lid) + "/", layer->Get_Database());
    if (CSDBase* sd = doc.RegisterOf(lid)) dump("S" + std::to_string(lid) + "/", sd->Database);
  }
  return tables;
}

// The layer is let go: no redaction, no direct writes, its register out of the import and label
// modes, and another workstation may take the area whole.
inline void ExpectReleased(CMapDocument& document, int lid,
                           const TUWindow& area = TUWindow{-100000, -100000, 100000, 100000}) {
  TLayer* layer = document.Map.GetLayer(lid);
  ASSERT_TRUE(layer) << lid;
  EXPECT_FALSE(layer->Get_InRedaction()) << lid;
  EXPECT_EQ(0, layer->DirectWrite) << lid;
  if (CSDBase* sd = document.RegisterOf(lid)) {
    EXPECT_FALSE(sd->ImportMode) << lid;
    EXPECT_FALSE(sd->NoOwnerLabels) << lid;
  }
  TLayer other(layer->Get_Path(), 0);
  EXPECT_NO_THROW(other.BeginRedaction(TLayer::WindToQuad(area), "")) << lid;
  if (other.Get_InRedaction()) other.CancelRedaction();
}

}  // namespace import_test
