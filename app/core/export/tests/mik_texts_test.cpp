// The texts of the registers through the exchange files, judged by what a DOS program reads of them
// (the tests' own table of the MIK code page): every text column that a format carries gets the
// Cyrillic letters and every typographic character of Windows-1251 in turn, the map is exported as
// the dialog does, and each value must read as the register holds it where MIK holds its
// characters and as their nearest text where it does not, with the export's list naming each text
// so changed by its table, column and row; imported again, the map holds what the file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/exchange/column_maps.h"
#include "app/core/exchange/tests/fixture_files.h"
#include "app/core/export/tests/first_file_run.h"
#include "app/core/semantic/common/sd_base.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "utils/mik.h"
#include "utils/tests/mik_code_page.h"

namespace mik_texts_test {

using column_maps::ColumnRow;
using column_maps::Rule;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Characters(const std::string& utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

std::string FirstCharacters(const std::string& utf8, std::size_t count) {
  std::string out;
  const std::vector<std::string> chars = Characters(utf8);
  for (std::size_t i = 0; i < chars.size() && i < count; ++i) out += chars[i];
  return out;
}

// Whether MIK has a byte for a character, by the tests' table.
bool MikHolds(const std::string& character) {
  for (int b = 0; b < 0x100; ++b)
    if (mik_code_page::Decode(std::string(1, static_cast<char>(b))) == character) return true;
  return false;
}

// Whether a character is a Cyrillic letter of Windows-1251.
bool IsLetter(const std::string& character) {
  const std::string byte = cp1251::encode(character);
  return byte.size() == 1 && static_cast<unsigned char>(byte[0]) >= 0xC0;
}

// What a DOS program should read of a register text: each character MIK holds as it is, each other
// as its nearest text. A text with no letter left holds no sign of MIK's upper half either, which
// reading would take for a Windows-1251 letter: each is its nearest text too.
std::string AsMikReadsIt(const std::string& text) {
  const auto read = [&](bool signs) {
    std::string out;
    for (const std::string& c : Characters(text)) {
      const int byte = static_cast<unsigned char>(cp1251::encode(c)[0]);
      const bool typographic = byte >= 0x80 && byte < 0xC0;
      if (!typographic || (signs && MikHolds(c)))
        out += c;
      else
        out += mik::kSubstitutes[static_cast<std::size_t>(byte - 0x80)].nearest;
    }
    return out;
  };
  const std::string withSigns = read(true);
  const std::vector<std::string> characters = Characters(withSigns);
  return std::any_of(characters.begin(), characters.end(), IsLetter) ? withSigns : read(false);
}

// The fields of a table row as the file writes them: quoted texts unquoted and unescaped.
std::vector<std::string> RowFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '\\' && i + 1 < line.size()) {
      fields.back() += line[++i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The rows of each table of a file, as the raw bytes of each field.
std::map<std::string, std::vector<std::vector<std::string>>> FileRows(const std::string& path) {
  std::map<std::string, std::vector<std::vector<std::string>>> tables;
  std::string table;
  const std::string bytes = FileText(path);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("TABLE "))
      table = line.substr(6);
    else if (line == "END_TABLE")
      table.clear();
    else if (!table.empty() && line.starts_with("D "))
      tables[table].push_back(RowFields(std::string_view(line).substr(2)));
  }
  return tables;
}

// The texts of the point records of a file, as the raw bytes of each.
std::vector<std::string> PointTexts(const std::string& path) {
  std::vector<std::string> texts;
  const std::string bytes = FileText(path);
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    start = end + 1;
    std::size_t quote = line.find('"');
    if (!line.starts_with("P ") || quote == std::string::npos) continue;
    std::string text;
    for (++quote; quote < line.size() && line[quote] != '"'; ++quote)
      text += line[quote] == '\\' ? line[++quote] : line[quote];
    texts.push_back(text);
  }
  return texts;
}

