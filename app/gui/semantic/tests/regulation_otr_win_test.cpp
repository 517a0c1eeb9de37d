// The automatic assignment sheet over a real map: the minimum area and its unit, the window picked
// on a map view, and runs over drawn parcels and plots that end, or are stopped, with their counts.
// Messages are read through the message boxes' presenter.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <optional>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/semantic/regulation/otr_win_dlg.h"
#include "app/gui/semantic/tests/regulation_window_fixture.h"
#include "formkit/progress_mngr_base.h"

namespace regulation_otr_win_test {

using semwin_test::RegulationWindowTest;
using Wnd = TRegulaciaSDV;

// A progress that asks to stop once it was set `stopAfter` times (0: never).
class StoppingProgress : public TProgressMngrBase {
public:
  explicit StoppingProgress(int stopAfter) : stopAfter_(stopAfter) {}
  void Show() override {}
  void Hide() override {}
  void SetInterval(int, int) override {}
  void SetMessage(const std::string&) override {}
  int SetProgress(int) override {
    ++set_;
    return 0;
  }
  int IncProgress(int) override { return 0; }
  void SetCaption(const std::string&) override {}
  bool IsStopped() override { return stopAfter_ != 0 && set_ >= stopAfter_; }
  void Pulse() override {}

private:
  int stopAfter_;
  int set_ = 0;
};

class OtrWinTest : public RegulationWindowTest {
protected:
  TOtrWinDlg* Sheet() {
    Wnd* window = RegulaciaSDV ? RegulaciaSDV : OpenRegulation();
    return static_cast<TOtrWinDlg*>(window->SheetForm(Wnd::kOtrWinSheet));
  }
  static void SetWindow(TOtrWinDlg& sheet, const QStringList& boxes) {
    sheet.X1Edit->setText(boxes[0]);
    sheet.Y1Edit->setText(boxes[1]);
    sheet.X2Edit->setText(boxes[2]);
    sheet.Y2Edit->setText(boxes[3]);
  }
};

TEST_F(OtrWinTest, TheMinimumAreaIsANumberOfZeroOrMoreInItsUnit) {
  TOtrWinDlg* sheet = Sheet();
  EXPECT_EQ(sheet->edMinArea->text(), "40");
  EXPECT_TRUE(sheet->rbProcent->isChecked());
  EXPECT_FALSE(sheet->DelOldCheckBox->isChecked());
  EXPECT_EQ(sheet->X1Edit->text(), "0.000");
  struct Case {
    const char* typed;
    bool perCent;
    std::optional<double> threshold;
  };
  const Case cases[] = {
      {"40", true, -40.0},         {"40", false, 40.0},        {"12,5", false, 12.5},     {"0", true, 0.0},
      {"-5", false, std::nullopt}, {"-5", true, std::nullopt}, {"x", true, std::nullopt}, {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    sheet->edMinArea->setText(c.typed);
    (c.perCent ? sheet->rbProcent : sheet->rbKvm)->setChecked(true);
    EXPECT_EQ(sheet->Threshold(), c.threshold) << c.typed << c.perCent;
    if (!c.threshold) {
      EXPECT_TRUE(sheet->edMinArea->text().isEmpty()) << c.typed;
    }
  }
  SetWindow(*sheet, {"1.5", "x", "3", ""});
  const TUWindow window = sheet->Window();
  EXPECT_EQ((std::vector<double>{window.XMin, window.YMin, window.XMax, window.YMax}),
            (std::vector<double>{0, 1.5, 0, 3}))
      << "X is the northing; a box without a number counts 0";
}

TEST_F(OtrWinTest, TheWindowIsPickedOnAMapView) {
  RegisterMapViews();
  TOtrWinDlg* sheet = Sheet();
  sheet->SelectWindowButton->click();
  ASSERT_EQ(views_.size(), 1u) << "a map view is made for the pick";
  EXPECT_EQ(views_[0]->prompts, (std::vector<std::string>{"Посочете прозорец"}));
  EXPECT_EQ(sheet->X1Edit->text(), "0.000") << "the pick was cancelled";
  views_[0]->windows.push_back(TUWindow{10, 20, 300.25, 400});
  sheet->SelectWindowButton->click();
  EXPECT_EQ(views_.size(), 1u) << "the view is used again";
  EXPECT_EQ((QStringList{sheet->X1Edit->text(), sheet->Y1Edit->text(), sheet->X2Edit->text(), sheet->Y2Edit->text()}),
            (QStringList{"20.000", "10.000", "400.000", "300.250"}));
  EXPECT_TRUE(RegulaciaSDV->IsActive()) << "the regulation window comes back";
}

TEST_F(OtrWinTest, ARunEndsWithItsCountsAndAStopEndsItEarly) {
  MakePlan();
  TOtrWinDlg* sheet = Sheet();
  SetWindow(*sheet, {"-100", "-100", "1000", "5000"});

  // A refused minimum area runs nothing.
  messages_.clear();
  sheet->edMinArea->setText("-1");
  sheet->CalculateButton->click();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RegOtrejdania"), 0);

  // A stop after the first contour keeps it.
  sheet->edMinArea->setText("40");
  StoppingProgress stop(1);
  sheet->Run(&stop);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind("Отреждането прекъснато", 0), 0u) << messages_[0];
  EXPECT_NE(messages_[0].find("Отреждания: 1"), std::string::npos) << messages_[0];
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RegOtrejdania"), 1);

  // The whole window, with the frame's progress.
  messages_.clear();
  sheet->DelOldCheckBox->setChecked(true);
  sheet->CalculateButton->click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind("Отреждането завърши", 0), 0u) << messages_[0];
  EXPECT_NE(messages_[0].find("Регулационни контури: 2"), std::string::npos) << messages_[0];
  EXPECT_NE(messages_[0].find("Отреждания: 2"), std::string::npos) << messages_[0];
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RegOtrejdania"), 2);
}

}  // namespace regulation_otr_win_test
