// The out-of-frame texts: their placeholders as tables, their layout as device rectangles, their
// lines printed to a 600-dpi PDF page and read back, and ".out" files written and read again.
#include <QFontInfo>

#include <fstream>

#include "app/gui/reports/print/map_outside.h"
#include "app/gui/reports/print/out_file.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "print_fixture.h"
#include "utils/cp1251.h"

namespace map_outside_test {

using print_test::PrintTest;
using print_test::Word;

class MapOutsideTest : public PrintTest {};

TEST_F(MapOutsideTest, ThePlaceholdersTakeTheirValuesOnceEachAndTheScaleBarKeepsItsFraction) {
  struct Case {
    TOutsideValues values;
    QString text, expected;
  };
  const TOutsideValues base{1000, 68134, "Град", "Общ", "Обл", "БГС2005", "К-9-1"};
  // Changes a copy of the base values, so that each case differs from it in one field and no case
  // affects another.
  auto with = [&](auto change) {
    TOutsideValues v = base;
    change(v);
    return v;
  };
  // One centimetre stands for Scale / 100 metres: 1234 gives 12.34. The EKNM is padded to five
  // digits after a leading space. A placeholder inside a substituted value is not replaced again,
  // and an unknown one stays as typed.
  const Case cases[] = {
      {base, "@@Mashtab@@", "1:1000"},
      {base, "@@1cm-m@@", "1 см = 10м"},
      {with([](auto& v) { v.Scale = 500; }), "@@1cm-m@@", "1 см = 5м"},
      // The part of a metre that a whole division would drop.
      {with([](auto& v) { v.Scale = 250; }), "@@1cm-m@@", "1 см = 2.5м"},
      {with([](auto& v) { v.Scale = 1234; }), "@@1cm-m@@ и @@Mashtab@@", "1 см = 12.34м и 1:1234"},
      {with([](auto& v) { v.EKNM = 1234; }), "@@EKNM@@", " 01234"},
      {base, "@@EKNM@@ - @@NasMiasto@@, общ. @@Obshtina@@, обл. @@Oblast@@", " 68134 - Град, общ. Общ, обл. Обл"},
      {base, "@@KoordSistema@@ / @@KartenList@@", "БГС2005 / К-9-1"},
      {with([](auto& v) { v.Sheet.clear(); }), "[@@KartenList@@]", "[]"},
      {with([](auto& v) { v.Name = "Село @@NasMiasto@@"; }), "@@NasMiasto@@", "Село @@NasMiasto@@"},
      {base, "@@Mashtab@@@@Mashtab@@ @@Непознат@@", "1:10001:1000 @@Непознат@@"},
  };
  for (const Case& c : cases) {
    TextElement block;
    block.Texts[1] = c.text;
    block.Substitute(PlaceholderValues(c.values));
    EXPECT_EQ(block.Texts[1], c.expected) << c.text.toStdString();
    EXPECT_TRUE(block.Texts[0].isEmpty());
  }
}

class OutsideDocumentTest : public reports_test::ReportsTest {};

// The values come from three places: the document's attributes, the document itself (EKNM and
// name) and the arguments of Substitute (sheet and scale).
TEST_F(OutsideDocumentTest, ANewDecorationIsFilledFromTheMapsAttributesOnACopyOnly) {
  const auto& names = CMapDocAttributes::kUserAttributeNames;
  // The position of a name in kUserAttributeNames is the index of its value. The name must be in
  // that list, since find returns its end for any other and the index would then be past the last
  // name.
  auto set = [&](std::string_view name, const char* value) {
    doc_->UserAttributes[static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin())] = value;
  };
  set("Община", "Столична");
  set("Област", "София-град");
  set("Коорд.Система", "1970");
  doc_->EKNM = 4279;
  // A new decoration starts with placeholder texts. Assign must come before Substitute, which
  // replaces the texts in place and leaves no placeholder to fill a second time.
  CSimpleOutside kept;
  CSimpleOutside copy;
  copy.Assign(kept);
  copy.Substitute(Services(), "К-9-1", 500);
  EXPECT_EQ(copy.UpperLeft().Texts[2], "1970");
  EXPECT_EQ(copy.UpperMiddle().Texts[1], "К-9-1");
  EXPECT_EQ(copy.UpperRight().Texts[2], " 04279 - Карта, общ. Столична, обл. София-град");
  EXPECT_EQ(copy.LowerMiddle().Texts[0], "1:500");
  EXPECT_EQ(copy.LowerMiddle().Texts[1], "1 см = 5м");
  EXPECT_EQ(kept.LowerMiddle().Texts[0], "@@Mashtab@@") << "the template keeps its placeholders";
  // The size is asked of the font Qt actually resolves, but the family of the font as requested,
  // so a machine that replaces Times New Roman with another face still passes.
  EXPECT_EQ(QFontInfo(copy.LowerMiddle().Fonts[0]).pointSize(), 12);
  EXPECT_EQ(copy.LowerMiddle().Fonts[0].family(), "Times New Roman");
}

