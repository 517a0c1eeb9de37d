// The main window over real maps in a scratch folder: the enabling of its commands, its status
// panels, progress with the stop button, the combos of the current layer and the filter, the
// question about an open redaction, and every command with no window of other libraries registered.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "app/application/main_wnd.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/long_run.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/dxf_windows.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/shell/shell_windows.h"
#include "drawlink/dxf_export_dlg.h"
#include "drawlink/dxf_import_dlg.h"
#include "drawlink/references_table.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/layout_requests.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/tests/map_fixture.h"
#include "main_wnd_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/docx/tests/independent_reader.h"
#include "shapecore/pulse_scope.h"

namespace main_wnd_test {

namespace fs = std::filesystem;
using shell_test::MainWindowTest;

// Cancels every dialog that comes up while it lives, counting them.
class DialogCanceller {
public:
  // A modal dialog blocks the code that opened it until it closes, so the test can't cancel it in
  // its next statement. The timer keeps firing inside the dialog's own event loop and reaches it
  // from there. With no modal widget up, or one that is not a QDialog, the cast gives null and the
  // tick does nothing.
  DialogCanceller() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++count;
        box->reject();
      }
    });
    timer_.start(5);
  }
  // Grows for as long as the object lives and is not reset, so a test with several steps compares
  // it with the value it noted before the step.
  int count = 0;

private:
  QTimer timer_;
};

// Checks seven states against eight rules, both ways: a rule missing from a state's set must come
// out disabled, so a rule that enables too much fails just as one that enables too little.
TEST(MainActionsTest, EachRuleFollowsTheStateOfTheMap) {
  using R = EnableRule;
  struct Case {
    const char* what;
    MainWindowState state;
    std::set<R> enabled;
  };
  // The states build on each other by copying: noLayer adds an open map to none, idle adds a
  // current layer to that, and redaction and cadastre each add one flag to idle. A flag changed in
  // an early state therefore reaches the later ones.
  const MainWindowState none{};
  MainWindowState noLayer = none;
  noLayer.mapOpen = true;
  MainWindowState idle = noLayer;
  idle.hasCurrentLayer = true;
  MainWindowState redaction = idle;
  redaction.inRedaction = true;
  MainWindowState cadastre = idle;
  cadastre.cadastreLayer = true;
  MainWindowState views = none;
  views.hasChildWindows = true;
  // Has a map, a layer, a cadastre layer and child windows all at once, so the empty set expected
  // for it shows that suspension overrides every other flag, and even kAlways.
  MainWindowState suspended = cadastre;
  suspended.hasChildWindows = true;
  suspended.suspended = true;
  // kMapNotIdle is not the plain opposite of kMapIdle. Without a map both are off; with a map but
  // no current layer, kMapNotIdle is on although no redaction is open.
  const Case cases[] = {
      {"no map", none, {R::kAlways}},
      {"a map without a current layer", noLayer, {R::kAlways, R::kMapOpen, R::kMapNotIdle}},
      {"a current layer out of redaction", idle, {R::kAlways, R::kMapOpen, R::kMapIdle, R::kMapWithLayer}},
      {"a current layer in redaction",
       redaction,
       {R::kAlways, R::kMapOpen, R::kMapNotIdle, R::kRedaction, R::kMapWithLayer}},
      {"a cadastre layer", cadastre, {R::kAlways, R::kMapOpen, R::kMapIdle, R::kMapWithLayer, R::kCadastreLayer}},
      {"child windows", views, {R::kAlways, R::kChildWindows}},
      {"a long operation runs", suspended, {}},
  };
  const R rules[] = {R::kAlways,    R::kMapOpen,      R::kMapIdle,       R::kMapNotIdle,
                     R::kRedaction, R::kMapWithLayer, R::kCadastreLayer, R::kChildWindows};
  // The set holds a rule at most once, so count is 0 or 1 and comparing it with 1 gives the
  // expected answer as a bool.
  for (const Case& c : cases)
    for (const R rule : rules)
      EXPECT_EQ(IsEnabled(rule, c.state), c.enabled.count(rule) == 1) << c.what << ", rule " << static_cast<int>(rule);
}

// The text is cut at the bar: the part before it is the tip, the part after it the status text. A
// hint without a bar serves whole as both.
TEST(MainActionsTest, HintsSplitIntoTipAndStatusText) {
  EXPECT_EQ(HintShortPart("Нова карта|Създаване на нова карта."), "Нова карта");
  EXPECT_EQ(HintLongPart("Нова карта|Създаване на нова карта."), "Създаване на нова карта.");
  EXPECT_EQ(HintShortPart("Импорт DXF"), "Импорт DXF");
  EXPECT_EQ(HintLongPart("Импорт DXF"), "Импорт DXF");
}

TEST(ShellWindowsTest, ARegisteredWindowAnswersAMissingOneIsNamed) {
  std::vector<std::string> shown;
  // The presenter takes the place of the real message box, which would wait for a user. It notes
  // the text and answers IDOK at once.
  const auto previous = MessageBoxes::SetPresenter([&](const std::string& text, const std::string&, int) {
    shown.push_back(text);
    return MessageBoxes::IDOK;
  });
  ShellWindows windows;
  // A window nobody registered gives an empty optional and one message naming it, so a caller can
  // tell "missing" from any result a window returns.
  EXPECT_FALSE(windows.Open(Windows::kLayerChooser, nullptr, std::string("?")).has_value());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], ShellWindows::MissingText("Избор на слой"));
  windows.Register(Windows::kLayerChooser, std::function<int(QWidget*, const std::string&)>(
                                               [](QWidget*, const std::string& prompt) { return int(prompt.size()); }));
  // The handler returns the length of its prompt, so 3 for "abc" shows that the argument reaches
  // the handler and its result comes back.
  EXPECT_EQ(windows.Open(Windows::kLayerChooser, nullptr, std::string("abc")), 3);
  EXPECT_EQ(shown.size(), 1u);
  // The lambda refers to the local list of shown texts, so the previous presenter has to be back
  // before that list goes out of scope.
  MessageBoxes::SetPresenter(previous);
}

TEST_F(MainWindowTest, ActionsFollowTheOpenMapAndItsRedaction) {
  window_->UpdateActions();
  EXPECT_TRUE(Act("acNewMap")->isEnabled());
  EXPECT_FALSE(Act("acCloseMap")->isEnabled());
  EXPECT_FALSE(Act("acWorldRedactNoUndo")->isEnabled()) << "without a map there is nothing to edit";
  EXPECT_FALSE(Child<QMenu>("mnuReports")->menuAction()->isEnabled());

  CMapDocument& map = NewMap();
  window_->UpdateActions();
  for (const char* name : {"acCloseMap", "acBeginRedaction", "acWorldRedactNoUndo", "acRepSkicaImot", "acExport"})
    EXPECT_TRUE(Act(name)->isEnabled()) << name;
  // acWindowCascade stays off even with a map open: no map view is registered in this fixture, so
  // there is no child window to arrange.
  for (const char* name : {"acEndRedaction", "acUndo", "acWindowCascade"}) EXPECT_FALSE(Act(name)->isEnabled()) << name;
  EXPECT_EQ(window_->windowTitle(), "Тарвик 2004 - Тестова карта (68134)");

  // The redaction is begun on the document itself, not through a command, and UpdateActions is
  // then called so that the actions are checked against the new state.
  ASSERT_TRUE(map.BeginRedaction({0, 0, 1000, 1000}));
  window_->UpdateActions();
  for (const char* name : {"acEndRedaction", "acSaveRedaction", "acCancelRedaction", "acUndo"})
    EXPECT_TRUE(Act(name)->isEnabled()) << name;
  for (const char* name : {"acBeginRedaction", "acWorldRedaction", "acWorldRedactNoUndo", "acImport"})
    EXPECT_FALSE(Act(name)->isEnabled()) << name;
  ASSERT_TRUE(map.CancelRedaction());
}

