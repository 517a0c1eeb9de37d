// The program speaks Bulgarian where Qt's own texts show: the standard buttons of its message
// boxes, with and without Qt's translation, and Qt's dialogs once the translation is loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/application/qt_translations.h"
#include "app/core/base/helpers/error_box.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/qt_app_fixture.h"
#include "utils/exception.h"
#include "utils/message_box.h"

namespace language_test {

using Texts = std::vector<std::string>;

class LanguageTest : public QtAppTest {
protected:
  // Other tests of the program see Qt untranslated, as they expect.
  void TearDown() override { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>()); }

  // The texts of the next message box's buttons, sorted; the box is then answered with its
  // default button.
  static std::shared_ptr<Texts> readNextBox() {
    auto texts = std::make_shared<Texts>();
    whenModal<QMessageBox>([texts](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons()) texts->push_back(b->text().toStdString());
      std::sort(texts->begin(), texts->end());
      box->defaultButton() ? box->defaultButton()->click() : box->accept();
    });
    return texts;
  }

  static Texts boxButtons(int flags) {
    auto texts = readNextBox();
    MessageBoxes::Show("Въпрос", "Внимание", flags);
    return *texts;
  }
};

struct ButtonCase {
  int flags;
  Texts texts;  // sorted
};

const ButtonCase kButtonCases[] = {
    {MessageBoxes::MB_OK, {"OK"}},
    {MessageBoxes::MB_OKCANCEL, {"OK", "Отказ"}},
    {MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION, {"Да", "Не"}},
    {MessageBoxes::MB_YESNOCANCEL, {"Да", "Не", "Отказ"}},
    {MessageBoxes::MB_RETRYCANCEL, {"Отказ", "Повторен опит"}},
    {MessageBoxes::MB_ABORTRETRYIGNORE, {"Повторен опит", "Прекъсване", "Пренебрегване"}},
};

TEST_F(LanguageTest, MessageBoxButtonsReadBulgarianWithoutQtsTranslation) {
  for (const ButtonCase& c : kButtonCases) EXPECT_EQ(boxButtons(c.flags), c.texts) << c.flags;
  auto texts = readNextBox();
  ShowErrorBox(Exception("Грешка при запис"), kSeverityError);
  EXPECT_EQ(*texts, Texts{"OK"});
}

TEST_F(LanguageTest, QtsTranslationGivesItsDialogsBulgarianAndTheBoxesKeepTheProgramsTexts) {
  ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()))
      << "Qt's Bulgarian translation (qtbase_bg.qm) is missing: scripts/install-deps.sh installs qt6-translations-l10n";
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "Отказ");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().toStdString(), "Запазване");
  // The translation writes "&Да" and "Добре"; the program's boxes keep their own words.
  for (const ButtonCase& c : kButtonCases) EXPECT_EQ(boxButtons(c.flags), c.texts) << c.flags;
}

}  // namespace language_test