TEST_F(MapOutsideTest, TheBandsAboveAndBelowTheFrameHoldTheTallestBlockAndMoveTheFrameDown) {
  QPrinter printer(QPrinter::HighResolution);
  print_test::MakePdfPrinter(printer, dir_ / "unused.pdf");
  // 3 mm is 70.87 dots and 4 mm is 94.49, rounded to 71 and 94. The first is the gap between
  // lines, the second the one between the texts and the frame.
  const int g3 = 71, g4 = 94;  // 3 and 4 mm at 600 dpi
  // The font is fitted to the printer before it is measured, as the line heights must be in the
  // same device dots as the gaps.
  auto lineHeight = [&](const QFont& font) {
    TDeviceMeasure device;
    device.SetDevice(&printer);
    return QFontMetrics(device.OnDevice(font), &printer).height();
  };
  const int h8 = lineHeight(DefaultLineFont()), h20 = lineHeight(QFont("Arial", 20));
  struct Case {
    const char* name;
    std::function<void(CSimpleOutside&)> fill;
    int upper, lower;
  };
  // A band is three line heights, two gaps of g3 and one of g4; with lines of 80 dots that is 240
  // + 142 + 94 = 476. A larger font in one block raises its own band and leaves the other as it
  // was.
  const Case cases[] = {
      // Empty lines are lines: the bands are as high as with three lines of text.
      {"all empty", [](CSimpleOutside& o) { o.Blocks = {}; }, 3 * h8 + 2 * g3 + g4, 3 * h8 + 2 * g3 + g4},
      {"a large upper-right line",
       [](CSimpleOutside& o) {
         o.Blocks = {};
         o.UpperRight().Fonts[1] = QFont("Arial", 20);
       },
       2 * h8 + h20 + 2 * g3 + g4, 3 * h8 + 2 * g3 + g4},
      {"a large lower-middle line",
       [](CSimpleOutside& o) {
         o.Blocks = {};
         o.LowerMiddle().Fonts[2] = QFont("Arial", 20);
       },
       3 * h8 + 2 * g3 + g4, 2 * h8 + h20 + 2 * g3 + g4},
  };
  const TDRect r{500, 1000, 3000, 2000};
  for (const Case& c : cases) {
    CSimpleOutside outside;
    c.fill(outside);
    TDRect frame{}, total{};
    outside.CalcLayout(&printer, r, frame, total);
    // The total keeps the top left corner and the width and grows downwards by both bands, while
    // the frame keeps its size and moves down by the upper band alone. With bands of 476 the frame
    // is at 1476 to 2476 and the total ends at 2952.
    EXPECT_EQ(total, (TDRect{500, 1000, 3000, 2000 + c.upper + c.lower})) << c.name;
    EXPECT_EQ(frame, (TDRect{500, 1000 + c.upper, 3000, 2000 + c.upper})) << c.name;
    // The upper texts end g4 above the frame. LowerTop is the frame's bottom itself, so the gap
    // below it is still to be added when the lower lines are drawn.
    EXPECT_EQ(outside.UpperBottom, 1000 + c.upper - g4) << c.name;
    EXPECT_EQ(outside.LowerTop, 2000 + c.upper) << c.name;
    EXPECT_GE(c.upper, g4 + 2 * g3) << c.name;
  }
}