TEST_F(MainWindowTest, AMapOpensWithoutAViewUntilMapViewsAreBuiltAndSaysSo) {
  // The path is copied out of the map before the map is closed; the reference NewMap returns is
  // not kept.
  const std::string folder = NewMap().Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  // Forgets what creating and closing the map may have said, so the list checked below holds only
  // what OpenMap reports.
  messages_.clear();
  ASSERT_TRUE(window_->OpenMap(folder));
  EXPECT_TRUE(manager_->IsDocumentOpen());
  EXPECT_TRUE(manager_->Views.empty());
  EXPECT_TRUE(messages_.empty()) << "no box at every opening";
  // The missing view is told in the status panel instead of a box, so opening a map does not stop
  // the user each time.
  EXPECT_EQ(Panel("StatusPanel4").toStdString(), ShellWindows::MissingText(Windows::kMapView.name));

  // A folder that holds no map: the failure is shown and no map stays open.
  EXPECT_FALSE(window_->OpenMap((dir_ / "no map").string() + "/"));
  EXPECT_FALSE(messages_.empty());
  EXPECT_FALSE(manager_->IsDocumentOpen());
  EXPECT_EQ(window_->Document, nullptr);
}

TEST_F(MainWindowTest, StatusPanelsShowCoordinatesCountsAndHints) {
  // World coordinates have three decimals and are padded to nine characters after a space:
  // 4567.125 takes eight and gets one blank, -12.500 takes seven and gets two. Device coordinates
  // are plain integers without padding. With the last argument true the panel is emptied whatever
  // the numbers.
  window_->ShowWorldCoords(4567.125, -12.5, false);
  EXPECT_EQ(Panel("StatusPanel0"), "x:  4567.125  y:   -12.500");
  window_->ShowDeviceCoords(120, 45, false);
  EXPECT_EQ(Panel("StatusPanel0"), "x: 120  y: 45");
  window_->ShowWorldCoords(1, 2, true);
  EXPECT_EQ(Panel("StatusPanel0"), "");

  auto* selected = Child<QLabel>("StatusPanel3");
  // A child of a hidden window is never visible in Qt, so the window must be shown before
  // isVisible can say anything about the panel.
  window_->show();
  window_->ShowSelectedCount(3);
  EXPECT_EQ(selected->text(), "Избрани: 3");
  EXPECT_TRUE(selected->isVisible());
  window_->ShowSelectedCount(0);
  EXPECT_FALSE(selected->isVisible());

  // The event is sent by hand in place of a mouse over the menu. The panel gets the long part of
  // the command's hint, while the tool tip holds the short one.
  QStatusTipEvent tip(Act("acOpenMap")->statusTip());
  QApplication::sendEvent(window_.get(), &tip);
  EXPECT_EQ(Panel("StatusPanel4"), "Отваря нова карта.");
  EXPECT_EQ(Act("acOpenMap")->toolTip(), "Отваряне на карта");
  EXPECT_EQ(Act("acOpenMap")->shortcut(), QKeySequence("Ctrl+O"));
}

TEST_F(MainWindowTest, StatusTextsChangeWithoutARelayoutAndShowWhole) {
  window_->resize(1366, 768);  // the smaller of the screens served
  window_->show();
  // The first layout of the shown window asks for a second one.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents();
  auto* bar = Child<QStatusBar>("StatusBar");
  // The filter is installed only after the two rounds of posted events above, so the layout work
  // of showing the window is not counted and any request seen later comes from a change of text.
  widget_test::LayoutRequests requests;
  for (QObject* watched : {static_cast<QObject*>(window_.get()), static_cast<QObject*>(bar)})
    watched->installEventFilter(&requests);
  // Each change starts from the text left by the one before: long and short coordinates, an
  // emptied panel, a short hint, the long missing-window text, then nothing. Both growing and
  // shrinking texts are covered.
  const std::vector<std::function<void()>> changes{
      [&] { window_->ShowWorldCoords(-4567.125, -12.5, false); },
      [&] { window_->ShowDeviceCoords(1200, 845, false); },
      [&] { window_->ShowWorldCoords(0, 0, true); },
      [&] { window_->ShowStatusText("Рисуване на карта"); },
      [&] { window_->ShowStatusText(ShellWindows::MissingText(Windows::kMapView.name)); },
      [&] { window_->ShowStatusText({}); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    // A layout request is a posted event. Without delivering the queue here it would not have
    // reached the filter yet, and the count would be zero whatever the change did.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(requests.count, 0) << "change " << i;
    for (const char* name : {"StatusPanel0", "StatusPanel4"}) {
      auto* label = Child<QLabel>(name);
      // The size the text takes on one line in the label's own font. The contents rectangle leaves
      // out frame and margins, so being at least this large means the text is not cut. Both panels
      // are measured after each change, also the one it did not touch.
      const QSize needed = label->fontMetrics().size(Qt::TextSingleLine, label->text());
      EXPECT_GE(label->contentsRect().width(), needed.width()) << name << " " << label->text().toStdString();
      EXPECT_GE(label->contentsRect().height(), needed.height()) << name << " " << label->text().toStdString();
    }
  }
}

TEST_F(MainWindowTest, AStopPressedDuringASweepStopsItOnceWhileCommandsWait) {
  NewMap();
  window_->show();
  window_->activateWindow();
  // Key clicks act as shortcuts only in the active window, so the test waits for activation before
  // it relies on Ctrl+O.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  auto* gauge = Child<QProgressBar>("ProgressBar");
  auto* stop = Child<QToolButton>("btnStop");
  DialogCanceller dialogs;
  // Plays a sweep of ten steps by calling Pulse with start, progress and end. Returns the step
  // whose progress call reported a stop, or -1 if it ran through. A stopAt of -1 matches no step,
  // so nothing is pressed.
  auto sweep = [&](int stopAt) {
    window_->Pulse(nullptr, psStart);
    int stoppedAt = -1;
    for (int step = 1; step <= 10; ++step) {
      // The click comes before the progress call of the same step, so a stop pressed at step 6 is
      // reported at step 6 and not one step later.
      if (step == stopAt) QTest::mouseClick(stop, Qt::LeftButton);
      if (step == 2) {
        // The user tries to open another map meanwhile: the command waits for the sweep.
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        // Checked in the middle of the sweep, just after the keys: both the command and the layer
        // combo are held while the sweep runs.
        EXPECT_FALSE(Act("acOpenMap")->isEnabled());
        EXPECT_FALSE(Child<QComboBox>("cbLayersList")->isEnabled());
      }
      // A fresh info for each step, so a Stop found set below was set by this very call of Pulse.
      TPulseInfo info;
      info.Percent = step * 10;
      window_->Pulse(&info, psProgress);
      if (info.Stop) {
        stoppedAt = step;
        EXPECT_EQ(gauge->value(), 0) << "a stopped sweep drops the gauge";
        break;
      }
      // Steps 1 to 9 show 10 to 90. Step 10 reaches 100, the maximum, and the gauge is back at 0
      // by the time Pulse returns.
      EXPECT_EQ(gauge->value(), step == 10 ? 0 : step * 10) << "the gauge returns to its minimum at the maximum";
    }
    // The end is sent after a stopped sweep as well, because each start needs its end for the
    // commands to come back.
    window_->Pulse(nullptr, psEnd);
    return stoppedAt;
  };
  EXPECT_EQ(sweep(6), 6);
  // The request is used up by the sweep it stopped. Were it left set, the next sweep would stop at
  // its first step.
  EXPECT_FALSE(window_->StopRequested);
  EXPECT_EQ(sweep(-1), -1) << "the next sweep starts unstopped";
  // Lets everything queued run first, so that a dialog whose opening was merely put off would come
  // up and be counted before the check for zero.
  widget_test::RunUntilQuiet();
  EXPECT_EQ(dialogs.count, 0) << "no command started inside the sweep";
  EXPECT_TRUE(Act("acOpenMap")->isEnabled());
  // The counterpart of the check above: the same keys do open a dialog once the sweep is over, so
  // the zero was due to the sweep and not to keys that never arrived.
  QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialogs.count, 1) << "after the sweep the same keys open the maps dialog";
  EXPECT_TRUE(Child<QComboBox>("cbLayersList")->isEnabled());

  // The gauge as the progress of an operation.
  TProgressMngrBase& progress = *window_->GetProgress();
  progress.Show();
  EXPECT_FALSE(Act("acNewMap")->isEnabled());
  EXPECT_FALSE(progress.IsStopped());
  QTest::mouseClick(stop, Qt::LeftButton);
  // Asking clears the request, so the first call answers true and the second false. Code that asks
  // must act on the first answer.
  EXPECT_TRUE(progress.IsStopped());
  EXPECT_FALSE(progress.IsStopped()) << "a stop is answered once";
  progress.Hide();
  EXPECT_TRUE(Act("acNewMap")->isEnabled());
}

