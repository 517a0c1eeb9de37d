// Reads a printed PDF back with poppler's pdfinfo and pdftotext -bbox: the page count and size,
// and every word with its box in points from the page's top-left. A missing reader fails the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace pdf_test {

constexpr double kPointsPerMm = 72 / 25.4;
// One dot of a 600-dpi print, in points.
constexpr double kDot = 72.0 / 600;

inline double Points(double mm) { return mm * kPointsPerMm; }

inline std::string Run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  const int status = pipe ? pclose(pipe.release()) : -1;
  EXPECT_EQ(status, 0) << command << ":\n" << out;
  return out;
}

inline std::string Quoted(const std::filesystem::path& file) {
  std::string q = "'";
  for (char c : file.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct PdfInfo {
  int pages = 0;
  double width = 0, height = 0;  // points, of the first page
};

inline PdfInfo ReadInfo(const std::filesystem::path& file) {
  const std::string out = Run("/usr/bin/pdfinfo " + Quoted(file));
  PdfInfo info;
  std::smatch m;
  if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
    info.width = std::stod(m[1]);
    info.height = std::stod(m[2]);
  }
  return info;
}

struct Word {
  int page = 0;  // from 0
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities)
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), plain);
  return text;
}

inline std::vector<Word> ReadWords(const std::filesystem::path& file) {
  const std::string out = Run("/usr/bin/pdftotext -bbox " + Quoted(file) + " -");
  std::vector<Word> words;
  int page = -1;
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    std::smatch m;
    if (std::regex_search(line, m, word))
      words.push_back({page, Unescaped(m[5]), std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return words;
}

// A phrase of consecutive words on a page with the box around them.
struct Phrase {
  bool found = false;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; in >> part;) parts.push_back(part);
  return parts;
}

// Every place of the phrase on the page, in reading order: its words one after another on one
// line, words of other texts between them passed over (a text may run into the next one).
inline std::vector<Phrase> FindAll(const std::vector<Word>& words, int page, const std::string& text) {
  const std::vector<std::string> parts = Split(text);
  std::vector<Phrase> found;
  if (parts.empty()) return found;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].page != page || words[i].text != parts[0]) continue;
    Phrase p{true, words[i].xMin, words[i].yMin, words[i].xMax, words[i].yMax};
    std::size_t at = i;
    for (std::size_t k = 1; k < parts.size() && p.found; ++k) {
      p.found = false;
      for (std::size_t j = at + 1; j < words.size() && j <= at + 8 && !p.found; ++j) {
        const Word& w = words[j];
        if (w.page != page || w.text != parts[k] || std::abs(w.yMin - words[i].yMin) > 1 || w.xMin < p.xMax - 0.5)
          continue;
        p = {true, p.xMin, std::min(p.yMin, w.yMin), w.xMax, std::max(p.yMax, w.yMax)};
        at = j;
      }
    }
    if (p.found) found.push_back(p);
  }
  return found;
}

inline Phrase Find(const std::vector<Word>& words, int page, const std::string& text) {
  const std::vector<Phrase> all = FindAll(words, page, text);
  return all.empty() ? Phrase{} : all.front();
}

// The words of a page from top to bottom, left to right, joined by blanks.
inline std::string PageText(const std::vector<Word>& words, int page) {
  std::string text;
  for (const Word& w : words)
    if (w.page == page) text += (text.empty() ? "" : " ") + w.text;
  return text;
}

}  // namespace pdf_test
