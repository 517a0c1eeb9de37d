// The information text: every kind of token (styled, plain, unknown field, at the very start,
// unclosed), for the current record and for every record.
#include <QTextBlock>
#include <QTextCursor>

#include "formkit/info_rich_edit.h"
#include "formkit/tests/db_widget_fixture.h"

namespace info_rich_edit_test {

class InfoText : public DbWidgetTest {
protected:
  void SetUp() override {
    DbWidgetTest::SetUp();
    table = makeTable({{1, "Иван Петров", "София", ""}, {2, "Мария Иванова", "Батак", ""}});
    info.SetDataSource(table.get());
  }
  // The character format at a position of the text (of the character after it).
  QTextCharFormat formatAt(int position) {
    QTextCursor c(info.document());
    c.setPosition(position + 1);
    return c.charFormat();
  }
  std::unique_ptr<db::Table> table;
  TInfoRichEdit info;
};

TEST_F(InfoText, TokensBecomeFieldTextsInTheirStyles) {
  info.SetTemplate({"<%Ime%> живее в <%Grad bu2%>", "Бележка: <%Nyama%>-<%Nyama%> №<%ID i%>"});
  info.FillRichInfo();
  const QString text = info.toPlainText();
  EXPECT_EQ(text, "Иван Петров живее в София\nБележка: - №1");
  ASSERT_EQ(info.Tokens().size(), 5);
  EXPECT_EQ(info.Tokens()[1].format.Fld, "Grad");
  // A field alone takes the default format (bold, black), here at the very start of the text.
  EXPECT_EQ(formatAt(0).fontWeight(), QFont::Bold);
  EXPECT_EQ(formatAt(0).foreground().color(), QColor(Qt::black));
  // Bold, underlined, blue; not italic.
  const int town = static_cast<int>(text.indexOf("София"));
  EXPECT_EQ(formatAt(town).fontWeight(), QFont::Bold);
  EXPECT_TRUE(formatAt(town).fontUnderline());
  EXPECT_FALSE(formatAt(town).fontItalic());
  EXPECT_EQ(formatAt(town).foreground().color(), QColor(0, 0, 255));
  // Flags without B clear the default bold.
  const int id = static_cast<int>(text.indexOf("1", text.indexOf("№")));
  EXPECT_NE(formatAt(id).fontWeight(), QFont::Bold);
  EXPECT_TRUE(formatAt(id).fontItalic());
  // The text between the tokens keeps the plain style.
  EXPECT_NE(formatAt(static_cast<int>(text.indexOf("живее"))).fontWeight(), QFont::Bold);
  EXPECT_TRUE(info.isReadOnly());
}

TEST_F(InfoText, EveryRecordGetsACopyAndTheCurrentRecordStays) {
  info.SetTemplate({"<%ID 3%>. <%Ime%> (<%Grad%>)"});
  table->last();
  info.FillRichInfoAll();
  EXPECT_EQ(info.toPlainText(), "1. Иван Петров (София)\n2. Мария Иванова (Батак)");
  EXPECT_EQ(table->field(0).asInt(), 2);
  const int second = static_cast<int>(info.toPlainText().indexOf("2."));
  EXPECT_EQ(formatAt(second).foreground().color(), QColor(0, 128, 0));
  EXPECT_EQ(formatAt(second + 4).fontWeight(), QFont::Bold);
}

TEST_F(InfoText, UnclosedTokenEmptyTemplateAndClosedDataChangeNothing) {
  info.SetTemplate({"Име: <%Ime%> и <%Grad"});
  info.FillRichInfo();
  EXPECT_EQ(info.toPlainText(), "Име: Иван Петров и <%Grad");
  EXPECT_EQ(info.Tokens().size(), 1);
  table->close();
  info.SetTemplate({"<%Ime%>"});
  info.FillRichInfo();
  EXPECT_EQ(info.toPlainText(), "<%Ime%>");  // the template as set, not filled
  TInfoRichEdit empty;
  empty.SetDataSource(table.get());
  empty.FillRichInfo();
  EXPECT_TRUE(empty.toPlainText().isEmpty());
}

}  // namespace info_rich_edit_test