// An operation inside another (a sweep of the map inside an import's run, a progress inside a
// sweep) gives the commands back when the outermost ends, not when it ends itself.
TEST_F(MainWindowTest, TheCommandsComeBackWhenTheOutermostOperationEnds) {
  CMapDocument& map = NewMap();
  ASSERT_NE(map.CurrentLayer, nullptr);
  // An operation begun: what ends it.
  using Begin = std::function<std::function<void()>()>;
  // Begins an operation and returns what ends it. The run lives in a shared_ptr because
  // std::function needs a callable that can be copied; reset drops the last reference, and the
  // destructor of CLongRun ends the run.
  const Begin longRun = [&]() -> std::function<void()> {
    auto run = std::make_shared<CLongRun>(map);
    return [run]() mutable { run.reset(); };
  };
  // The same shape for a sweep: the scope's constructor begins it and its destructor ends it. It
  // takes the current layer by reference, hence the check for null at the top of the test.
  const Begin sweep = [&]() -> std::function<void()> {
    auto scope = std::make_shared<TPulseScope>(*map.CurrentLayer, static_cast<unsigned>(-1), TUWindow{0, 0, 100, 100});
    return [scope]() mutable { scope.reset(); };
  };
  const Begin gauge = [&]() -> std::function<void()> {
    TProgressMngrBase& progress = *window_->GetProgress();
    progress.Show();
    return [&progress] { progress.Hide(); };
  };
  // A progress whose operation hides it once more on its way out.
  const Begin gaugeHiddenTwice = [&]() -> std::function<void()> {
    // The second Hide has no Show of its own. If it were counted as the end of another operation,
    // it would release the commands of the sweep around it.
    TProgressMngrBase& progress = *window_->GetProgress();
    progress.Show();
    return [&progress] {
      progress.Hide();
      progress.Hide();
    };
  };
  const Begin viewsUpdate = [&]() -> std::function<void()> {
    // The views' update holds the commands while it runs and gives them back at its end.
    manager_->UpdateViews();
    // The update has already run from start to end by now, so nothing is left to end. The check
    // after it tells whether its own release gave the commands back too early.
    return [] {};
  };
  // The inner operations of a case run one after another, not inside each other. With two of them,
  // the second also has to begin and end without freeing what the outer one holds.
  const struct {
    const char* what;
    Begin outer;
    std::vector<Begin> inner;
  } cases[] = {
      {"a sweep inside a long run", longRun, {sweep, sweep}},
      {"a progress inside a long run", longRun, {gauge}},
      {"a long run inside a long run", longRun, {longRun}},
      {"a sweep inside a progress", gauge, {sweep}},
      {"two progresses inside a sweep", sweep, {gauge, gauge}},
      {"a progress hidden twice inside a sweep", sweep, {gaugeHiddenTwice}},
      {"the views updated inside a progress", gauge, {viewsUpdate}},
  };
  // True only while both actions and the combo are all disabled. One of them enabled makes it
  // false, which is why the combo is checked by itself once the outer operation has ended.
  auto held = [&] {
    return !Act("acOpenMap")->isEnabled() && !Act("acNewMap")->isEnabled() &&
           !Child<QComboBox>("cbLayersList")->isEnabled();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has to start with the commands free, otherwise a hold left by the case before
    // would pass for that of the outer operation.
    ASSERT_FALSE(held());
    const std::function<void()> endOuter = c.outer();
    EXPECT_TRUE(held());
    for (const Begin& inner : c.inner) {
      // The first pair of brackets begins the inner operation, the second ends it at once, so the
      // check below runs with only the outer one open.
      inner()();
      EXPECT_TRUE(held()) << "an inner operation ended, the outer one still runs";
    }
    endOuter();
    EXPECT_FALSE(held()) << "the outermost operation ended";
    EXPECT_TRUE(Child<QComboBox>("cbLayersList")->isEnabled());
  }
}

