// The main window over real maps in a scratch folder, with the windows of other libraries as
// fakes: a map view with a menu and toolbars of its own that answers the picks it is asked for as
// the test scripts them, and report dialogs with scripted results.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application/main_wnd.h"
#include "app/application/program_windows.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/shell/menu_merge.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/shell/toolbar_dock.h"
#include "app/gui/shell/view_menus.h"
#include "formkit/tests/message_box_answer.h"
#include "map_document_fixture.h"
#include "shapecore/selected_prims.h"

namespace shell_test {

// A map view as the views library gives one: a child window with a menu ("Карта" with one item of
// its own), a toolbar in its top dock and one in its bottom dock, and the picks the test scripts.
class FakeMapView : public QMainWindow,
                    public CDocViewBase,
                    public MapViewCommands,
                    public ViewMenus,
                    public ISelectionOwner {
public:
  FakeMapView(CMapDocument& document, CDocManager& manager, const QString& name)
      : CDocViewBase(&document, kMapView), selection(this), manager_(manager) {
    setWindowTitle(name);
    setObjectName(name);
    QMenu* map = menu_.addMenu("Карта");
    SetGroupIndex(map->menuAction(), 10);
    ownItem = map->addAction("Експорт на изгледа " + name);
    SetGroupIndex(ownItem, 60);
    for (const auto& [area, suffix] :
         {std::pair{Qt::TopToolBarArea, "горе"}, std::pair{Qt::BottomToolBarArea, "долу"}}) {
      QToolBar* toolbar = new QToolBar(name + " " + suffix, this);
      toolbar->setObjectName(name + " " + suffix);
      toolbar->addAction(name + " " + suffix);
      addToolBar(area, toolbar);
      toolbars.push_back(toolbar);
    }
  }

  // --- CDocViewBase -----------------------------------------------------------------------------
  bool Close() override {
    manager_.RemoveView(this);
    if (QWidget* child = parentWidget()) child->close();
    return true;
  }
  bool IsActive() const override {
    auto* child = qobject_cast<QMdiSubWindow*>(parentWidget());
    return child && child->mdiArea()->activeSubWindow() == child;
  }
  void Activate() override {
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget())) child->mdiArea()->setActiveSubWindow(child);
  }
  bool IsCommandActive() const override { return commandRunning; }
  MapViewCommands* MapCommands() override { return this; }

  // --- ViewMenus ----------------------------------------------------------------------------------
  QWidget* ViewMenu() override { return &menu_; }
  const TToolbarDock* ViewDock(Qt::ToolBarArea area) override {
    if (area == Qt::TopToolBarArea) return &top_;
    if (area == Qt::BottomToolBarArea) return &bottom_;
    return nullptr;
  }

  // --- MapViewCommands ----------------------------------------------------------------------------
  void BeginRedactionInWindow() override {
    ++redactionsAsked;
    Document->BeginRedaction({0, 0, 100, 100});
  }
  bool InputWindow(const std::string& prompt, TUWindow& window) override {
    prompts.push_back(prompt);
    if (windows.empty()) return false;
    const std::optional<TUWindow> given = windows.front();
    windows.pop_front();
    if (given) window = *given;
    return given.has_value();
  }
  std::optional<TUPoint> InputFixedWindow(const std::string& prompt, double width, double height) override {
    prompts.push_back(prompt);
    fixedSize = {width, height};
    return origin;
  }
  std::optional<int> InputPrimitive(int kind, int polygonType, const std::string& prompt) override {
    prompts.push_back(prompt);
    asked.push_back({kind, polygonType});
    if (primitives.empty()) return std::nullopt;
    const std::optional<int> info = primitives.front();
    primitives.pop_front();
    return info;
  }
  void StartRepMapTool(int kind, int subkind, const std::string& prompt, std::function<void()> done) override {
    prompts.push_back(prompt);
    asked.push_back({kind, subkind});
    picked = std::move(done);
  }
  CSelectedPrims& Selection() override { return selection; }
  void AddChainsOfSelectedPolygons() override { ++chainsAdded; }
  void ShowWholeMap() override { ++wholeMapShown; }
  void RedrawMapPanel() override { ++redrawn; }
  std::optional<TUWindow> ShownWindow() const override { return shownWindow; }

  // --- ISelectionOwner ------------------------------------------------------------------------------
  void Redraw() override {}
  void ShowSelectedCount(int) override {}

  QAction* ownItem = nullptr;
  std::vector<QToolBar*> toolbars;  // top, bottom
  int redactionsAsked = 0;
  bool commandRunning = false;
  std::vector<std::string> prompts;
  std::vector<std::pair<int, int>> asked;  // kind and subkind or polygon type of each pick
  std::deque<std::optional<TUWindow>> windows;
  std::deque<std::optional<int>> primitives;
  std::optional<TUPoint> origin;
  std::optional<TUWindow> shownWindow;
  std::pair<double, double> fixedSize{};
  std::function<void()> picked;  // the report tool's call when the user has picked
  CSelectedPrims selection;
  int chainsAdded = 0, wholeMapShown = 0, redrawn = 0;

