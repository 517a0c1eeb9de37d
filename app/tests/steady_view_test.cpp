// The graphic view stays as the user left it, with the program's real windows at both screen sizes:
// a parcel's sheet opened from the map leaves the maximised view where it was until "Покажи..." asks
// for the parcel; the work area does not move when the active window changes; the scale box reads
// the scale the map is shown at; the windows the user had open are open again after an import; the
// keys of the view act again once a message box is answered; a locator's start and stop lay out
// nothing of the main window while the help bar's text keeps its height.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/gui/import/packet_import_dlg.h"
#include "app/gui/import/tests/import_driver.h"
#include "app/gui/semantic/cadastre/imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/map_view_wnd.h"
#include "app/gui/views/view_windows.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/layout_requests.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "screen_sizes_fixture.h"
#include "shapecore/selected_prims.h"
#include "utils/message_box_window.h"
#include "view_clicks.h"
#include "viewkit/panel_wst.h"

namespace steady_view_test {

namespace vw = view_windows;

constexpr int kParcels = 12;

class SteadyView : public program_test::AtScreenSize {
protected:
  void SetUp() override {
    AtScreenSize::SetUp();
    if (HasFatalFailure()) return;
    OpenActiveParcelsMap(kParcels);
    if (HasFatalFailure()) return;
  }

  TMapViewWnd* View() const {
    for (CDocViewBase* view : manager_->Views)
      if (auto* map = dynamic_cast<TMapViewWnd*>(view)) return map;
    return nullptr;
  }
  TSemanticDataViewWnd* Register() const {
    for (CDocViewBase* view : manager_->Views)
      if (auto* cadastre = dynamic_cast<TSemanticDataViewWnd*>(view)) return cadastre;
    return nullptr;
  }
  static QMdiSubWindow* Frame(QWidget* view) { return qobject_cast<QMdiSubWindow*>(view->parentWidget()); }
  QMdiArea* Area() const { return window_->findChild<QMdiArea*>("MdiArea"); }
  // Where the work area begins in the main window: its windows stand from there.
  QPoint AreaCorner() const { return Area()->mapTo(window_.get(), QPoint(0, 0)); }

  // The register window opened by its command, the map view active again over it.
  TSemanticDataViewWnd* OpenRegisterBesideTheView() {
    Act("acNewSDView")->trigger();
    widget_test::RunUntilQuiet();
    TSemanticDataViewWnd* cadastre = Register();
    EXPECT_NE(cadastre, nullptr);
    View()->Activate();
    widget_test::RunUntilQuiet();
    return cadastre;
  }

  // "Семантични данни" of the map view and a click on the middle of parcel i.
  void PickParcelOnTheMap(int i) {
    TMapViewWnd* view = View();
    view->Action("acSemanticData")->trigger();
    program_test::Clicks clicks(*view, {{cad4_contour_map::Left(i) + cad4_contour_map::kSide / 2,
                                         cad4_contour_map::Bottom(i) + cad4_contour_map::kSide / 2}});
    while (!clicks.Done()) QTest::qWait(1);
    widget_test::RunUntilQuiet();
  }

  std::int32_t ParcelId(int i) const {
    auto& cadastre = *manager_->Document->RegisterOf<CSDCadaster>(kCadastreLid);
    TSDImotBaseData number{};
    number.eknm = cad4_contour_map::kEkatte;
    number.identm = i / 1000 + 1;
    number.identi = i % 1000 + 1;
    std::int32_t id = -1;
    EXPECT_TRUE(cadastre.Imoti().FindImotByNumber(number, id)) << cad4_contour_map::Ident(i);
    return id;
  }

  // The register window active with the page shown, as its tab is clicked.
  static void ShowPage(TSemanticDataViewWnd& cadastre, int page) {
    cadastre.Activate();
    cadastre.Pages->setTabVisible(page, true);
    cadastre.Pages->setCurrentIndex(page);
    widget_test::RunUntilQuiet();
  }