TEST_F(MainWindowTest, TheLayersComboListsVisibleSelectableLayersAndRefusesChangesInRedaction) {
  CMapDocument& map = NewMap();
  auto* layers = Child<QComboBox>("cbLayersList");
  auto* filters = Child<QComboBox>("cbFiltersList");
  ASSERT_GT(layers->count(), 0);
  EXPECT_TRUE(layers->isEnabled());
  // Each entry carries the LID of its layer as item data; the position in the combo says nothing
  // about the layer.
  EXPECT_EQ(layers->itemData(layers->currentIndex()).toInt(), map.CurrentLID());
  EXPECT_EQ(filters->currentText().toStdString(), map.ActiveFilter);

  // A filter that is not among the map's: the first one is applied.
  map.ActiveFilter = "няма такъв";
  // Brings the map, the filter combo and the layer combo back in step after a change made on the
  // map directly. An unknown name is replaced in the map too, not only in the combo.
  window_->SelectActiveFilter(false);
  EXPECT_EQ(map.ActiveFilter, filters->itemText(0).toStdString());

  // No layer both visible and selectable: the combo is empty and disabled, layer 0 is current.
  for (int i = 0; i < map.Map.Layers->Count(); ++i) map.Map.Layers->Item(i)->Selectable = 0;
  // Changing Selectable on the items does not touch the combo by itself; this call fills it anew
  // from the flags.
  window_->SelectActiveFilter(true);
  EXPECT_EQ(layers->count(), 0);
  EXPECT_FALSE(layers->isEnabled());
  EXPECT_EQ(map.CurrentLID(), 0);
  for (int i = 0; i < map.Map.Layers->Count(); ++i) map.Map.Layers->Item(i)->Selectable = 1;
  window_->SelectActiveFilter(true);
  // A second layer the user may pick.
  TLayerItem* regulation = map.Map.GetLayerItem(kRegulationLid);
  ASSERT_NE(regulation, nullptr);
  regulation->Visible = regulation->Selectable = 1;
  window_->SelectActiveFilter(true);
  // The key press below needs a second entry to move to. With a single layer the current one would
  // stay whether or not the change is refused.
  ASSERT_EQ(layers->count(), 2);

  // In redaction the current layer stays, whatever the user picks.
  ASSERT_TRUE(map.BeginRedaction({0, 0, 1000, 1000}));
  window_->show();
  layers->setFocus();
  QTest::keyClick(layers, Qt::Key_Down);
  EXPECT_TRUE(Said("Трябва да завършите текущата редакция преди да промените текущия слой"));
  EXPECT_EQ(map.CurrentLID(), 0);
  // The combo must go back to the old layer along with the map, or it would show a layer that is
  // not the current one.
  EXPECT_EQ(layers->itemData(layers->currentIndex()).toInt(), 0);
  ASSERT_TRUE(map.CancelRedaction());
}

TEST_F(MainWindowTest, ClosingWithAnOpenRedactionKeepsTheMapWhenTheUserCancelsOrItsSaveFails) {
  CMapDocument& map = NewMap();
  const std::string folder = map.Path;
  ASSERT_TRUE(map.BeginRedaction({0, 0, 1000, 1000}));
  // The trigger makes SQLite abort each UPDATE of CH with the given message, while inserts still
  // pass. That gives a save that fails as on a full disk, and the text "disk is full" can be
  // looked for in what the user is told.
  db::Query(map.CurrentLayer->Get_Database(),
            "CREATE TRIGGER full BEFORE UPDATE ON CH BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
      .exec();
  // Gives the redaction a change, so there is something to save or to lose when the question
  // comes.
  shell_test::PlaceLine(*map.CurrentLayer, {10, 10}, {500, 500});
  window_->UpdateActions();

  struct Step {
    const char* what;
    int answer;
    bool mapStays;
    const char* reason;  // what the user is told besides the question
  };
  // The order matters. Cancel and the failed save leave the redaction open, so the next step meets
  // the same question again; "no" closes the map and has to come last.
  const Step steps[] = {
      {"cancel", MessageBoxes::IDCANCEL, true, nullptr},
      {"yes, but the save fails", MessageBoxes::IDYES, true, "disk is full"},
      {"no: the edit is dropped", MessageBoxes::IDNO, false, nullptr},
  };
  // Ending the program asks the same question; Cancel keeps it running with the redaction intact.
  window_->show();
  answers_ = {MessageBoxes::IDCANCEL};
  // QWidget::close returns false when the window refuses to close, which is how the cancelled
  // question shows here.
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(map.CurrentLayer->Get_InRedaction());

  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    messages_.clear();
    answers_ = {s.answer};
    Act("acCloseMap")->trigger();
    EXPECT_TRUE(Said("В момента се намирате в режим на редакция. Желаете ли да запишете направените промени?"));
    if (s.reason) {
      EXPECT_TRUE(Said(s.reason));
    }
    EXPECT_EQ(manager_->IsDocumentOpen(), s.mapStays);
    // The map is closed after this step and the reference to it must not be used any more, so the
    // loop ends before the checks that read it.
    if (!s.mapStays) break;
    EXPECT_EQ(window_->Document, &map);
    EXPECT_TRUE(map.CurrentLayer->Get_InRedaction());
  }
  EXPECT_EQ(window_->Document, nullptr);
  EXPECT_EQ(window_->windowTitle(), "Тарвик 2004");
}

TEST_F(MainWindowTest, AnOpenBenchmarkCardHoldsTheMapAndTheProgram) {
  NewMap();
  window_->show();
  // The test never runs this dialog, so its script is empty. The pointer being set is what counts
  // as an open card for both ways of closing.
  window_->RepKarnetWordDlg = std::make_unique<shell_test::ScriptedDialog>(
      std::deque<int>{}, std::make_shared<int>(0), std::make_shared<shell_test::DialogJournal>());
  for (const char* how : {"close map", "end program"}) {
    SCOPED_TRACE(how);
    messages_.clear();
    // Comparing with a string_view compares the characters. Two char pointers would compare
    // addresses, which need not be equal for equal literals.
    if (how == std::string_view("close map")) {
      Act("acCloseMap")->trigger();
    } else {
      EXPECT_FALSE(window_->close());
    }
    EXPECT_TRUE(Said("Първо трябва да затворите реперния карнет"));
    EXPECT_TRUE(manager_->IsDocumentOpen());
  }
  window_->RepKarnetWordDlg.reset();
  // With the card gone and no redaction open, closing the window needs no answer and closes the
  // map as well.
  EXPECT_TRUE(window_->close()) << "the card closed, the program may end";
  EXPECT_FALSE(manager_->IsDocumentOpen());
}

