// The program's message boxes as the user sees them, from the main window's commands: a box is
// captioned by the window or the command it belongs to, never by the program's own name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <memory>
#include <string>

#include "app/gui/views/theme_filter_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "parcels_map_fixture.h"
#include "utils/message_box.h"
#include "utils/message_box_window.h"

namespace message_box_caption_test {

class MessageBoxCaption : public program_test::ParcelsMapTest {};

TEST_F(MessageBoxCaption, TheThemeFiltersBoxIsCaptionedByItsWindow) {
  window_->show();
  OpenParcelsMap(2);
  // The box comes up in the program's own window box, as the user sees it.
  const MessageBoxes::Presenter recording =
      MessageBoxes::SetPresenter([&](const std::string& text, const std::string& caption, int flags) {
        return MessageBoxes::ShowWithoutPresenter(text, caption, flags);
      });
  std::shared_ptr<MessageBoxSeen> seen;
  QString dialogTitle;
  whenModal<TThemeFilterDlg>([&](TThemeFilterDlg* dialog) {
    dialogTitle = dialog->windowTitle();
    // No line of the map is selected.
    seen = answerNextMessageBox(QMessageBox::Ok);
    dialog->bnAddLineColor->click();
    dialog->reject();
  });
  Act("acThemeFilter")->trigger();
  widget_test::RunUntilQuiet();
  MessageBoxes::SetPresenter(recording);
  ASSERT_TRUE(seen && seen->shown) << "the box of a line colour added without lines";
  EXPECT_EQ(seen->text.toStdString(), TThemeFilterDlg::kNoLines);
  EXPECT_EQ(dialogTitle, "Тематични филтри");
  EXPECT_EQ(seen->title, dialogTitle);
  EXPECT_NE(seen->title, QApplication::applicationName());
}

}  // namespace message_box_caption_test