private:
  CDocManager& manager_;
  QMenu menu_;
  TToolbarDock top_{this, Qt::TopToolBarArea};
  TToolbarDock bottom_{this, Qt::BottomToolBarArea};
};

// What a report dialog was given and how often it ran; it outlives the dialog.
struct DialogJournal {
  int runs = 0;
  std::vector<int> primitives;
  std::vector<std::optional<TUWindow>> windows;
};

// A report dialog whose runs give the scripted results (0 when they are used up), each run calling
// the hook first; `alive` counts the dialogs that exist.
class ScriptedDialog : public ReportDialog {
public:
  ScriptedDialog(std::deque<int> results, std::shared_ptr<int> alive, std::shared_ptr<DialogJournal> journal)
      : results_(std::move(results)), alive_(std::move(alive)), journal_(std::move(journal)) {
    ++*alive_;
  }
  ~ScriptedDialog() override { --*alive_; }
  int Execute(int) override {
    ++journal_->runs;
    if (onRun) onRun();
    if (results_.empty()) return 0;
    const int result = results_.front();
    results_.pop_front();
    return result;
  }
  void Push(int result) { results_.push_back(result); }
  void SetLastPrimitive(int info) override { journal_->primitives.push_back(info); }
  void SetLastWindow(const TUWindow* window) override {
    journal_->windows.push_back(window ? std::optional(*window) : std::nullopt);
  }

  std::vector<MadeObject> MadeObjects() const override { return made; }

  std::function<void()> onRun;
  std::vector<MadeObject> made;

private:
  std::deque<int> results_;
  std::shared_ptr<int> alive_;
  std::shared_ptr<DialogJournal> journal_;
};

class MainWindowTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    std::filesystem::create_directories(dir_ / "tmp");
    window_ = std::make_unique<TMainWnd>(*manager_, *config_, windows_, dir_ / "tmp" / "Trv2003");
    window_->ProductName = "Тарвик 2004";
  }
  void TearDown() override {
    dropPendingAnswers();
    window_.reset();
    MapDocumentTest::TearDown();
  }
  QAction* Act(const char* name) const {
    QAction* action = window_->Action(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  template <typename W>
  W* Child(const char* name) const {
    W* child = window_->findChild<W*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QString Panel(const char* name) const { return Child<QLabel>(name)->text(); }
  // The item of the Word submenu with that text, the menu opened first; null when there is none.
  QAction* WordItem(const std::string& text) {
    emit Child<QMenu>("mnuReports")->aboutToShow();
    for (QAction* item : Child<QMenu>("miRepsWord")->actions())
      if (item->text().toStdString() == text) return item;
    return nullptr;
  }
  // Map views come from the registry as fakes, named by their number.
  void RegisterMapViews() {
    windows_.Register(
        Windows::kMapView, std::function<QWidget*(CMapDocument&)>([this](CMapDocument& document) {
          views_.push_back(new FakeMapView(document, *manager_, QString("Изглед %1").arg(views_.size() + 1)));
          return static_cast<QWidget*>(views_.back());
        }));
  }

  ShellWindows windows_;
  std::unique_ptr<TMainWnd> window_;
  std::vector<FakeMapView*> views_;  // as made; a closed one is deleted by its window
};

// The main window with the program's own registrations of the windows of its libraries.
class ProgramMainWindowTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    program_ = std::make_unique<ProgramWindows>(windows_, *manager_, config_.get());
  }
  void TearDown() override {
    if (manager_->IsDocumentOpen()) manager_->CloseDocument(true);
    window_.reset();
    program_.reset();
    MainWindowTest::TearDown();
  }

  std::unique_ptr<ProgramWindows> program_;
};

}  // namespace shell_test