TEST_F(MainWindowTest, EveryCommandWorksOrSaysWhichWindowIsMissing) {
  CMapDocument& map = NewMap();
  window_->show();
  // One command to trigger. With missing set, the message naming that window is required; with
  // null, no message may speak of a missing window. The check, if there is one, looks at the state
  // the command leaves.
  struct Step {
    const char* action;
    const char* missing;  // the window named as missing, or none
    std::function<void()> check;
  };
  const char* mapView = Windows::kMapView.name;
  // Makes a check for the wanted state. The value is captured by copy because the parameter is
  // gone by the time the check runs; the map outlives the steps that use it.
  auto inRedaction = [&](bool expected) {
    return [&, expected] { EXPECT_EQ(map.CurrentLayer->Get_InRedaction(), expected); };
  };
  // The steps form one sequence, each starting from what the last one left. acWorldRedaction opens
  // the redaction that acUndo and acSaveRedaction need and acCancelRedaction ends; acCloseMap
  // leaves no map for acNewMap; acExitApp hides the window and comes last. Moving a step can leave
  // its command disabled.
  const std::vector<Step> steps = {
      {"acBeginRedaction", mapView, inRedaction(false)},
      {"acWorldRedaction", nullptr, inRedaction(true)},
      {"acUndo", mapView, inRedaction(true)},
      {"acSaveRedaction", nullptr, inRedaction(true)},
      {"acCancelRedaction", nullptr, inRedaction(false)},
      {"acWorldRedactNoUndo", nullptr,
       [&] {
         EXPECT_TRUE(map.CurrentLayer->Get_InRedaction());
         // DirectWrite is 1 for as long as the redaction without undo lasts, and has to be 0 again
         // after acEndRedaction.
         EXPECT_EQ(map.CurrentLayer->DirectWrite, 1);
       }},
      {"acEndRedaction", nullptr,
       [&] {
         EXPECT_FALSE(map.CurrentLayer->Get_InRedaction());
         EXPECT_EQ(map.CurrentLayer->DirectWrite, 0) << "the next redaction keeps undo records again";
       }},
      {"acImportNewMap", Windows::kImport.name, {}},
      {"acArchiveNewMap", nullptr, {}},
      {"acImport", Windows::kImport.name, {}},
      {"acDXFImport", Windows::kDxfImport.name, {}},
      {"acBatchImport", Windows::kBatchImport.name, {}},
      {"acExport", mapView, {}},
      {"acDXFExport", Windows::kDxfExport.name, {}},
      {"acArchive", nullptr, [&] { EXPECT_EQ(window_->Document, &map) << "a cancelled archive leaves the map open"; }},
      {"acRepSkicaImot", Windows::kSketchReport.name, {}},
      {"acRepSkicaSgrada", Windows::kSketchReport.name, {}},
      {"acRepRepKarnet", Windows::kCardReport.name, {}},
      {"acPrintMap", Windows::kMapPrint.name, {}},
      {"acSpravki", Windows::kRegisterQueries.name, {}},
      {"acAbout", nullptr, {}},
      {"acConfig", nullptr, {}},
      {"acNewMapView", Windows::kMapView.name, {}},
      {"acNewSDView", Windows::kSemanticView.name, {}},
      {"acNewRasterView", Windows::kRasterView.name, {}},
      {"acNewIntersectView", Windows::kIntersectionView.name, {}},
      {"acClearLayer", Windows::kLayerChooser.name, {}},
      {"acFilterSettings", Windows::kFilterEditor.name, {}},
      {"acFiltersManage", Windows::kFilterList.name, {}},
      {"acThemeFilter", Windows::kThemeFilter.name, {}},
      {"acSelectThemeFilter", Windows::kThemeFilter.name, {}},
      {"acGroupUO", Windows::kUserObjectGroups.name, {}},
      {"acDBundles", Windows::kBundleEditor.name, {}},
      {"acPBundles", Windows::kBundleEditor.name, {}},
      {"acMapAttr", nullptr, [&] { EXPECT_EQ(window_->Document, &map); }},
      {"acOpenMap", nullptr, [&] { EXPECT_EQ(window_->Document, &map); }},
      {"acCloseMap", nullptr, [&] { EXPECT_FALSE(manager_->IsDocumentOpen()); }},
      {"acNewMap", nullptr, [&] { EXPECT_FALSE(manager_->IsDocumentOpen()) << "a cancelled new map is dropped"; }},
      {"acWindowCascade", nullptr, {}},
      {"acWindowTileHorizontal", nullptr, {}},
      {"acWindowTileVertical", nullptr, {}},
      {"acExitApp", nullptr, [&] { EXPECT_FALSE(window_->isVisible()); }},
  };
  DialogCanceller dialogs;
  std::set<std::string> triggered;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    messages_.clear();
    // Yes is the answer to any question a step asks. It is given anew each time, so a step neither
    // uses up nor inherits the answer of another.
    answers_ = {MessageBoxes::IDYES};
    window_->UpdateActions();
    const int dialogsBefore = dialogs.count;
    QAction* action = Act(s.action);
    if (std::string_view(s.action).starts_with("acWindow")) {
      EXPECT_FALSE(action->isEnabled()) << "no child window to arrange";
    } else {
      EXPECT_TRUE(action->isEnabled());
    }
    action->trigger();
    if (s.missing) {
      EXPECT_TRUE(Said(ShellWindows::MissingText(s.missing))) << (messages_.empty() ? "" : messages_[0]);
    } else {
      for (const std::string& m : messages_) EXPECT_EQ(m.find("още не е включен"), std::string::npos) << m;
    }
    // The commands that put up a dialog of their own even with no windows registered. Any other
    // command that brings one up fails the comparison below, and so does one of these that brings
    // up none.
    const std::set<std::string_view> ownDialogs = {"acMapAttr",       "acOpenMap", "acNewMap", "acArchive",
                                                   "acArchiveNewMap", "acAbout",   "acConfig"};
    const bool opensDialog = ownDialogs.count(s.action) > 0;
    // Lets the command and the canceller finish, so that a dialog opened from a queued event falls
    // to this step and not to the next.
    widget_test::RunUntilQuiet();
    EXPECT_EQ(dialogs.count > dialogsBefore, opensDialog);
    if (s.check) s.check();
    triggered.insert(s.action);
  }
  // Compares the table with the program's own list of commands: a command added there without a
  // step here is reported by name.
  for (const MainActionInfo& info : MainActions())
    EXPECT_TRUE(triggered.count(std::string(info.name))) << info.name << " was not tried";
}

}  // namespace main_wnd_test

namespace main_wnd_test {

// The same window with map views registered, so that opening a map builds a view the test can
// reach and steer. The registration follows the base SetUp, which prepares what it works on.
class MainWindowCommandsTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
  }
  // The view built last, or null before the first one; tests assert that it is there before using
  // it.
  shell_test::FakeMapView* LastView() const { return views_.empty() ? nullptr : views_.back(); }
};

