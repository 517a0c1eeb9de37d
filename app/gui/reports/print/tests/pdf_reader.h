// Reads back the PDF files that the tests print, with poppler's pdfinfo and pdftotext: the page
// count and size, and each word with its box in dots of the print's density. A missing reader
// fails the test.
#pragma once

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace print_test {

constexpr int kDpi = 600;

// What the command printed; the test fails when it does not end well.
inline std::string CommandOutput(const std::string& program, const std::filesystem::path& file,
                                 const std::string& options = {}, const std::string& after = {}) {
  // The path is the test's own scratch file.
  const std::string command = program + " " + options + " '" + file.string() + "' " + after + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  const int status = pipe ? pclose(pipe.release()) : -1;
  EXPECT_EQ(status, 0) << program << " failed on " << file << ":\n" << out;
  return out;
}

struct PdfInfo {
  int pages = 0;
  double widthPt = 0, heightPt = 0;
};

inline PdfInfo InfoOf(const std::filesystem::path& file) {
  const QString out = QString::fromStdString(CommandOutput("/usr/bin/pdfinfo", file));
  PdfInfo info;
  const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
  if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
  const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
  if (size.hasMatch()) info.widthPt = size.captured(1).toDouble(), info.heightPt = size.captured(2).toDouble();
  return info;
}

// A word of the page and its box in dots at kDpi, rounded to whole dots.
struct PdfWord {
  std::string text;
  int xMin, yMin, xMax, yMax;
};

inline int Dots(double points) { return static_cast<int>(std::lround(points * kDpi / 72.0)); }

inline std::vector<PdfWord> WordsOf(const std::filesystem::path& file) {
  const QString out = QString::fromStdString(CommandOutput("/usr/bin/pdftotext", file, "-bbox", "-"));
  std::vector<PdfWord> words;
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = word.globalMatch(out); it.hasNext();) {
    const auto m = it.next();
    QString text = m.captured(5);
    text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    words.push_back({text.toStdString(), Dots(m.captured(1).toDouble()), Dots(m.captured(2).toDouble()),
                     Dots(m.captured(3).toDouble()), Dots(m.captured(4).toDouble())});
  }
  return words;
}

// A PDF printer of kDpi whose page starts at the paper's corner.
inline void MakePdfPrinter(QPrinter& printer, const std::filesystem::path& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file.string()));
  printer.setResolution(kDpi);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setFullPage(true);
}

}  // namespace print_test
