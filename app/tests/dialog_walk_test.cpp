// Every dialog that the main window's and the map view's commands bring up, at the two screen
// sizes of the surveyors' desks (1366x768 and 1920x1080, the largest last): each dialog fits the
// screen, no control is smaller than its text needs and none reaches outside the widget that
// holds it. The offscreen platform takes its screen size from a file at the start of a process,
// so each size runs in a process of its own, this program again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QToolBar>

#include <unistd.h>

#include <fstream>

#include "app/shell/document/layer_kind_table.h"
#include "app/shell/document/map_document.h"
#include "app/shell/helpers/program_paths.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kWalkScreen = "TRV_DIALOG_WALK_SCREEN";

// Main-window commands the walk leaves alone: they end the program or the map the walk works on.
const QSet<QString> kNotWalked{"acExitApp", "acCloseMap"};

std::string Name(const QWidget* w) {
  std::string text = w->metaObject()->className();
  if (!w->objectName().isEmpty()) text += " " + w->objectName().toStdString();
  return text;
}

// Inside a scroll area's viewport a control may lie out of sight by design.
bool Scrolled(const QWidget* w, const QWidget* top) {
  for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p) ||
        qobject_cast<const QToolBar*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p))
      return true;
  return false;
}

// The text a control shows, the mnemonic's ampersand left out; empty for one without text.
QString ShownText(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w))
    return label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()) ? QString() : label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return QString(button->text()).remove('&');
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->currentText();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return spin->text();
  return {};
}

// A control that shows a line of text in the widget's font.
bool ShowsALine(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w);
}

// What is wrong with the dialog's layout, one line each: the dialog larger than the screen, a
// control narrower than its text or lower than a line of its font, a control that reaches outside
// the widget that holds it.
std::vector<std::string> LayoutFaults(QWidget* dialog) {
  std::vector<std::string> faults;
  const QRect screen = dialog->screen()->availableGeometry();
  if (dialog->frameGeometry().width() > screen.width() || dialog->frameGeometry().height() > screen.height())
    faults.push_back(Name(dialog) + " is larger than the screen");
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(dialog) || Scrolled(w, dialog)) continue;
    if (ShowsALine(w)) {
      const QFontMetrics metrics = w->fontMetrics();
      const QString text = ShownText(w);
      const auto* label = qobject_cast<const QLabel*>(w);
      const bool wraps = label && label->wordWrap();
      const bool iconOnly = qobject_cast<const QAbstractButton*>(w) && text.isEmpty();
      const int needWidth = wraps || text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
      const int needHeight = iconOnly ? 0 : wraps ? label->heightForWidth(label->width()) : metrics.height();
      if (w->width() < needWidth || w->height() < needHeight)
        faults.push_back(Name(w) + " '" + text.toStdString() + "' is " + std::to_string(w->width()) + "x" +
                         std::to_string(w->height()) + ", its text needs " + std::to_string(needWidth) + "x" +
                         std::to_string(needHeight));
    }
    if (QWidget* parent = w->parentWidget(); parent && !parent->rect().contains(w->geometry()))
      faults.push_back(Name(w) + " '" + ShownText(w).toStdString() + "' reaches outside " + Name(parent));
  }
  return faults;
}

// The user of the walk: every modal dialog is looked at and cancelled, every interactive command on
// a map view is stopped, so that each command comes back.
class Walker {
public:
  explicit Walker(CDocManager& documents) : documents_(documents) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(1);
  }
  std::string command;
  std::vector<std::string> faults;
  std::vector<std::string> dialogs;

private:
  void Step() {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (!qobject_cast<QFileDialog*>(dialog)) {
        dialogs.push_back(command + ": " + Name(dialog));
        for (const std::string& fault : LayoutFaults(dialog)) faults.push_back(command + ": " + fault);
      }
      dialog->reject();
      return;
    }
    if (documents_.IsCommandActive()) documents_.StopLocators();
  }
  CDocManager& documents_;
  QTimer timer_;
};

class DialogWalkAtScreen : public program_test::ProgramTest {
protected:
  void SetUp() override {
    if (!std::getenv(kWalkScreen)) GTEST_SKIP() << "run by DialogWalk.AtBothScreenSizes in a process per size";
    ProgramTest::SetUp();
    setUp_ = true;
    CMapDocument& map = NewMap("Обход");
    for (int lid : {kCadastreLid, kRegulationLid, kForestryLid}) ASSERT_TRUE(map.GetLayer(lid, true)) << lid;
    ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
    folder_ = map.Path;
    ASSERT_TRUE(manager_->CloseDocument(true));
    window_->showMaximized();
  }
  void TearDown() override {
    if (setUp_) ProgramTest::TearDown();
  }
  void EnsureMap() {
    if (!manager_->Document || !manager_->Document->Opened()) ASSERT_TRUE(window_->OpenMap(folder_));
  }
  std::string folder_;
  bool setUp_ = false;  // skipped outside a walk's own process
};

TEST_F(DialogWalkAtScreen, EveryDialogFitsTheScreenAndShowsItsTextsWhole) {
  const QRect screen = window_->screen()->geometry();
  EXPECT_EQ(QString::fromLatin1(std::getenv(kWalkScreen)),
            QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
  Walker walker(*manager_);
  std::vector<QAction*> commands;
  for (QAction* action : window_->findChildren<QAction*>())
    if (action->objectName().startsWith("ac") && !kNotWalked.contains(action->objectName())) commands.push_back(action);
  ASSERT_GT(commands.size(), 20u);
  for (QAction* action : commands) {
    EnsureMap();
    window_->UpdateActions();
    if (!action->isEnabled()) continue;
    walker.command = action->objectName().toStdString();
    action->trigger();
    QCoreApplication::processEvents();
  }
  // The map view's own commands, on the view the opened map shows.
  EnsureMap();
  CDocViewBase* view = manager_->GetActiveMapView();
  ASSERT_NE(view, nullptr);
  auto* viewWidget = dynamic_cast<QWidget*>(view);
  ASSERT_NE(viewWidget, nullptr);
  for (QAction* action : viewWidget->actions()) {
    if (!action->isEnabled() || action->objectName().isEmpty()) continue;
    if (!manager_->GetActiveMapView()) break;
    walker.command = "view " + action->objectName().toStdString();
    action->trigger();
    QCoreApplication::processEvents();
  }
  EXPECT_GT(walker.dialogs.size(), 10u) << ::testing::PrintToString(walker.dialogs);
  EXPECT_EQ(walker.faults, std::vector<std::string>{}) << "walked: " << ::testing::PrintToString(walker.dialogs);
}

TEST(DialogWalk, AtBothScreenSizes) {
  program_test::EnsureApplication();
  const fs::path folder = fs::temp_directory_path() / ("trv_dialog_walk_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{1920, 1080}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    const fs::path config = folder / (size + ".json");
    std::ofstream(config) << "{\"screens\": [{\"name\": \"desk\", \"x\": 0, \"y\": 0, \"width\": " << width
                          << ", \"height\": " << height << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96}]}";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + config.string()));
    environment.insert(kWalkScreen, QString::fromStdString(size));
    QProcess walk;
    walk.setProcessEnvironment(environment);
    walk.setProcessChannelMode(QProcess::MergedChannels);
    walk.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
               {"--gtest_filter=DialogWalkAtScreen.*"});
    ASSERT_TRUE(walk.waitForStarted(-1));
    ASSERT_TRUE(walk.waitForFinished(-1));
    const std::string output = walk.readAll().toStdString();
    EXPECT_EQ(walk.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(walk.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  }
  fs::remove_all(folder);
}

}  // namespace
