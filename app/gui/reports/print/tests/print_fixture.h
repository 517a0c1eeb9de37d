// The map print's tests: a scratch folder, the application object, prints to 600-dpi PDF files
// read back by poppler, and device rectangles compared as tables.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>

#include <functional>
#include <ostream>
#include <string>

#include "app/tests/shell/scratch_folder.h"
#include "pdf_reader.h"
#include "utils/coordinates.h"

inline bool operator==(const TDRect& a, const TDRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
inline std::ostream& operator<<(std::ostream& out, const TDRect& r) {
  return out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace print_test {

inline std::ostream& operator<<(std::ostream& out, const PdfWord& w) {
  return out << w.text << " (" << w.xMin << ", " << w.yMin << ", " << w.xMax << ", " << w.yMax << ")";
}

// The message of what the step threw, "(nothing thrown)" when it threw nothing.
inline std::string Thrown(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

class PrintTest : public ScratchFolderTest {
protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "trvreportsprint_map_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    ScratchFolderTest::SetUp();
  }
  // Draws on a 600-dpi A4 PDF page and reads its words back.
  std::vector<PdfWord> PrintedWords(const std::string& name, const std::function<void(QPrinter&, QPainter&)>& draw) {
    const std::filesystem::path file = dir_ / name;
    {
      QPrinter printer(QPrinter::HighResolution);
      MakePdfPrinter(printer, file);
      QPainter painter(&printer);
      draw(printer, painter);
    }
    const PdfInfo info = InfoOf(file);
    EXPECT_EQ(info.pages, 1);
    return WordsOf(file);
  }
};

// The word of that text; a failure and an empty word when the page lacks it.
inline PdfWord Word(const std::vector<PdfWord>& words, const std::string& text, int occurrence = 0) {
  for (const PdfWord& w : words)
    if (w.text == text && occurrence-- == 0) return w;
  ADD_FAILURE() << "no word " << text;
  return {text, 0, 0, 0, 0};
}

}  // namespace print_test
