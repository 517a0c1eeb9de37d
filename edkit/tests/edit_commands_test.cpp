// Deleting picked primitives and the primitives of a window, undoing picks one by one, and the
// information of the primitive under the cursor.
#include "edkit/edit_commands.h"

#include <QLabel>
#include <QPushButton>

#include "edit_fixture.h"
#include "edkit/delete_prims_dlg.h"
#include "edkit/info_dlg.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"

namespace {

using namespace edit_test;

class EditCommands : public EditFixture {
protected:
  bool Exists(int kind, int info) { return layer->Get_Prim(kind)->FindRecord(info); }
  void Delete() { E_Delete(&canvas, layer, nullptr, nullptr, nullptr, nullptr); }
};

TEST_F(EditCommands, APickedChainIsDeletedFromTheListAndTheCanvasShowsItGone) {
  const auto before = Stored();
  ClickAt(50, 20);
  std::vector<TPrimInfo> listed;
  InDialog<TDeletePrimsDlg>([&](TDeletePrimsDlg& d) {
    listed = d.Prims();
    d.btnDelete->click();
  });
  EscapeKey();
  Delete();
  EXPECT_FALSE(stalled);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Kind, 1);
  EXPECT_EQ(listed[0].Info, made.a);
  EXPECT_FALSE(Exists(1, made.a));
  EXPECT_TRUE(Exists(1, made.b));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(StaleCount(), 0);
}

}  // namespace
