// Lays documents out with an independent word processor (LibreOffice, headless) and reads the PDF
// files back with poppler (pdf_readback.h): the size of every page and the words printed. Several
// documents go through one run of the word processor, which costs seconds. A missing program fails
// the test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/docx/tests/independent_reader.h"
#include "platform/report/tests/pdf_readback.h"

namespace office_render {

// The PDF of every document, in the same order, laid out in one run of the word processor with a
// profile of its own in the folder (so that runs of other tests do not meet).
inline std::vector<std::filesystem::path> ToPdf(const std::vector<std::filesystem::path>& documents,
                                                const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::string command =
      "/usr/bin/soffice -env:UserInstallation=" + pdf_test::Quoted("file://" + (folder / "profile").string()) +
      " --headless --norestore --convert-to pdf --outdir " + pdf_test::Quoted(folder);
  for (const auto& document : documents) command += " " + pdf_test::Quoted(document);
  pdf_test::Run(command);
  std::vector<std::filesystem::path> pdfs;
  for (const auto& document : documents) {
    pdfs.push_back(folder / document.filename().replace_extension(".pdf"));
    EXPECT_TRUE(std::filesystem::exists(pdfs.back())) << document << " was not laid out";
  }
  return pdfs;
}

// Width and height of every page in points.
inline std::vector<std::pair<double, double>> PageSizes(const std::filesystem::path& pdf) {
  const std::string out = pdf_test::Run("/usr/bin/pdfinfo -f 1 -l 100000 " + pdf_test::Quoted(pdf));
  static const std::regex size(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)");
  std::vector<std::pair<double, double>> sizes;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), size); it != std::sregex_iterator(); ++it)
    sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return sizes;
}

inline bool IsA4(const std::pair<double, double>& size) {
  // 210 x 297 mm, either way round, within a point.
  const double a = 595.28, b = 841.89;
  const auto near = [](double x, double y) { return std::abs(x - y) < 1.0; };
  return (near(size.first, a) && near(size.second, b)) || (near(size.first, b) && near(size.second, a));
}

// How many times each word (text between blanks) is printed in the PDF.
inline std::map<std::string, int> PrintedWords(const std::filesystem::path& pdf) {
  std::map<std::string, int> words;
  for (const pdf_test::Word& word : pdf_test::ReadWords(pdf)) ++words[word.text];
  return words;
}

// The documents, as docx_dump.py read them, laid out in one run: every page A4, landscape for the
// documents asked, and every word of their tables printed whole (a word broken inside its cell
// prints as its pieces).
inline void ExpectA4WithTablesWhole(const std::vector<std::filesystem::path>& documents,
                                    const std::vector<std::vector<std::string>>& dumps,
                                    const std::filesystem::path& folder, const std::vector<bool>& landscape) {
  ASSERT_EQ(documents.size(), dumps.size());
  ASSERT_EQ(documents.size(), landscape.size());
  const std::vector<std::filesystem::path> pdfs = ToPdf(documents, folder);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    SCOPED_TRACE(documents[i].filename().string());
    const auto pages = PageSizes(pdfs[i]);
    EXPECT_FALSE(pages.empty());
    for (const auto& page : pages) {
      EXPECT_TRUE(IsA4(page)) << page.first << " x " << page.second;
      EXPECT_EQ(page.first > page.second, landscape[i]) << page.first << " x " << page.second;
    }
    std::map<std::string, int> written;
    for (const std::vector<std::string>& table : tablesOf(dumps[i]))
      for (const std::string& row : table)
        for (const std::string& cell : cellsOf(row))
          for (const std::string& word : pdf_test::Split(cell)) ++written[word];
    const std::map<std::string, int> printed = PrintedWords(pdfs[i]);
    for (const auto& [word, count] : written) {
      const auto found = printed.find(word);
      EXPECT_GE(found == printed.end() ? 0 : found->second, count) << "\"" << word << "\" broken";
    }
  }
}

}  // namespace office_render