TEST_F(MapOutsideTest, EveryLineStandsWhereTheLayoutPutItLeftMiddleOrRight) {
  CSimpleOutside outside;
  // Removes the placeholder texts a new decoration has; they would be printed as further words and
  // spoil the count.
  outside.Blocks = {};
  outside.UpperLeft().Texts = {"Горе1", "", "Горе3"};
  // The larger first line makes the upper-left block the tallest of its band, so it sets the
  // band's height and begins exactly at the total's top.
  outside.UpperLeft().Fonts[0] = QFont("Arial", 14);
  outside.UpperMiddle().Texts = {"", "", "Среда"};
  outside.UpperRight().Texts = {"", "Дясно", ""};
  outside.LowerLeft().Texts = {"Долу1", "", ""};
  outside.LowerMiddle().Texts = {"", "Мащаб", ""};
  outside.LowerRight().Texts = {"Край1", "", "Край3"};
  TDRect frame{}, total{};
  const int g3 = 71, g4 = 94;
  auto words = PrintedWords("outside.pdf", [&](QPrinter& printer, QPainter& painter) {
    outside.CalcLayout(&printer, {600, 800, 4000, 2000}, frame, total);
    outside.Draw(painter, total);
  });
  ASSERT_EQ(words.size(), 8u);
  const auto top = Word(words, "Горе1"), third = Word(words, "Горе3");
  // The height of a default line is taken from a printed word. Горе3 serves for it because Горе1
  // is set in 14 points.
  const int h8 = third.yMax - third.yMin;
  // The tallest block begins at the top of everything: its empty line took its gap as in the layout.
  EXPECT_NEAR(top.yMin, total.Top, 1) << top;
  EXPECT_NEAR(third.yMax, outside.UpperBottom, 1) << third;
  // Between the first and third lines lie the empty second line and a gap on each side of it: an
  // empty text still takes its full height.
  EXPECT_NEAR(third.yMin, top.yMax + g3 + h8 + g3, 1) << third;
  EXPECT_NEAR(top.xMin, total.Left, 1) << top;
  const auto middle = Word(words, "Среда"), right = Word(words, "Дясно");
  // The upper blocks are aligned at the bottom: the third line of each ends at UpperBottom,
  // however tall the block is.
  EXPECT_NEAR(middle.yMax, outside.UpperBottom, 1) << middle;
  EXPECT_NEAR(middle.xMin, total.Left + (total.Right - total.Left - (middle.xMax - middle.xMin)) / 2, 1) << middle;
  EXPECT_NEAR(right.xMax, total.Right, 1) << right;
  // The second line stands one line and one gap higher than the third, whose text is empty here.
  EXPECT_NEAR(right.yMax, outside.UpperBottom - h8 - g3, 1) << right;
  // The lower blocks are aligned at the top instead: line i starts at lowerStart + i * (h8 + g3),
  // as all of them use the default font.
  const int lowerStart = outside.LowerTop + g4;
  EXPECT_EQ(outside.LowerTop, frame.Bottom);
  EXPECT_NEAR(Word(words, "Долу1").yMin, lowerStart, 1);
  EXPECT_NEAR(Word(words, "Мащаб").yMin, lowerStart + h8 + g3, 1);
  EXPECT_NEAR(Word(words, "Край1").xMax, total.Right, 1);
  EXPECT_NEAR(Word(words, "Край3").yMin, lowerStart + 2 * (h8 + g3), 1);
  EXPECT_NEAR(Word(words, "Край3").yMax, total.Bottom, 1) << "everything ends with the last lower line";
}

// Each line of the blocks as "text|face|points|biuS".
std::vector<std::string> Lines(const TOutsideBlocks& blocks) {
  // The blocks are flattened in order, three lines each, so line i of block b is at b * 3 + i: the
  // first line of the last block is 15.
  std::vector<std::string> lines;
  for (const TextElement& block : blocks)
    for (int i = 0; i < block.Count; ++i) {
      const QFont& f = block.Fonts[static_cast<std::size_t>(i)];
      lines.push_back(block.Texts[static_cast<std::size_t>(i)].toStdString() + "|" + f.family().toStdString() + "|" +
                      std::to_string(f.pointSize()) + "|" + (f.bold() ? "b" : "-") + (f.italic() ? "i" : "-") +
                      (f.underline() ? "u" : "-") + (f.strikeOut() ? "s" : "-"));
    }
  return lines;
}