// The letters and the typographic characters taken in turn, a letter first; every fourth text
// has no letter, only signs, digits and Latin letters, as a house number or a volume may be.
class Texts {
public:
  std::string Next(std::size_t length) {
    // Numbered first, so that texts of a unique column differ where they are cut.
    if (++count_ % 4 == 0) return FirstCharacters(std::to_string(count_) + kLetterless, length);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      const std::vector<std::string>& from = i % 2 == 0 ? letters_ : typographic_;
      std::size_t& at = i % 2 == 0 ? letter_ : typographic_at_;
      text += from[at++ % from.size()];
    }
    return text;
  }

private:
  // No blank, which a cut could leave at the end for a reader to trim.
  static constexpr const char* kLetterless = "№„A“§3–5°±µ·7";
  std::vector<std::string> letters_ = Characters(mik_code_page::EveryLetter());
  std::vector<std::string> typographic_ = Characters(mik_code_page::EveryTypographic());
  std::size_t letter_ = 0, typographic_at_ = 0, count_ = 0;
};

// The place of a field among its file table's.
std::size_t FieldIndex(const column_maps::FormatMap& map, const std::string& table,
                       const formatbank::TableFieldDef* field) {
  for (const column_maps::TableMap& t : map.tables)
    if (t.table->name == table) return static_cast<std::size_t>(field - t.table->fields);
  return static_cast<std::size_t>(-1);
}

// A register text column that a format column carries.
struct TextColumn {
  std::string table;                                                               // the register's
  std::string column;                                                              // the register's
  std::vector<std::pair<std::string, const formatbank::TableFieldDef*>> carriers;  // the file's tables and fields
  std::vector<std::string> given;                                                  // the texts the rows were given
};

class MikTextsTest : public first_file_run::FirstFileRunTest {
protected:
  // The register text columns the format carries by the MIK rule.
  static std::vector<TextColumn> CarriedTexts(const column_maps::FormatMap& map) {
    std::vector<TextColumn> columns;
    for (const column_maps::TableMap& table : map.tables)
      for (const ColumnRow& row : table.rows) {
        if (row.rule != Rule::MikText || row.field == nullptr || row.column.empty()) continue;
        const auto registerTable =
            std::find_if(map.exchanged.begin(), map.exchanged.end(),
                         [&](const column_maps::RegisterTable& r) { return r.table == row.column.table(); });
        if (registerTable == map.exchanged.end()) continue;
        const std::string name = registerTable->name, column(row.column.name());
        auto at = std::find_if(columns.begin(), columns.end(),
                               [&](const TextColumn& c) { return c.table == name && c.column == column; });
        if (at == columns.end()) at = columns.insert(columns.end(), TextColumn{name, column, {}, {}});
        at->carriers.emplace_back(table.table->name, row.field);
      }
    return columns;
  }
  // The databases of the map's layers that hold a register table.
  std::vector<CSDBase*> Holders(const std::string& table) const {
    std::vector<CSDBase*> holders;
    for (int lid : {kCadastreLid, kOldCadastreLid, kProjectCadastreLid, kRegulationLid, kForestryLid})
      if (CSDBase* sd = doc_->RegisterOf(lid); sd != nullptr && sd->Database && sd->Database->tableExists(table) &&
                                               std::find(holders.begin(), holders.end(), sd) == holders.end())
        holders.push_back(sd);
    return holders;
  }
  static int SizeOf(db::Database& database, const std::string& table, const std::string& column) {
    for (const db::FieldDef& f : database.fieldDefs(table))
      if (f.name == column) return f.size;
    return 0;
  }
  // Every row of every carried column given a text of its own.
  void GiveTexts(std::vector<TextColumn>& columns) {
    for (TextColumn& c : columns)
      for (CSDBase* sd : Holders(c.table)) {
        std::size_t length = static_cast<std::size_t>(SizeOf(*sd->Database, c.table, c.column));
        for (const auto& [file, field] : c.carriers) length = std::min(length, static_cast<std::size_t>(field->length));
        if (length == 0) continue;
        db::Query rows(sd->Database, "SELECT rowid FROM " + c.table);
        rows.open();
        std::vector<std::int64_t> ids;
        for (bool row = rows.first(); row; row = rows.next()) ids.push_back(rows.fieldValue(0).asInt());
        rows.close();
        for (const std::int64_t id : ids) {
          const std::string text = texts_.Next(length);
          db::Query update(sd->Database, "UPDATE " + c.table + " SET " + c.column + " = :text WHERE rowid = :id");
          update.param("text") = db::Value(text);
          update.param("id") = db::Value(id);
          update.exec();
        }
        sd->Close();
      }
    // A register's table may stand in several databases under names that differ in case: each
    // column holds what was given last.
    for (TextColumn& c : columns) {
      const std::set<std::string> held = Held(c);
      c.given.assign(held.begin(), held.end());
    }
  }
  // The texts a register column holds.
  std::set<std::string> Held(const TextColumn& c) const {
    std::set<std::string> held;
    for (CSDBase* sd : Holders(c.table)) {
      db::Query rows(sd->Database, "SELECT " + c.column + " FROM " + c.table);
      rows.open();
      for (bool row = rows.first(); row; row = rows.next()) held.insert(rows.fieldValue(0).asString());
    }
    return held;
  }
  Texts texts_;
};