TEST_F(MainWindowCommandsTest, AnOpenedMapGetsANumberedViewAndRedactionsWaitForItsCommands) {
  const std::string folder = NewMap().Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  ASSERT_TRUE(window_->OpenMap(folder));
  ASSERT_NE(LastView(), nullptr);
  ASSERT_EQ(manager_->Views.size(), 1u);
  EXPECT_TRUE(LastView()->Initialised);
  const QList<QAction*> items = Child<QToolBar>("TBViews")->actions();
  ASSERT_EQ(items.size(), 1);
  // The toolbar has one entry per view, with the view's number, a full stop and its caption; the
  // entry of the active view is checked.
  EXPECT_EQ(items[0]->text(), "1. Изглед 1");
  EXPECT_TRUE(items[0]->isChecked());

  CMapDocument& map = *manager_->Document;
  Act("acBeginRedaction")->trigger();
  // The command only hands over to the view. The fake counts the request and the redaction is open
  // afterwards, whereas without a view the same command opens none.
  EXPECT_EQ(LastView()->redactionsAsked, 1) << "the view asks the user for the window";
  ASSERT_TRUE(map.CurrentLayer->Get_InRedaction());

  // Stands for a drawing command still under way in the view. The three redaction commands stay
  // enabled, so each has to refuse by itself and leave the redaction open.
  LastView()->commandRunning = true;
  window_->UpdateActions();
  for (const char* name : {"acEndRedaction", "acSaveRedaction", "acCancelRedaction"}) {
    messages_.clear();
    Act(name)->trigger();
    EXPECT_TRUE(Said("Моля първо завършете всички активни команди.")) << name;
    EXPECT_TRUE(map.CurrentLayer->Get_InRedaction()) << name;
  }
  LastView()->commandRunning = false;
  Act("acCancelRedaction")->trigger();
  EXPECT_FALSE(map.CurrentLayer->Get_InRedaction());

  // A second view takes the next number; a closed one leaves the toolbar.
  Act("acNewMapView")->trigger();
  ASSERT_EQ(manager_->Views.size(), 2u);
  EXPECT_EQ(Child<QToolBar>("TBViews")->actions().last()->text(), "2. Изглед 2");
  // The menu "Изгледи" lists the child windows after its commands.
  QMenu* windowMenu = Child<QMenu>("miWindow");
  // Qt emits this signal just before a menu opens. Emitting it by hand fills the list of windows
  // without showing the menu.
  emit windowMenu->aboutToShow();
  const QList<QAction*> entries = windowMenu->actions();
  ASSERT_GE(entries.size(), 2);
  // The windows are the last entries, so they are counted from the end and the commands before
  // them may grow in number. Here the number has no full stop, unlike on the toolbar.
  EXPECT_EQ(entries[entries.size() - 2]->text(), "1 Изглед 1");
  EXPECT_EQ(entries.last()->text(), "2 Изглед 2");
  emit windowMenu->aboutToShow();
  EXPECT_EQ(windowMenu->actions().size(), entries.size()) << "refilled, not appended";
  manager_->Views.front()->Close();
  EXPECT_EQ(Child<QToolBar>("TBViews")->actions().size(), 1);
}

TEST_F(MainWindowCommandsTest, TheDxfCommandsExportTheViewsWindowAndImportIntoTheOpenMap) {
  const std::string folder = NewMap().Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  ASSERT_TRUE(window_->OpenMap(folder));
  ASSERT_NE(LastView(), nullptr);
  // A window from 0 to 10 on both axes, whose centre is (5, 5); these are the numbers looked for
  // in the file below.
  LastView()->shownWindow = TUWindow{0, 0, 10, 10};
  RegisterDxfWindows(windows_);
  TMap& map = manager_->Document->Map;
  const std::filesystem::path file = dir_ / "изглед.dxf";
  // Stays -1 if the export dialog never comes up, so the comparison with the number of layers
  // fails in that case too.
  int layers = -1;
  // The handler is set before the command is triggered, since trigger does not return until the
  // dialog is closed. The last click, on btnEnd, is what lets it return.
  whenModal<drawlink::TExportDXFDlg>([&](drawlink::TExportDXFDlg* dialog) {
    layers = dialog->DXFNewLayerDLG->cbTarvixLayer->count();
    dialog->edFile->setText(QString::fromStdString(file.string()));
    dialog->WindowComboBox->setCurrentIndex(drawlink::TExportDXFDlg::kCurrentWindow);
    dialog->btnImpExp->click();
    dialog->btnEnd->click();
  });
  Act("acDXFExport")->trigger();
  EXPECT_EQ(layers, map.Layers->Count());
  ASSERT_TRUE(std::filesystem::exists(file));
  // The view's window is the drawing's view: its centre.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // In DXF the group codes 12 and 22 hold the x and y of a view's centre. The file is read in
  // binary so that the \r\n pairs are still there to match on every platform.
  EXPECT_NE(bytes.find("\r\n12\r\n  5.000000\r\n22\r\n  5.000000\r\n"), std::string::npos);

  // Noted while the dialog is up and only compared with null afterwards, never followed, because
  // the dialog may have taken the drawing with it.
  const drawlink::TDXFParser* opened = nullptr;
  whenModal<drawlink::TImportDXFDlg>([&](drawlink::TImportDXFDlg* dialog) {
    dialog->OpenFile(file.string());
    opened = dialog->Drawing();
    dialog->btnImpExp->click();
    dialog->btnEnd->click();
  });
  Act("acDXFImport")->trigger();
  EXPECT_NE(opened, nullptr);
}

// The export from the menu of a map of several layers, each with chains of two classes and a text:
// per map layer every object lies on the DXF layer of its layer's number; by kind on the layer of
// that number, the kind and the class, as ezdxf reads the file.
// Every layer of the map that holds chains and texts gets two chains of classes 1 and 2 and a text of
// class 3; their LIDs.
std::vector<int> FillLayersForExport(CMapDocument& document) {
  TMap& map = document.Map;
  std::vector<int> lids;
  for (int i = 0; i < map.Layers->Count(); ++i) {
    const int lid = map.Layers->Item(i)->LID;
    TLayer* layer = document.GetLayer(lid, true);
    // A layer that cannot be loaded, or that holds no chains or no texts, is passed over, and its
    // LID is not returned. Callers build what they expect from the returned list alone.
    if (!layer || !layer->Get_CH() || !layer->Get_Prim(prim_kind::Text)) continue;
    // The place depends on the number of layers filled so far: the first gets chains at x 10 and
    // 11, the second at 20 and 21. Objects of different layers don't coincide, and a skipped layer
    // leaves no gap.
    const double x = 10.0 * double(lids.size() + 1);
    map_test::Fill(*layer, [x](map_test::Maker& m) {
      m.Chain({{x, 10}, {x, 20}}, 1);
      m.Chain({{x + 1, 10}, {x + 1, 20}}, 2);
      m.Text({x, 30}, "Надпис", 3);
    });
    lids.push_back(lid);
  }
  return lids;
}

// "TYPE|layer" of each polyline and text of the file as ezdxf reads it; a failed audit, or an entity on
// a layer the file's layer table does not hold, is a failure.
std::multiset<std::string> EntityLayers(const std::vector<std::string>& dump) {
  // A multiset, because several objects of one kind can lie on one layer and their number matters
  // in the comparison.
  std::multiset<std::string> layerOf;
  std::set<std::string> table;
  // The layer table is gathered in a pass of its own, so the check of the entities does not depend
  // on the order of lines in the dump.
  for (const std::string& line : dump) {
    EXPECT_NE(line.rfind("AUDIT", 0), 0u) << line;
    // The name runs from character 6, just after "LAYER|", to the next bar, so "LAYER|12|7" gives
    // "12".
    if (line.rfind("LAYER|", 0) == 0) table.insert(line.substr(6, line.find('|', 6) - 6));
  }
  for (const std::string& line : dump) {
    if (line.rfind("POLYLINE|", 0) != 0 && line.rfind("TEXT|", 0) != 0) continue;
    // For "TEXT|12|5" the name starts at 5 and ends at 7: "12" is looked up in the table and
    // "TEXT|12" is what gets stored.
    const std::size_t name = line.find('|') + 1, end = line.find('|', name);
    EXPECT_TRUE(table.count(line.substr(name, end - name))) << line << " lies on a layer outside the table";
    layerOf.insert(line.substr(0, end));
  }
  return layerOf;
}