TEST_F(MapOutsideTest, AnOutFileKeepsEveryTextFaceSizeAndStyleOfTheEighteenLinesInWindows1251) {
  TOutsideBlocks written;
  const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
  for (int b = 0; b < 6; ++b)
    for (int i = 0; i < 3; ++i) {
      const int n = b * 3 + i;
      QFont font(faces[n % 3], 6 + n);
      font.setBold(n & 1);
      font.setItalic(n & 2);
      font.setUnderline(n & 4);
      font.setStrikeOut(n & 8);
      written[static_cast<std::size_t>(b)].Texts[static_cast<std::size_t>(i)] =
          n == 4 ? QString() : QString("Ред %1 на кадастъра").arg(n);
      written[static_cast<std::size_t>(b)].Fonts[static_cast<std::size_t>(i)] = font;
    }
  const auto file = dir_ / "texts.out";
  WriteOutFile(file, written);
  TOutsideBlocks read;
  ReadOutFile(file, read);
  EXPECT_EQ(Lines(read), Lines(written));
  // Reading back would not notice a mistake that the writer and the reader share, so the bytes
  // themselves are checked for the section name, the encoding and the order of the keys.
  const std::string bytes = ReadBytes(file);
  EXPECT_NE(bytes.find("[DownRight]"), std::string::npos);
  EXPECT_NE(bytes.find("Text1=" + cp1251::encode("Ред 0 на кадастъра")), std::string::npos);
  const std::string third = "Text3=" + cp1251::encode("Ред 2 на кадастъра") + "\r\nFontName3=Courier New\r\n" +
                            "FontSize3=8\r\nFontStyle3=0100";
  EXPECT_NE(bytes.find(third), std::string::npos) << "keys per line: text, face, size, style";
}

TEST_F(MapOutsideTest, AnOutFileReadsItsDefaultsForWhatItLacksOrCannotBeRead) {
  const auto file = dir_ / "odd.out";
  {
    // The inner block closes the stream, so that the whole text is on the disk before ReadOutFile
    // opens the file.
    std::ofstream out(file, std::ios::binary);
    out << "[UpperLeft]\r\nText1=" << cp1251::encode("Само текст") << "\r\nFontSize2=abc\r\nFontStyle2=1\r\n"
        << "FontStyle3=0101xyz\r\nFontName3=Arial\r\n[DownRight]\r\nFontSize1=14\r\n";
  }
  TOutsideBlocks read;
  // A font set beforehand has to give way to the defaults: the file names no face or size for this
  // line, and Arial 20 bold must not survive the reading.
  read[0].Fonts[0] = QFont("Arial", 20, QFont::Bold);
  ReadOutFile(file, read);
  const auto lines = Lines(read);
  EXPECT_EQ(lines[0], "Само текст|MS Sans Serif|8|----");
  // A size that is not a number falls back to 8, and the style "1" is read as 1000, bold alone.
  EXPECT_EQ(lines[1], "|MS Sans Serif|8|b---") << "a style is padded with 0";
  // Of "0101xyz" the first four digits count, italic and strikeout; the rest is ignored.
  EXPECT_EQ(lines[2], "|Arial|8|-i-s");
  EXPECT_EQ(lines[15], "|MS Sans Serif|14|----");
  EXPECT_EQ(lines[17], "|MS Sans Serif|8|----");
  // A file that does not exist is no error for the reader: the blocks come out as newly made ones.
  TOutsideBlocks none;
  ReadOutFile(dir_ / "missing.out", none);
  EXPECT_EQ(Lines(none), Lines(TOutsideBlocks{}));
}

TEST_F(MapOutsideTest, ATextThatWindows1251CannotHoldIsRefusedAndTheFileStaysAsItWas) {
  const auto file = dir_ / "kept.out";
  TOutsideBlocks blocks;
  blocks[0].Texts[0] = "Първи";
  WriteOutFile(file, blocks);
  const std::string before = ReadBytes(file);
  // The first text is changed too, though Windows-1251 can hold it: if a part of the new texts
  // were written before the failure, the file would differ.
  blocks[0].Texts[0] = "Друг";
  // The text that cannot be encoded is in the last line of the last block, so every other line has
  // been accepted by then and the refusal must still come before the file is touched.
  blocks[5].Texts[2] = "地図";
  EXPECT_NE(print_test::Thrown([&] { WriteOutFile(file, blocks); }).find("Windows-1251"), std::string::npos);
  EXPECT_EQ(ReadBytes(file), before);
}

}  // namespace map_outside_test