TEST_P(MikTextsTest, EveryTextColumnReadsAsMikHoldsItAndComesBack) {
  const column_maps::FormatMap& map = GetParam().Map();
  const std::string first = Path("first"), exported = Path("exported");
  fixture_files::Write(fixture_files::Fill(map, FileText(TRV_CLF_TEXT)), first);
  Import(first);
  std::vector<TextColumn> columns = CarriedTexts(map);
  GiveTexts(columns);
  // The points' descriptions, which the CAD4 file writes in its point records.
  TextColumn descriptions{"GEOSETS", "ONO", {}, {}};
  if (GetParam().Kind == ExportKind::CAD4) {
    for (CSDBase* sd : Holders("GEOSETS")) {
      db::Query rows(sd->Database, "SELECT rowid FROM GEOSETS");
      rows.open();
      std::vector<std::int64_t> ids;
      for (bool row = rows.first(); row; row = rows.next()) ids.push_back(rows.fieldValue(0).asInt());
      rows.close();
      for (const std::int64_t id : ids) {
        db::Query update(sd->Database, "UPDATE GEOSETS SET ONO = :text WHERE rowid = :id");
        update.param("text") =
            db::Value(texts_.Next(static_cast<std::size_t>(SizeOf(*sd->Database, "GEOSETS", "ONO"))));
        update.param("id") = db::Value(id);
        update.exec();
      }
      sd->Close();
    }
    const std::set<std::string> held = Held(descriptions);
    descriptions.given.assign(held.begin(), held.end());
    ASSERT_FALSE(descriptions.given.empty()) << "the map has no point to describe";
  }
  const std::vector<std::string> said = Export(exported);
  const auto file = FileRows(exported);

  // Each file column with the texts it may hold, read by a DOS program, against the register's
  // text; a file column may carry the columns of several registers (an address of a property and
  // of an owner).
  struct FileColumn {
    std::map<std::string, std::string> expected;
    std::vector<const TextColumn*> registers;
  };
  std::map<std::pair<std::string, const formatbank::TableFieldDef*>, FileColumn> fileColumns;
  for (const TextColumn& c : columns)
    for (const auto& carrier : c.carriers) {
      FileColumn& f = fileColumns[carrier];
      f.registers.push_back(&c);
      for (const std::string& text : c.given) {
        f.expected[FirstCharacters(AsMikReadsIt(text), static_cast<std::size_t>(carrier.second->length))] = text;
      }
    }
  // The values of a file column that its rows hold, by the row's place in its table from 1.
  const auto rowValues = [&](const std::string& table, const formatbank::TableFieldDef* field) {
    std::vector<std::pair<std::size_t, std::string>> read;
    const auto rows = file.find(table);
    if (rows == file.end()) return read;
    const std::size_t index = FieldIndex(map, table, field);
    for (std::size_t r = 0; r < rows->second.size(); ++r)
      if (const std::vector<std::string>& row = rows->second[r]; index < row.size() && !row[index].empty())
        read.emplace_back(r + 1, mik_code_page::Decode(row[index]));
    return read;
  };
  const auto values = [&](const std::string& table, const formatbank::TableFieldDef* field) {
    std::vector<std::string> read;
    for (auto& [row, value] : rowValues(table, field)) read.push_back(std::move(value));
    return read;
  };

  std::set<std::string> written;  // the characters of the register texts the file holds
  for (const auto& [carrier, f] : fileColumns) {
    const auto& [table, field] = carrier;
    if (file.find(table) == file.end()) continue;
    const auto read = rowValues(table, field);
    for (const auto& [row, value] : read) {
      const auto of = f.expected.find(value);
      EXPECT_NE(of, f.expected.end()) << table << "." << field->name << " reads " << value;
      if (of == f.expected.end()) continue;
      for (const std::string& ch : Characters(of->second)) written.insert(ch);
      // Each changed text is named with its table, column and row, as the register holds it, and
      // no text MIK holds as it stands.
      const bool changed = AsMikReadsIt(of->second) != of->second;
      const std::string named = std::string("Таблица ") + table + ", колона " + field->name + " (";
      const std::string where = "), ред " + std::to_string(row) + ": текстът \"" + of->second + "\" ";
      EXPECT_EQ(changed, std::any_of(said.begin(), said.end(),
                                     [&](const std::string& line) {
                                       return line.starts_with(named) && line.find(where) != std::string::npos &&
                                              line.find("MIK") != std::string::npos;
                                     }))
          << table << "." << field->name << ", row " << row << ": " << of->second
          << (changed ? " changed, and the export's list does not say so" : " is said changed");
    }
    EXPECT_FALSE(read.empty()) << table << "." << field->name << ": no row of the file holds a given text";
  }
  for (const std::string& ch : Characters(mik_code_page::EveryLetter() + mik_code_page::EveryTypographic()))
    EXPECT_TRUE(written.count(ch)) << "no text of the file held " << ch;

  std::vector<std::string> described;  // the points' texts of the file, read by a DOS program
  for (const std::string& text : PointTexts(exported)) described.push_back(mik_code_page::Decode(text));
  for (const std::string& text : descriptions.given) {
    const std::string read = AsMikReadsIt(text);
    EXPECT_NE(std::find(described.begin(), described.end(), read), described.end()) << "no point reads " << read;
    if (read == text) continue;
    EXPECT_TRUE(std::any_of(
        said.begin(), said.end(),
        [&](const std::string& line) { return line.starts_with("Точка ") && line.find(text) != std::string::npos; }))
        << "the description " << text << " changed, and the export's list does not say so";
  }

  // Imported again, the registers hold what the file holds, the characters MIK holds as they were.
  const std::vector<std::string> imported = Import(exported);
  // A description that its nearest texts made longer than the register's column is kept as far
  // as the column holds it, and the import says so.
  if (!descriptions.given.empty()) {
    const std::set<std::string> held = Held(descriptions);
    const std::size_t size = static_cast<std::size_t>(SizeOf(*Holders("GEOSETS").front()->Database, "GEOSETS", "ONO"));
    for (const std::string& text : described) {
      EXPECT_TRUE(held.count(FirstCharacters(text, size))) << "no point holds " << text;
      if (Characters(text).size() <= size) continue;
      EXPECT_TRUE(std::any_of(imported.begin(), imported.end(),
                              [&](const std::string& line) {
                                return line.starts_with("Таблица GEOSETS, колона ONO (") &&
                                       line.find(text) != std::string::npos;
                              }))
          << "the import cut " << text << " without a word";
    }
  }
  for (const auto& [carrier, f] : fileColumns) {
    std::set<std::string> held;
    for (const TextColumn* c : f.registers) held.merge(Held(*c));
    for (const std::string& value : values(carrier.first, carrier.second))
      EXPECT_TRUE(held.count(value)) << carrier.first << "." << carrier.second->name << ": no register holds " << value;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MikTextsTest, ::testing::ValuesIn(first_file_run::kTrips),
                         [](const ::testing::TestParamInfo<first_file_run::TripCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace mik_texts_test
