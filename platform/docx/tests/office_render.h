// Lays documents out with an independent word processor (LibreOffice, headless) and reads the PDF
// files back with poppler: the size of every page and the words printed. Several documents go
// through one run of the word processor, which costs seconds. A missing program fails the test.
#pragma once

#include <gtest/gtest.h>

#include "platform/docx/tests/independent_reader.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace office_render {

inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What the command printed on both streams; the test fails when it does not end well.
inline std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  const int status = pipe ? pclose(pipe.release()) : -1;
  EXPECT_EQ(status, 0) << command << ":\n" << out;
  return out;
}

// The PDF of every document, in the same order, laid out in one run of the word processor with a
// profile of its own in the folder (so that runs of other tests do not meet).
inline std::vector<std::filesystem::path> ToPdf(const std::vector<std::filesystem::path>& documents,
                                                const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::string command = "/usr/bin/soffice -env:UserInstallation=" + Quoted("file://" + (folder / "profile").string()) +
                        " --headless --norestore --convert-to pdf --outdir " + Quoted(folder.string());
  for (const auto& document : documents) command += " " + Quoted(document.string());
  Output(command);
  std::vector<std::filesystem::path> pdfs;
  for (const auto& document : documents) {
    pdfs.push_back(folder / document.filename().replace_extension(".pdf"));
    EXPECT_TRUE(std::filesystem::exists(pdfs.back())) << document << " was not laid out";
  }
  return pdfs;
}

// Width and height of every page in points.
inline std::vector<std::pair<double, double>> PageSizes(const std::filesystem::path& pdf) {
  const std::string out = Output("/usr/bin/pdfinfo -f 1 -l 100000 " + Quoted(pdf.string()));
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
  const std::string out = Output("/usr/bin/pdftotext -bbox " + Quoted(pdf.string()) + " -");
  static const std::regex word(R"re(<word [^>]*>([^<]*)</word>)re");
  std::map<std::string, int> words;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), word); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[1];
    for (const auto& [entity, c] : {std::pair<std::string, std::string>{"&amp;", "&"},
                                    {"&lt;", "<"},
                                    {"&gt;", ">"},
                                    {"&quot;", "\""},
                                    {"&apos;", "'"}})
      for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
        text.replace(at, entity.size(), c);
    ++words[text];
  }
  return words;
}

// The words of a text between blanks.
inline std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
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
          for (const std::string& word : WordsOf(cell)) ++written[word];
    const std::map<std::string, int> printed = PrintedWords(pdfs[i]);
    for (const auto& [word, count] : written) {
      const auto found = printed.find(word);
      EXPECT_GE(found == printed.end() ? 0 : found->second, count) << "\"" << word << "\" broken";
    }
  }
}

}  // namespace office_render