TEST_F(MainWindowCommandsTest, TheDxfExportPutsEachMapLayerOrKindOnItsOwnDxfLayer) {
  CMapDocument& document = NewMap();
  RegisterDxfWindows(windows_);
  const std::vector<int> lids = FillLayersForExport(document);
  ASSERT_GE(lids.size(), 2u) << "a map of several layers";
  struct Mode {
    // Selects the box cbByType in the dialog; the function beside it gives the DXF layer expected
    // for an object in that mode.
    bool byType;
    std::function<std::string(int lid, const std::string& kind, int userIndex)> layer;
  };
  const Mode modes[] = {
      {false, [](int lid, const std::string&, int) { return std::to_string(lid); }},
      {true,
       [](int lid, const std::string& kind, int userIndex) {
         // For the layer with LID 3, a chain of class 2 is expected on "3_Линии_2" and the text of
         // class 3 on "3_Текст_3".
         return std::to_string(lid) + (kind == "POLYLINE" ? "_Линии_" : "_Текст_") + std::to_string(userIndex);
       }},
  };
  for (const Mode& mode : modes) {
    const std::filesystem::path file = dir_ / (mode.byType ? "по_вид.dxf" : "по_слой.dxf");
    whenModal<drawlink::TExportDXFDlg>([&](drawlink::TExportDXFDlg* dialog) {
      dialog->edFile->setText(QString::fromStdString(file.string()));
      dialog->DXFExpSettings->cbAutoExport->setChecked(true);
      dialog->DXFExpSettings->cbByType->setChecked(mode.byType);
      dialog->btnImpExp->click();
      dialog->btnEnd->click();
    });
    Act("acDXFExport")->trigger();
    const std::multiset<std::string> layerOf = EntityLayers(runReader(EZDXF_DUMP_SCRIPT, file));
    // Three entries for each filled layer. Per map layer the two chains have the same key and
    // count twice; by kind their classes set them apart.
    std::multiset<std::string> expected;
    for (const int lid : lids) {
      expected.insert("POLYLINE|" + mode.layer(lid, "POLYLINE", 1));
      expected.insert("POLYLINE|" + mode.layer(lid, "POLYLINE", 2));
      expected.insert("TEXT|" + mode.layer(lid, "TEXT", 3));
    }
    EXPECT_EQ(layerOf, expected) << (mode.byType ? "by kind" : "per map layer");
  }
}

// The export by the correspondence list made in the dialog as a user makes it: a layer pair, chosen in
// the list, and the pairs of its chains; those chains lie on the pair's DXF layer, the rest on the default
// one, and the export ends saying where the file went.
TEST_F(MainWindowCommandsTest, TheDxfExportByTheCorrespondenceListPutsPairedObjectsOnTheirLayers) {
  CMapDocument& document = NewMap();
  RegisterDxfWindows(windows_);
  const std::vector<int> lids = FillLayersForExport(document);
  ASSERT_GE(lids.size(), 2u) << "a map of several layers";
  const std::filesystem::path file = dir_ / "по_списък.dxf";
  std::size_t mark = 0;
  whenModal<drawlink::TExportDXFDlg>([&](drawlink::TExportDXFDlg* dialog) {
    dialog->edFile->setText(QString::fromStdString(file.string()));
    dialog->DXFExpSettings->cbAutoExport->setChecked(false);
    dialog->DXFExpSettings->edDXFLayer->setText("Общ");
    drawlink::TDXFNewLayerDLG& layer = *dialog->DXFNewLayerDLG;
    dialog->btnNewLayer->click();
    layer.cbTarvixLayer->setCurrentIndex(layer.cbTarvixLayer->findData(lids[0]));
    // The handler is called directly, so the test does not depend on whether a choice made from
    // code reaches it as a user's would.
    layer.cbTarvixLayerChange();
    layer.edDXFLayer->setText("Граници 1");
    layer.BitBtn1->click();
    auto* pair = dialog->ScrollBox1->findChild<QLabel*>("Layer0");
    ASSERT_NE(pair, nullptr);
    // The click selects the pair in the list, so that the kind pair made next belongs to it.
    QTest::mouseClick(pair, Qt::LeftButton);
    drawlink::TDXFNewPrimDLG& primitive = *dialog->DXFNewPrimDLG;
    dialog->btnNewPrim->click();
    primitive.cbPrimType->setCurrentIndex(primitive.cbPrimType->findText("Вериги"));
    primitive.cbPrimTypeChange();
    // The classes offered are those present in the chosen layer, 1 and 2, besides the entry for
    // all. The choice is left as it stands, and both chains follow the pair.
    ASSERT_EQ(primitive.cbTarvixPrimType->count(), 3) << "all, and the two classes of chains";
    primitive.BitBtn1->click();
    // Taken just before the export, so boxes shown while the list was made don't count and exactly
    // one more is expected at the end.
    mark = boxes_.size();
    dialog->btnImpExp->click();
    dialog->btnEnd->click();
  });
  Act("acDXFExport")->trigger();
  // The layer typed as "Граници 1" is in the file as "Граници_1", with the space replaced. The
  // text of the paired layer has no pair of its own and goes to the default layer.
  std::multiset<std::string> expected{"POLYLINE|Граници_1", "POLYLINE|Граници_1", "TEXT|Общ"};
  for (std::size_t i = 1; i < lids.size(); ++i) expected.insert({"POLYLINE|Общ", "POLYLINE|Общ", "TEXT|Общ"});
  EXPECT_EQ(EntityLayers(runReader(EZDXF_DUMP_SCRIPT, file)), expected);
  ASSERT_EQ(boxes_.size(), mark + 1);
  EXPECT_EQ(boxes_[mark].caption, "Експорт DXF");
  EXPECT_EQ(boxes_[mark].text, "Картата е експортирана във файла " + file.string());
}

