// The prompts answered with message boxes, as the operations showed them themselves before: the
// caption, buttons and icon of each kind, and Yes as the only answer that says yes.
#include "utils/message_box_prompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "utils/message_box.h"

namespace {

using namespace MessageBoxes;

struct Shown {
  std::string text, caption;
  int flags = -1;
};

class BoxPromptsTest : public testing::Test {
protected:
  void SetUp() override {
    previous_ = SetPresenter([this](const std::string& text, const std::string& caption, int flags) {
      shown_ = {text, caption, flags};
      return answer_;
    });
  }
  void TearDown() override { SetPresenter(previous_); }

  Shown shown_;
  int answer_ = IDOK;
  Presenter previous_;
};

TEST_F(BoxPromptsTest, EachKindHasItsBox) {
  struct Case {
    const char* name;
    std::function<void(UserPrompts&)> tell;
    Shown box;
  };
  const Case cases[] = {
      {"message", [](UserPrompts& p) { p.ShowMessage("Готово."); }, {"Готово.", "", MB_OK}},
      {"warning",
       [](UserPrompts& p) { p.ShowWarning("Слоят е в редакция."); },
       {"Слоят е в редакция.", "Внимание", MB_OK | MB_ICONWARNING}},
      {"error",
       [](UserPrompts& p) { p.ShowError("Записът е отказан."); },
       {"Записът е отказан.", "Грешка", MB_OK | MB_ICONWARNING}},
      {"question",
       [](UserPrompts& p) { p.AskYesNo("Да продължи ли?", "Копиране"); },
       {"Да продължи ли?", "Копиране", MB_YESNO | MB_ICONQUESTION}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxPrompts<> prompts;
    c.tell(prompts);
    EXPECT_EQ(shown_.text, c.box.text);
    EXPECT_EQ(shown_.caption, c.box.caption);
    EXPECT_EQ(shown_.flags, c.box.flags);
  }
}

TEST_F(BoxPromptsTest, OnlyYesSaysYes) {
  for (const auto& [answer, yes] : {std::pair{IDYES, true}, std::pair{IDNO, false}, std::pair{IDCANCEL, false}}) {
    answer_ = answer;
    MessageBoxPrompts<> prompts;
    EXPECT_EQ(prompts.AskYesNo("Да продължи ли?", "Копиране"), yes) << answer;
  }
}

}  // namespace