  TImotSDSheetDlg* Sheet() const {
    TSemanticDataViewWnd* cadastre = Register();
    return cadastre ? dynamic_cast<TImotSDSheetDlg*>(cadastre->SheetForm(TSemanticDataViewWnd::kImotSheet)) : nullptr;
  }
};

// The sheet's property is the polygon marked in the view, drawn as if selected.
void ExpectMarked(TMapViewWnd& view, int parcel) {
  const std::optional<THilightPrimInfo>& marked = view.Selection().Marked();
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->Kind, prim_kind::Polygon);
  const TUPoint centre = vw::Centre(FindPrimitiveByInfo(*marked, view.Document->Map)->Get_Window());
  // Parcels stand a metre apart at most.
  EXPECT_NEAR(centre.x, cad4_contour_map::Left(parcel) + cad4_contour_map::kSide / 2, 1);
  EXPECT_NEAR(centre.y, cad4_contour_map::Bottom(parcel) + cad4_contour_map::kSide / 2, 1);
  EXPECT_NE(view.Selection().Drawn(*marked), nullptr);
}

// The view shows the map at the same scale from the same top left corner: the work area's height
// follows the help bar of the active map view, the map under the pointer stays where it was.
void ExpectSameView(const TBaseMapViewWnd& view, const TUWindow& wanted, double scale) {
  const TUWindow got = view.ViewWindow();
  const double pixel = vw::Width(wanted) / 1000;
  EXPECT_NEAR(got.XMin, wanted.XMin, pixel);
  EXPECT_NEAR(got.XMax, wanted.XMax, pixel);
  EXPECT_NEAR(got.YMax, wanted.YMax, pixel);
  EXPECT_NEAR(view.CurrentScale(), scale, scale / 1000);
}

TEST_P(SteadyView, AParcelsSheetOpenedFromTheMapLeavesTheMaximisedViewUntilShowIsPressed) {
  TMapViewWnd* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Frame(view)->isMaximized());
  TSemanticDataViewWnd* cadastre = OpenRegisterBesideTheView();
  ASSERT_NE(cadastre, nullptr);
  const TUWindow before = view->ViewWindow();
  const double scale = view->CurrentScale();
  const int parcel = 7;
  PickParcelOnTheMap(parcel);
  TImotSDSheetDlg* sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->ImotId(), ParcelId(parcel)) << "the parcel clicked is the one shown, " << kParcels << " parcels";
  EXPECT_EQ(cadastre->Pages->currentWidget(), sheet->GetPageControl());
  EXPECT_TRUE(Frame(view)->isMaximized());
  ExpectSameView(*view, before, scale);
  EXPECT_EQ(Area()->activeSubWindow(), Frame(cadastre)) << "the sheet is where the user works";
  ExpectMarked(*view, parcel);
  const QSize viewSize = Frame(view)->size();

  // "Покажи..." brings the parcel into the middle of the view, which stays maximised.
  auto* show = sheet->GetPageControl()->findChild<QPushButton*>("LocateBtn");
  ASSERT_NE(show, nullptr);
  QTest::mouseClick(show, Qt::LeftButton);
  widget_test::RunUntilQuiet();
  EXPECT_TRUE(Frame(view)->isMaximized());
  EXPECT_EQ(Frame(view)->size(), viewSize);
  const TUWindow shown = view->ViewWindow();
  const double x = cad4_contour_map::Left(parcel), y = cad4_contour_map::Bottom(parcel);
  EXPECT_TRUE(vw::Inside({x, y, x + cad4_contour_map::kSide, y + cad4_contour_map::kSide}, shown));
  EXPECT_LT(vw::Width(shown), vw::Width(before)) << "zoomed onto the parcel";
  const TUPoint middle{x + cad4_contour_map::kSide / 2, y + cad4_contour_map::kSide / 2};
  TDPoint at{};
  view->Panel->WorldToDevicePnts(&middle, 1, &at);
  const QRect panel = view->Panel->Get_ClientRect();
  EXPECT_NEAR(at.X, panel.x() + panel.width() / 2.0, 1);
  EXPECT_NEAR(at.Y, panel.y() + panel.height() / 2.0, 1);
  ExpectMarked(*view, parcel);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A sheet marks its property on the map to show where it is; the selection stays the user's: its