// A correspondence list as another program writes it: no header, little-endian, a 520-byte record per
// layer pair naming its map layer by position in the map's list, then a 272-byte record per kind pair;
// texts are a length byte and Windows-1251 bytes in 255.
struct DrtKind {
  // In the list built below, type 0 goes with chains and 4 with texts; userIndex is the class. The
  // order in the file differs: colour comes first, then the type and the class.
  int dxfType, userIndex, colour;
};
struct DrtLayer {
  std::string dxfLayer;  // Windows-1251
  int position;
  std::vector<DrtKind> kinds;
};
std::string DrtFile(const std::vector<DrtLayer>& layers) {
  // Always adds 256 bytes: "TEXTS" gives the length 5, its five bytes and 250 of filler. The
  // filler is not zero, so a reader that ignores the length gets a wrong name. The text must not
  // be longer than 255 bytes.
  const auto text = [](std::string& out, const std::string& bytes) {
    out += char(bytes.size());
    out += bytes;
    out.append(255 - bytes.size(), '\xAA');
  };
  const auto int32 = [](std::string& out, int value) {
    // Lowest byte first: 0x00FF00 is written as 00 FF 00 00. The conversion to unsigned makes the
    // shifts of -1 well defined and gives four bytes of FF.
    for (int b = 0; b < 4; ++b) out += char((unsigned(value) >> (8 * b)) & 0xFF);
  };
  std::string out;
  for (const DrtLayer& layer : layers) {
    text(out, layer.dxfLayer);
    int32(out, layer.position);
    // The number of kind records that follow this layer record. Nothing else marks where the next
    // layer begins, so it must match the loop below.
    int32(out, int(layer.kinds.size()));
    text(out, layer.dxfLayer);
    for (const DrtKind& kind : layer.kinds) {
      int32(out, -1);
      int32(out, kind.colour);
      text(out, "x");
      int32(out, kind.dxfType);
      int32(out, kind.userIndex);
    }
  }
  return out;
}

TEST_F(MainWindowCommandsTest, TheDxfExportByAListOfAnotherProgramMatchesMapLayersByPosition) {
  CMapDocument& document = NewMap();
  RegisterDxfWindows(windows_);
  const std::vector<int> lids = FillLayersForExport(document);
  ASSERT_GE(lids.size(), 2u) << "a map of several layers";
  TMap& map = document.Map;
  // The user has moved the first layer of the list to its end: no position is its layer's LID.
  map.ReorderFilters(0, map.Layers->Count() - 1);
  // Turns a LID into the place the layer has in the list now, after the move; -1 if the list does
  // not hold it.
  const auto positionOf = [&map](int lid) {
    for (int i = 0; i < map.Layers->Count(); ++i)
      if (map.Layers->Item(i)->LID == lid) return i;
    return -1;
  };
  const int first = positionOf(lids[0]), second = positionOf(lids[1]);
  // If a position happened to equal the LID, a reader that took positions for LIDs would pass the
  // test as well.
  ASSERT_NE(first, lids[0]);
  ASSERT_NE(second, lids[1]);
  // "Имоти" in Windows-1251: the chains of class 2 of the second layer; "TEXTS": the texts of the first.
  const std::string parcels = "\xC8\xEC\xEE\xF2\xE8";
  const std::filesystem::path list = dir_ / "съответствия.drt", file = dir_ / "по_чужд_списък.dxf";
  // The temporary stream is closed at the end of the statement, so the list is complete on disk
  // before the dialog reads it. Position 9999 lies outside the map's list: that pair is loaded
  // with the others, but no object may end up on its layer.
  std::ofstream(list, std::ios::binary) << DrtFile(
      {{parcels, second, {{0, 2, 0x0000FF}}}, {"TEXTS", first, {{4, 3, 0x00FF00}}}, {"NOWHERE", 9999, {{0, 1, 0}}}});
  std::size_t mark = 0;
  whenModal<drawlink::TExportDXFDlg>([&](drawlink::TExportDXFDlg* dialog) {
    dialog->edFile->setText(QString::fromStdString(file.string()));
    dialog->DXFExpSettings->cbAutoExport->setChecked(false);
    dialog->DXFExpSettings->edDXFLayer->setText("Общ");
    // Answers for the file dialog, so btnLoad gets the path of the list without a window waiting
    // for the user.
    dialog->AskOpenName = [&](const QString&, int) { return list.string(); };
    dialog->btnLoad->click();
    ASSERT_EQ(dialog->List->Count(), 3);
    mark = boxes_.size();
    dialog->btnImpExp->click();
    dialog->btnEnd->click();
  });
  Act("acDXFExport")->trigger();
  std::multiset<std::string> expected;
  // Only two kinds of object leave the default layer: the chain of class 2 in the second layer and
  // the text in the first. The name given in Windows-1251 comes out as "Имоти" in the reader's
  // UTF-8.
  for (std::size_t i = 0; i < lids.size(); ++i) {
    expected.insert("POLYLINE|Общ");
    expected.insert(i == 1 ? "POLYLINE|Имоти" : "POLYLINE|Общ");
    expected.insert(i == 0 ? "TEXT|TEXTS" : "TEXT|Общ");
  }
  EXPECT_EQ(EntityLayers(runReader(EZDXF_DUMP_SCRIPT, file)), expected);
  ASSERT_EQ(boxes_.size(), mark + 1);
  EXPECT_EQ(boxes_[mark].caption, "Експорт DXF");
  EXPECT_EQ(boxes_[mark].text, "Картата е експортирана във файла " + file.string());
}

TEST_F(MainWindowTest, ABundleFileNamingAMissingOrDamagedLineShapeFileStillOpensTheMapWithOneWarning) {
  CMapDocument& map = NewMap();
  const std::string folder = map.Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  std::ifstream shipped(program_ / "DisplayBundles.ini");
  std::stringstream text;
  text << shipped.rdbuf();
  const std::string named = "LINES=lnshapes.shp";
  // The replacement below needs this line to be present; without it there would be no place to put
  // the name of the other shape file.
  ASSERT_NE(text.str().find(named), std::string::npos) << "the program's bundles name its line shapes";
  // Each case names a file of its own: the user hears of a file once a run.
  const std::string tag = std::to_string(::getpid());
  const struct {
    const char* what;
    std::string shapes;
    const char* bytes;  // null: no such file
  } cases[] = {
      {"missing", "taken-away-" + tag + ".shp", nullptr},
      {"damaged", (dir_ / ("damaged-" + tag + ".shp")).string(), "no line shapes here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the damaged case writes a file, with text that holds no shapes. For the missing one
    // nothing is created and the name leads nowhere.
    if (c.bytes) std::ofstream(c.shapes) << c.bytes;
    // Bundles saved elsewhere and made the configured ones name that shape file.
    std::string ini = text.str();
    ini.replace(ini.find(named), named.size(), "LINES=" + c.shapes);
    const fs::path edited = dir_ / "Edited.ini";
    std::ofstream(edited) << ini;
    // Screen and print bundles are the same file, so the bad shape file is named for both, and
    // still only one warning is expected.
    config_->DisplayBundles = config_->PrintBundles = edited.string();
    boxes_.clear();
    ASSERT_TRUE(window_->OpenMap(folder)) << testing::PrintToString(messages_);
    EXPECT_TRUE(manager_->IsDocumentOpen());
    ASSERT_EQ(boxes_.size(), 1u) << testing::PrintToString(messages_);
    EXPECT_NE(boxes_[0].text.find(c.shapes), std::string::npos) << boxes_[0].text;
    EXPECT_EQ(boxes_[0].caption, "Внимание");
    EXPECT_EQ(boxes_[0].flags, MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
    // Closes the map so that the next case opens it afresh with its own bundles.
    ASSERT_TRUE(manager_->CloseDocument(true));
  }
}

}  // namespace main_wnd_test
