// The delete list and the information form without showing them: the rows the list holds, the
// removal of a deleted entry, what Execute answers, and the information form's width.
#include <QTableWidget>

#include "edit_fixture.h"
#include "edkit/delete_prims_dlg.h"
#include "edkit/info_dlg.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_class.h"

namespace dialogs_test {

using namespace edit_test;
namespace kind = prim_kind;

// Builds on the edit fixture so that the entries name primitives the layer really holds, with Info
// numbers the engine gave out.
class Dialogs : public EditFixture {
protected:
  // A cell without an item reads as an empty text, so a row the dialog never filled and one filled
  // with empty texts compare equal.
  static QStringList Row(const TDeletePrimsDlg& d, int row) {
    QStringList texts;
    for (int c = 0; c < 3; ++c) texts << (d.gridPrims->item(row, c) ? d.gridPrims->item(row, c)->text() : "");
    return texts;
  }
  // Keeps the order of the braces: entry i of the result is expected in grid row i + 1, below the
  // heading row.
  TLocalArray<TPrimInfo, 0> Hits(std::initializer_list<TPrimInfo> hits) {
    TLocalArray<TPrimInfo, 0> list;
    for (const TPrimInfo& h : hits) list.Add(h);
    return list;
  }
};

TEST_F(Dialogs, TheListShowsKindAndNumberAndLeavesTheRowOfAMissingPrimitiveEmpty) {
  TDeletePrimsDlg d(nullptr, layer);
  // An empty number text shows the Info.
  d.OnGetPrimNumber = [&](TPrimitive* p, QString& number) {
    if (p->Get_PrimitiveType() == kind::Text) number = QStringLiteral("надпис");
  };
  // Must be an Info that no chain of the layer has, or its row would be filled.
  constexpr int kGone = 999;
  d.SetPrims(Hits({{1, kind::Chain, made.a}, {1, kind::Chain, kGone}, {1, kind::Text, made.text}}));
  // One heading row and three entries; the entry that cannot be found keeps its row, so rows and
  // entries stay in step.
  ASSERT_EQ(d.gridPrims->rowCount(), 4);
  EXPECT_EQ(Row(d, 0), (QStringList{"Примитив", "Обект", "Номер"}));
  const QString chain = QString::fromStdString(Get_PrimitiveName(kind::Chain));
  EXPECT_EQ(Row(d, 1), (QStringList{chain, "", QString::number(made.a)}));
  EXPECT_EQ(Row(d, 2), (QStringList{"", "", ""}));
  EXPECT_EQ(Row(d, 3), (QStringList{QString::fromStdString(Get_PrimitiveName(kind::Text)), "", "надпис"}));
  d.SetPrims(Hits({}));
  // An empty list still has two rows, the heading and one more, not the heading alone.
  EXPECT_EQ(d.gridPrims->rowCount(), 2);
}

TEST_F(Dialogs, RemovingAnEntryMovesTheRowsBelowUpAndTheLastRemovalStops) {
  TDeletePrimsDlg d(nullptr, layer);
  d.SetPrims(Hits({{1, kind::Chain, made.a}, {1, kind::Chain, made.b}, {1, kind::Chain, made.c}}));
  // The cases share one dialog and depend on their order: {a, b, c} loses entry 1 and becomes {a,
  // c}, then entry 0 twice, which leaves {c} and then nothing.
  struct Case {
    int remove;
    bool left;  // entries remain
    std::vector<int> infos;
  } cases[] = {
      {-1, true, {made.a, made.b, made.c}},  // nothing removed the first time
      {3, true, {made.a, made.b, made.c}},   // not an entry
      {1, true, {made.a, made.c}},          {0, true, {made.c}}, {0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remove);
    // The answer tells whether entries remain, not whether one was removed: -1 and 3 remove
    // nothing and still give true.
    EXPECT_EQ(d.RemoveEntry(c.remove), c.left);
    std::vector<int> infos;
    for (const TPrimInfo& p : d.Prims()) infos.push_back(p.Info);
    EXPECT_EQ(infos, c.infos);
    if (!c.left) continue;
    ASSERT_EQ(d.gridPrims->rowCount(), static_cast<int>(c.infos.size()) + 1);
    for (std::size_t i = 0; i < c.infos.size(); ++i)
      EXPECT_EQ(d.gridPrims->item(static_cast<int>(i) + 1, 2)->text(), QString::number(c.infos[i]));
  }
}

TEST_F(Dialogs, ExecuteAnswersTheSelectedEntryAllOrStop) {
  TDeletePrimsDlg d(nullptr, layer);
  d.SetPrims(Hits({{1, kind::Chain, made.a}, {1, kind::Chain, made.b}}));
  // Row 2 is entry 1 because row 0 holds the headings, hence the result 1 for the selected entry
  // below.
  d.gridPrims->setCurrentCell(2, 0);
  struct Case {
    int answer, result;
  } cases[] = {
      {TDeletePrimsDlg::kDeleteSelected, 1},
      {TDeletePrimsDlg::kDeleteAll, TDeletePrimsDlg::kAllResult},
      {TDeletePrimsDlg::kCancel, TDeletePrimsDlg::kStopResult},
  };
  for (const Case& c : cases) {
    d.Answer = c.answer;
    EXPECT_EQ(d.Result(), c.result);
  }
}

TEST(InfoDialog, TheWidthFitsTheWidestValueAndIsAtLeastOneAndAThirdButtons) {
  struct Case {
    int left, widest, margin, button, width;
  } cases[] = {
      {78, 200, 8, 75, 286},  // a long layer name widens the form
      {78, 70, 8, 75, 156},
      {10, 20, 8, 75, 97},  // narrower than the button: 1.3 of it, truncated
      {10, 57, 8, 75, 75},  // exactly the button
  };
  // The sum of left, widest and margin counts unless it is below the button: 78 + 200 + 8 = 286,
  // while 10 + 20 + 8 = 38 is less than 75 and gives 75 * 1.3 = 97.5, cut to 97. A sum of exactly
  // 75 stays 75.
  for (const Case& c : cases) EXPECT_EQ(TInfoDlg::FitWidth(c.left, c.widest, c.margin, c.button), c.width);
}

}  // namespace dialogs_test