// count in the status bar, and what the commands on the selected objects take.
TEST_P(SteadyView, ASheetsMarkOnTheMapIsNoSelection) {
  TMapViewWnd* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(OpenRegisterBesideTheView(), nullptr);
  TPrimitive* chains = manager_->Document->Map.GetLayer(kCadastreLid)->Get_CH();
  TFind find;
  ASSERT_TRUE(find.FindFirst(chains, {-1e7, -1e7, 1e7, 1e7}, 0, nullptr));
  const int chain = chains->Get_Info();
  const struct {
    const char* what;
    std::vector<THilightPrimInfo> selected;
  } cases[] = {
      {"nothing selected", {}},
      {"a line selected", {THilightPrimInfo(kCadastreLid, prim_kind::Chain, chain)}},
  };
  int parcel = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view->ClearSelection();
    for (const THilightPrimInfo& entry : c.selected) view->Selection().Add(entry, selection_color::kHighlight, true);
    widget_test::RunUntilQuiet();
    PickParcelOnTheMap(++parcel);
    ASSERT_NE(Sheet(), nullptr);
    ASSERT_EQ(Sheet()->ImotId(), ParcelId(parcel));
    // "Покажи..." marks it the same way.
    for (bool shown : {false, true}) {
      SCOPED_TRACE(shown ? "shown" : "opened");
      if (shown) {
        QTest::mouseClick(Sheet()->GetPageControl()->findChild<QPushButton*>("LocateBtn"), Qt::LeftButton);
        widget_test::RunUntilQuiet();
      }
      ExpectMarked(*view, parcel);
      std::vector<THilightPrimInfo> selected(view->Selection().begin(), view->Selection().end());
      EXPECT_EQ(selected, c.selected);
      const auto* count = window_->findChild<QLabel*>("StatusPanel3");
      ASSERT_NE(count, nullptr);
      EXPECT_EQ(count->isVisible(), !c.selected.empty());
      if (!c.selected.empty()) {
        EXPECT_EQ(count->text().toStdString(), "Избрани: " + std::to_string(c.selected.size()));
      }
    }
  }
  // The user clears the selection: the mark goes with it.
  view->ClearSelection();
  EXPECT_FALSE(view->Selection().Marked());
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The work area keeps its place and size, and a maximised view its size, whichever window is active,
// and the register window stands whole in it on whichever page.
TEST_P(SteadyView, TheWorkAreaKeepsItsSizeAndTheRegisterWindowIsWholeInIt) {
  TMapViewWnd* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Frame(view)->isMaximized());
  const QRect area = Area()->geometry();
  const QSize viewSize = Frame(view)->size();
  TSemanticDataViewWnd* cadastre = OpenRegisterBesideTheView();
  ASSERT_NE(cadastre, nullptr);
  const auto expectSteady = [&](const char* active) {
    SCOPED_TRACE(active);
    EXPECT_EQ(Area()->geometry(), area);
    EXPECT_TRUE(Frame(view)->isMaximized());
    EXPECT_EQ(Frame(view)->size(), viewSize);
  };
  expectSteady("the view");
  const QRect room = Area()->viewport()->rect();
  EXPECT_TRUE(room.contains(Frame(cadastre)->geometry())) << "as it opens";
  for (int page = 0; page < cadastre->Pages->count(); ++page) {
    SCOPED_TRACE(cadastre->Pages->tabText(page).toStdString());
    ShowPage(*cadastre, page);
    expectSteady("the register window");
    EXPECT_TRUE(room.contains(Frame(cadastre)->geometry()))
        << Frame(cadastre)->geometry().height() << " px high in " << room.height();
    QWidget* shown = cadastre->Pages->currentWidget();
    EXPECT_TRUE(shown->isVisible());
    // Its controls are all there to reach: the window scrolls what it cannot show.
    for (const bool maximised : {false, true, false}) {
      Frame(cadastre)->setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
      widget_test::RunUntilQuiet();
      EXPECT_GE(shown->height(), shown->minimumSizeHint().height());
      for (QWidget* control : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->isVisible()) {
          EXPECT_TRUE(shown->rect().contains(control->geometry()))
              << control->objectName().toStdString() << (maximised ? " maximised" : " normal") << " page "
              << shown->width() << "x" << shown->height() << " control right " << control->geometry().right();
        }
    }
    view->Activate();
    widget_test::RunUntilQuiet();
    expectSteady("the view again");
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Every page of the register window is shown whole in the work area without a scroll bar, laid
// out by its layout or by hand: the room the window asks for is the page's own, not the tallest
// page's, whichever pages are hidden, and the tallest page fits the smaller screen too.
TEST_P(SteadyView, EveryRegisterPageIsShownWithoutScrolling) {
  TMapViewWnd* view = View();
  ASSERT_NE(view, nullptr);
  TSemanticDataViewWnd* cadastre = OpenRegisterBesideTheView();
  ASSERT_NE(cadastre, nullptr);
  auto* scroll = cadastre->findChild<QScrollArea*>("PagesScroll");
  ASSERT_NE(scroll, nullptr);
  const QRect room = Area()->viewport()->rect();
  for (int page = 0; page < cadastre->Pages->count(); ++page) {
    SCOPED_TRACE(cadastre->Pages->tabText(page).toStdString());
    ShowPage(*cadastre, page);
    QWidget* shown = cadastre->Pages->currentWidget();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
        << shown->minimumSizeHint().height() << " px of page in " << room.height() << " px of room";
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(room.contains(Frame(cadastre)->geometry()));
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_P(SteadyView, TheWorkAreaStaysWhereItIsWhicheverWindowIsActive) {
  TMapViewWnd* view = View();
  ASSERT_NE(view, nullptr);
  const QPoint withView = AreaCorner();
  TSemanticDataViewWnd* cadastre = OpenRegisterBesideTheView();
  ASSERT_NE(cadastre, nullptr);
  EXPECT_EQ(AreaCorner(), withView) << "the map view active";
  // The user clicks the register window's views item, then the map view's.
  const struct {
    const char* what;
    CDocViewBase* view;
  } steps[] = {{"the register window", cadastre}, {"the map view", view}, {"the register window again", cadastre}};
  auto* items = window_->findChild<QToolBar*>("TBViews");
  ASSERT_NE(items, nullptr);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const qsizetype index =
        std::find(manager_->Views.begin(), manager_->Views.end(), step.view) - manager_->Views.begin();
    ASSERT_LT(index, items->actions().size());
    QTest::mouseClick(items->widgetForAction(items->actions()[index]), Qt::LeftButton);
    widget_test::RunUntilQuiet();
    EXPECT_TRUE(step.view->IsActive());
    EXPECT_EQ(AreaCorner(), withView);
    EXPECT_TRUE(items->actions()[index]->isChecked()) << "its item shows it active";
  }
  // A click aimed at the sheet's comment lands there.
  cadastre->ShowImot(ParcelId(2));
  widget_test::RunUntilQuiet();
  auto* comment = Sheet()->GetPageControl()->findChild<QLineEdit*>("CommentEdit");
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(comment->isVisible());
  const QPoint aimed = comment->mapTo(window_.get(), comment->rect().center());
  // The windows made active otherwise than by their items: the items follow.
  view->Activate();
  widget_test::RunUntilQuiet();
  EXPECT_TRUE(items->actions()[0]->isChecked());
  cadastre->Activate();
  widget_test::RunUntilQuiet();
  EXPECT_TRUE(items->actions()[1]->isChecked());
  EXPECT_EQ(window_->childAt(aimed), comment);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The denominator the scale box reads, "1:N".
int BoxScale(const QComboBox& box) {
  const QString text = box.currentText();
  EXPECT_TRUE(text.startsWith("1:")) << text.toStdString();
  return text.mid(2).toInt();
}

TEST_P(SteadyView, TheScaleBoxReadsTheScaleTheMapIsShownAt) {
  TMapViewWnd* view = View();
  ASSERT_NE(view, nullptr);
  QComboBox& box = *view->cbViewscale;
  ASSERT_TRUE(box.isVisible()) << "in the main window's toolbar";
  TPanelWst& panel = *view->Panel;
  // A metre of the map over a millimetre of the screen, as the box reads it.
  const auto screenScale = [&] { return vw::Width(view->ViewWindow()) * 1000 / panel.widthMM(); };
  const int whole = BoxScale(box);
  EXPECT_NEAR(whole, screenScale(), screenScale() * 0.02);

  const QPoint at = panel.rect().center();
  for (int step = 0; step < 2; ++step) {
    QWheelEvent wheel(QPointF(at), QPointF(panel.mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&panel, &wheel);
  }
  widget_test::RunUntilQuiet();
  EXPECT_NEAR(BoxScale(box), whole * 0.85 * 0.85, 1) << "two wheel steps in";

  // A fixed scale chosen in the box shows the map at it, about the middle of the view.
  const TUPoint middle = vw::Centre(view->ViewWindow());
  const double width = vw::Width(view->ViewWindow());
  const int chosen = BoxScale(box);
  box.setCurrentIndex(box.findText("1:500"));
  widget_test::RunUntilQuiet();
  EXPECT_EQ(box.currentText(), "1:500");
  EXPECT_NEAR(vw::Width(view->ViewWindow()), width * 500 / chosen, width * 500 / chosen / 100);
  EXPECT_NEAR(vw::Centre(view->ViewWindow()).x, middle.x, width / 1000);
  EXPECT_NEAR(vw::Centre(view->ViewWindow()).y, middle.y, width / 1000);

  view->Action("acWholeMap")->trigger();
  widget_test::RunUntilQuiet();
  EXPECT_NEAR(BoxScale(box), whole, 1) << "the whole map again";
  EXPECT_EQ(Panel("StatusPanel4"), "") << "the map is drawn";
  // The scale of the map's texts and symbols is another one, kept by its menu.
  EXPECT_EQ(view->ViewScale, TBaseMapViewWnd::kInitialViewScale);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// "Импорт..." reopens the map it writes; a batch import closes the map to make one of its own for
// each file. Either way the user finds the map and the windows as they were.
TEST_P(SteadyView, AnImportOpensAgainTheMapAndTheWindowsTheUserHadOpen) {
  const std::string file = (dir_ / "more.cad").string();
  cad4_contour_map::Write(file, kParcels + 3);
  const std::filesystem::path batch = dir_ / "batch";
  std::filesystem::create_directories(batch);
  cad4_contour_map::Write((batch / "next.cad").string(), kParcels);
  const struct {
    const char* what;
    std::function<void()> run;
  } imports[] = {
      {"into the map",
       [&] {
         ImportDriver driver(file);
         Act("acImport")->trigger();
         widget_test::RunUntilQuiet();
       }},
      {"a batch",
       [&] {
         bool ran = false;
         whenModal<TPacketImportDlg>([&](TPacketImportDlg* dialog) {
           dialog->edPath->setText(QString::fromStdString(batch.string()));
           QTest::mouseClick(dialog->ImportBtn, Qt::LeftButton);
           ran = true;
         });
         Act("acBatchImport")->trigger();
         widget_test::RunUntilQuiet();
         EXPECT_TRUE(ran);
         ASSERT_FALSE(boxes_.empty());
         EXPECT_EQ(boxes_.back().text, "1 файлове импортирани успешно при пакетният импорт.");
       }},
  };
  ASSERT_NE(View(), nullptr);
  ASSERT_NE(OpenRegisterBesideTheView(), nullptr);
  const std::string map = manager_->Document->Path;
  for (const auto& import : imports) {
    SCOPED_TRACE(import.what);
    TSemanticDataViewWnd* cadastre = Register();
    ASSERT_NE(cadastre, nullptr);
    const std::int32_t parcel = ParcelId(4);
    cadastre->ShowImot(parcel);
    widget_test::RunUntilQuiet();
    ASSERT_EQ(Sheet()->ImotId(), parcel);
    const QRect sheetPlace = Frame(cadastre)->geometry();
    ASSERT_TRUE(cadastre->IsActive());

    import.run();
    ASSERT_TRUE(manager_->IsDocumentOpen());
    EXPECT_EQ(manager_->Document->Path, map) << "the user's map";
    std::vector<int> kinds;
    for (CDocViewBase* open : manager_->Views) kinds.push_back(open->ViewKind);
    EXPECT_EQ(kinds, (std::vector<int>{CDocViewBase::kMapView, CDocViewBase::kCadastreView}));
    TMapViewWnd* again = View();
    TSemanticDataViewWnd* register_ = Register();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(register_, nullptr);
    EXPECT_TRUE(Frame(again)->isMaximized());
    EXPECT_EQ(Frame(register_)->geometry(), sheetPlace);
    EXPECT_TRUE(register_->IsActive()) << "the window the user was in";
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_EQ(Sheet()->ImotId(), parcel);
    EXPECT_EQ(register_->Pages->currentWidget(), Sheet()->GetPageControl());
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_P(SteadyView, AfterAMessageBoxTheViewsKeysActAgain) {
  TMapViewWnd* view = View();
  ASSERT_NE(view, nullptr);
  // The boxes show as windows, answered by the user.
  const MessageBoxes::Presenter kept =
      MessageBoxes::SetPresenter([this](const std::string& text, const std::string& caption, int flags) {
        boxes_.push_back({text, caption, flags});
        return MessageBoxes::ShowWithoutPresenter(text, caption, flags);
      });
  QTest::mouseClick(view->Panel, Qt::LeftButton, {}, view->Panel->rect().center());
  widget_test::RunUntilQuiet();
  ASSERT_TRUE(view->Panel->hasFocus());
  const auto told = answerNextMessageBox(QMessageBox::Ok);
  bool active = false, focused = false, ended = false;
  // While a zoom to a window waits for its corners, "Затвори": the user is told to finish the zoom
  // first, answers, and presses End.
  QTimer::singleShot(0, window_.get(), [&] {
    active = manager_->IsCommandActive();
    Act("acCloseMap")->trigger();
    widget_test::RunUntilQuiet();
    focused = QApplication::focusWidget() == view->Panel;
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window_.get(), Qt::Key_End);
    widget_test::RunUntilQuiet();
    ended = !manager_->IsCommandActive();
    manager_->StopLocators();
  });
  view->Action("acZoomWindow")->trigger();
  widget_test::RunUntilQuiet();
  MessageBoxes::SetPresenter(kept);
  EXPECT_TRUE(active) << "the zoom ran";
  ASSERT_TRUE(told->shown);
  EXPECT_EQ(told->text.toStdString(), ShellWindows::kFinishActiveCommands);
  EXPECT_TRUE(focused) << "the keys are in the view the user was in";
  EXPECT_TRUE(ended) << "End ended the zoom";
  EXPECT_NE(manager_->Document, nullptr);
}

// The commands that wait on the map start and stop their locators while the help bar is shown: its
// text changes, one line as high as none, and the main window is laid out no more, its work area
// where it was.
TEST_P(SteadyView, ALocatorStartedAndStoppedLeavesTheMainWindowAsItWas) {
  TMapViewWnd* view = View();
  ASSERT_NE(view, nullptr);
  auto* help = window_->findChild<QToolBar*>("TBHelp");
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->isVisible());
  // The enabling the program runs whenever it goes idle has run: the commands' buttons stand as the
  // user sees them.
  emit QAbstractEventDispatcher::instance()->aboutToBlock();
  widget_test::RunUntilQuiet();
  QWidget* central = window_->centralWidget();
  const QRect area = central->geometry();
  widget_test::LayoutRequests requests;
  for (QObject* watched : {static_cast<QObject*>(window_.get()), static_cast<QObject*>(central)})
    watched->installEventFilter(&requests);
  for (const char* command : {"acZoomIn", "acZoomWindow", "acZoomIn"}) {
    SCOPED_TRACE(command);
    QString during;
    QRect areaDuring;
    QTimer::singleShot(0, window_.get(), [&] {
      widget_test::RunUntilQuiet();
      during = view->slHelp->text();
      areaDuring = central->geometry();
      manager_->StopLocators();
    });
    view->Action(command)->trigger();
    widget_test::RunUntilQuiet();
    EXPECT_FALSE(during.isEmpty()) << "the bar tells the locator's keys";
    EXPECT_FALSE(during.contains('\n')) << during.toStdString();
    EXPECT_EQ(areaDuring, area);
    EXPECT_TRUE(view->slHelp->text().isEmpty());
    EXPECT_EQ(central->geometry(), area);
    EXPECT_EQ(requests.count, 0);
  }
  // A text of two lines takes the room of two: the bar grows and shows it whole, and gives it back.
  QString two;
  int shown = 0;
  QTimer::singleShot(0, window_.get(), [&] {
    widget_test::RunUntilQuiet();
    two = view->slHelp->text();
    shown = view->slHelp->height();
    manager_->StopLocators();
  });
  view->Action("acInfo")->trigger();
  widget_test::RunUntilQuiet();
  EXPECT_TRUE(two.contains('\n')) << two.toStdString();
  EXPECT_GE(shown, view->slHelp->fontMetrics().size(0, two).height()) << two.toStdString();
  EXPECT_EQ(central->geometry(), area);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Screens, SteadyView, ::testing::ValuesIn(program_test::kScreens), program_test::ScreenName);

}  // namespace steady_view_test
