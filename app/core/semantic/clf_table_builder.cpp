// The build step that makes the program's classifier folder: the tables CadSD_Clf, RegSD_Clf and
// PCODE in "Clf/tables.sqlite" beside the program, from the text files of resources/Clf (one row a
// line, fields separated by tabs, '#' starts a comment line).
//
//   clf_table_builder <folder of the text files> <Clf folder to make>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/regulation/sd_reg_clf.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "utils/exception.h"

namespace {

// The rows of a text file, each split at its tabs; a row with another number of fields is an
// error naming the file and the line.
std::vector<std::vector<std::string>> readRows(const std::filesystem::path& file, std::size_t fields) {
  std::ifstream in(file);
  if (!in) throw Exception("Файлът " + file.string() + " не може да бъде отворен");
  std::vector<std::vector<std::string>> rows;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> row;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      row.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (row.size() != fields)
      throw Exception(file.string() + ":" + std::to_string(number) + ": очакват се " + std::to_string(fields) +
                      " полета, разделени с табулация");
    rows.push_back(std::move(row));
  }
  return rows;
}

int toInt(const std::string& text, const std::filesystem::path& file) {
  std::size_t used = 0;
  const int value = std::stoi(text, &used);
  if (used != text.size()) throw Exception(file.string() + ": '" + text + "' не е цяло число");
  return value;
}

// The table of `clf` from its text file, named after it.
void fillClassifiers(CSDClf& clf, const std::filesystem::path& source) {
  const auto file = source / (clf.TableName() + ".txt");
  for (const auto& row : readRows(file, 3)) clf.Add(toInt(row[0], file), toInt(row[1], file), row[2]);
}

void createPostCodes(db::Database& database) {
  database.createTable(
      "PCODE",
      {{"POSTCODE", db::FieldType::Integer}, {"EKATTE", db::FieldType::Integer}, {"NAME", db::FieldType::String, 60}},
      {{"PCODEINDEX", {"POSTCODE"}}, {"EKATTEINDEX", {"EKATTE"}}});
}

void fillPostCodes(const std::shared_ptr<db::Database>& database, const std::filesystem::path& source) {
  const auto file = source / "PCODE.txt";
  db::Table table(database, "PCODE");
  table.open();
  for (const auto& row : readRows(file, 3)) {
    table.append();
    table.fieldByName("POSTCODE").setInt(toInt(row[0], file));
    table.fieldByName("EKATTE").setInt(toInt(row[1], file));
    table.fieldByName("NAME").setString(row[2]);
    table.post();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder of the text files> <Clf folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path source = argv[1], target = argv[2];
  try {
    std::filesystem::remove(target / "tables.sqlite");
    std::filesystem::create_directories(target);
    auto database = db::Database::open(target.string());
    CSDClf clf(target), regulation(target, CSDRegClf::kTable);
    clf.CreateTable();
    regulation.CreateTable();
    createPostCodes(*database);
    database->begin();  // the rows in one transaction: one sync of the disk
    fillClassifiers(clf, source);
    fillClassifiers(regulation, source);
    fillPostCodes(database, source);
    database->commit();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::filesystem::remove(target / "tables.sqlite");
    return 1;
  }
  return 0;
}
