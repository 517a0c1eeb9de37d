// Every dialog and window that the main window's and the map view's commands bring up, every page
// of the register windows (cadastre, regulation, forestry), each record page brought forward over a
// record of the map with the dialogs and pages its own buttons open, the cadastre window over a
// floor scheme, and the dialogs of the cadastre window's commands, at the two screen sizes of the
// surveyors' desks (1366x768 and 1920x1080, the largest last): each fits the screen or the work
// area, a register window's page shows whole without scrolling, no control (on a scroll area's
// page too) is smaller than its text needs, no box scrolls its text (but a path in a box the user
// types in), no grid cuts a title or a cell of its first rows or shows fewer than three rows, no
// list cuts an item in sight (but a hint list, which shows a row too wide for it in a hint), none
// reaches outside the widget that holds it and none shows an English text of Qt's catalogue; a
// record page saved as it was shown leaves every column of its row as stored.
// The offscreen platform takes its screen size from a file at the start of a process, so each size
// runs in a process of its own, this program again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "app/application/qt_translations.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_ogr.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/core/semantic/floors/sd_floors.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_pri_mesta.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "app/gui/semantic/floors/floor_scheme_view.h"
#include "app/gui/semantic/forestry/leso_sdv.h"
#include "app/gui/semantic/regulation/regulacia_sdv.h"
#include "formkit/clf_data.h"
#include "formkit/clf_selector.h"
#include "formkit/hint_list_box.h"
#include "formkit/tests/shown_whole.h"
#include "platform/db/query.h"
#include "program_fixture.h"
#include "utils/message_box.h"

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

std::string Box(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

// A part of a composite control (a grid's cell editor, a combo box's or spin box's line, a tab
// bar's or toolbar's buttons): the control it belongs to is looked at instead.
bool PartOfAControl(const QWidget* w, const QWidget* top) {
  for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p) ||
        qobject_cast<const QToolBar*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p))
      return true;
  return false;
}

// The page a scroll area moves in its viewport: larger than the viewport by design.
bool ScrolledPage(const QWidget* w) {
  const QWidget* viewport = w->parentWidget();
  const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
  return area && area->viewport() == viewport;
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
// control narrower than its text or lower than a line of its font, a box that scrolls its text
// (not a typed path) out of sight, a grid that cuts a title or a cell of its first rows or shows
// too few rows, a list that cuts an item, a control that reaches outside the widget that holds it.
// Controls on the pages of scroll areas count too.
std::vector<std::string> LayoutFaults(QWidget* dialog) {
  std::vector<std::string> faults;
  const QRect screen = dialog->screen()->availableGeometry();
  if (dialog->frameGeometry().width() > screen.width() || dialog->frameGeometry().height() > screen.height())
    faults.push_back(Name(dialog) + " is larger than the screen");
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(dialog) || PartOfAControl(w, dialog)) continue;
    if (ShowsALine(w)) {
      const QFontMetrics metrics = w->fontMetrics();
      const QString text = ShownText(w);
      const auto* label = qobject_cast<const QLabel*>(w);
      const bool wraps = label && label->wordWrap();
      const bool iconOnly = qobject_cast<const QAbstractButton*>(w) && text.isEmpty();
      // A check box or radio button shows its mark beside the text.
      const bool marked = qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
      const int needWidth = wraps || text.isEmpty() ? 0
                            : marked                ? w->sizeHint().width()
                                                    : metrics.size(0, text).width();
      // A box takes the height its frame and a line of text need.
      const bool box = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                       qobject_cast<const QAbstractSpinBox*>(w);
      const int needHeight = iconOnly ? 0
                             : wraps  ? label->heightForWidth(label->width())
                             : box    ? w->minimumSizeHint().height()
                                      : metrics.size(0, text.isEmpty() ? QStringLiteral(" ") : text).height();
      if (w->width() < needWidth || w->height() < needHeight)
        faults.push_back(Name(w) + " '" + text.toStdString() + "' is " + std::to_string(w->width()) + "x" +
                         std::to_string(w->height()) + ", its text needs " + std::to_string(needWidth) + "x" +
                         std::to_string(needHeight));
    }
    // What a box holds as the dialog opens is the program's value, shown whole for reading or for
    // typing over; only a path, which may be any length, scrolls in a box the user types in.
    if (auto* box = qobject_cast<QLineEdit*>(w);
        box && (box->isReadOnly() || !box->text().contains('/')) && !shown_whole::ShowsWhole(*box))
      faults.push_back(Name(w) + " '" + box->text().toStdString() + "' is " + std::to_string(w->width()) +
                       " wide and scrolls its text");
    // Every tab of a tab widget shows its title: none is behind the bar's scroll buttons.
    if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && tabs->tabBar()->isVisible()) {
      const bool across = tabs->tabPosition() == QTabWidget::North || tabs->tabPosition() == QTabWidget::South;
      const QSize needs = tabs->tabBar()->sizeHint();
      if (across ? needs.width() > tabs->width() : needs.height() > tabs->height()) {
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
          if (tabs->isTabVisible(i)) titles << tabs->tabText(i);
        faults.push_back(Name(w) + " shows " + std::to_string(across ? tabs->width() : tabs->height()) +
                         " px of its tabs, which need " + std::to_string(across ? needs.width() : needs.height()) +
                         ": " + titles.join(" | ").toStdString());
      }
    }
    // A hint list shows a row too wide for it in a hint: it is the one list that may cut its rows.
    if (auto* grid = qobject_cast<QAbstractItemView*>(w); grid && !dynamic_cast<THintListBox*>(w))
      for (const std::string& cut : shown_whole::Cuts(*grid)) faults.push_back(Name(w) + ": " + cut);
    if (QWidget* parent = w->parentWidget(); parent && !ScrolledPage(w) && !parent->rect().contains(w->geometry()))
      faults.push_back(Name(w) + " '" + ShownText(w).toStdString() + "' reaches outside " + Name(parent));
  }
  return faults;
}

// The buttons of a sheet's page that open a dialog or another page: those that save, cancel,
// delete, copy or close are left alone, so that the walk keeps the records it shows.
std::vector<QPointer<QAbstractButton>> OpeningButtons(QWidget& page) {
  static const QRegularExpression kLeftAlone(
      QStringLiteral("save|cancel|ok|exit|del|copy|close|minimi|pad|back|forward"),
      QRegularExpression::CaseInsensitiveOption);
  static const QSet<QString> kLeftAloneTexts{"Запис", "Отказ", "Изтриване", "Изход", "Затвори", "OK", "ОК", "Копирай"};
  std::vector<QPointer<QAbstractButton>> buttons;
  for (QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) continue;
    if (PartOfAControl(button, &page) || !button->isVisibleTo(&page)) continue;
    if (kLeftAlone.match(button->objectName()).hasMatch() || kLeftAloneTexts.contains(ShownText(button))) continue;
    buttons.emplace_back(button);
  }
  return buttons;
}

// Each column of the table's row of that ID as SQLite quotes what it stores, named.
std::vector<std::string> QuotedRow(const std::shared_ptr<db::Database>& database, const std::string& table,
                                   std::int32_t id) {
  std::vector<std::string> columns;
  {
    db::Query names(database, "SELECT name FROM pragma_table_info('" + table + "')");
    names.open();
    for (bool row = names.first(); row; row = names.next()) columns.push_back(names.field(0).asString());
  }
  std::vector<std::string> row;
  for (const std::string& column : columns) {
    db::Query value(database, "SELECT quote(\"" + column + "\") FROM " + table + " WHERE ID = " + std::to_string(id));
    value.open();
    row.push_back(column + "=" + (value.first() ? value.field(0).asString() : "(no row)"));
  }
  return row;
}

// Qt's standard buttons as Qt names them in English (its platform theme's texts); "OK" is left
// out, being the program's own word on its buttons and message boxes too.
constexpr const char* kQtButtonTexts[] = {"Save",       "Save All", "Open",  "&Yes",   "Yes to &All",     "&No",
                                          "N&o to All", "Abort",    "Retry", "Ignore", "Close",           "Cancel",
                                          "Discard",    "Help",     "Apply", "Reset",  "Restore Defaults"};

// The English texts of Qt's catalogue that a Bulgarian dialog must not show, each as a whole word:
// the standard buttons' that Qt's Bulgarian catalogue gives a Bulgarian word (so loaded), and
// those the program translates where that catalogue leaves them.
const std::vector<QRegularExpression>& QtEnglish() {
  static const std::vector<QRegularExpression> words = [] {
    std::vector<QString> texts;
    for (const char* text : kQtButtonTexts)
      if (QCoreApplication::translate("QPlatformTheme", text) != QString::fromLatin1(text))
        texts.push_back(QString::fromLatin1(text));
    EXPECT_GT(texts.size(), std::size(kQtButtonTexts) / 2) << "Qt's Bulgarian catalogue is loaded";
    for (const std::string& text : QtTextsTranslatedHere()) texts.push_back(QString::fromStdString(text));
    std::vector<QRegularExpression> out;
    for (const QString& text : texts)
      out.emplace_back("(^|[^\\p{L}])" + QRegularExpression::escape(QString(text).remove('&')) + "($|[^\\p{L}])");
    return out;
  }();
  return words;
}

// The texts of the window's controls that show an English word of Qt's: its title, the texts of
// its buttons and labels, the titles of its groups, the tooltips of its widgets.
std::vector<std::string> EnglishFaults(QWidget* window) {
  std::vector<std::string> faults;
  const auto look = [&](const QWidget* w, const QString& shown, const char* what) {
    const QString text = QString(shown).remove('&');
    for (const QRegularExpression& word : QtEnglish())
      if (const QRegularExpressionMatch m = word.match(text); m.hasMatch())
        faults.push_back(Name(window) + ": " + Name(w) + " shows Qt's English in its " + what + " '" +
                         text.toStdString() + "'");
  };
  look(window, window->windowTitle(), "title");
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(window)) continue;
    if (const auto* label = qobject_cast<const QLabel*>(w)) look(w, label->text(), "text");
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) look(w, button->text(), "text");
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) look(w, group->title(), "title");
    look(w, w->toolTip(), "tooltip");
  }
  return faults;
}

void Settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::processEvents();
}

// The faults seen, each once, with where they were seen.
class FaultLog {
public:
  void Look(QWidget* window, const std::string& where) {
    for (const std::string& fault : LayoutFaults(window)) Record(where + ": " + fault);
    for (const std::string& fault : EnglishFaults(window)) Record(where + ": " + fault);
  }
  // The window as it shows, then each other page of each of its tab widgets in turn, the pages of
  // a page too; each tab widget shows the page it showed before after.
  void LookAtPages(QWidget* window, QWidget* scope, const std::string& where) {
    Look(window, where);
    for (QTabWidget* tabs : scope->findChildren<QTabWidget*>()) {
      if (!tabs->isVisibleTo(window) || InnerTabs(tabs, scope)) continue;
      const int shown = tabs->currentIndex();
      for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
        tabs->setCurrentIndex(i);
        Settle();
        LookAtPages(window, tabs->widget(i), where + " > " + tabs->tabText(i).toStdString());
      }
      tabs->setCurrentIndex(shown);
      Settle();
    }
  }
  // A child window of the main window's work area and its pages, maximized and in its own size,
  // as the user may show it; it must show whole within the area.
  void LookAtChild(QMdiSubWindow* child, const std::string& where) {
    const Qt::WindowStates state = child->windowState();
    for (const bool maximized : {true, false}) {
      child->setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
      Settle();
      const std::string shown = where + (maximized ? " (maximized)" : " (normal)");
      if (QWidget* area = child->parentWidget(); area && !area->rect().contains(child->geometry()))
        Record(shown + ": " + Name(child->widget()) + " reaches outside the work area, " + Box(child->geometry()) +
               " in " + Box(area->rect()));
      // A register window's page shows whole in the room the work area gives it, scrolled by nothing.
      if (const auto* pages = child->findChild<QAbstractScrollArea*>("PagesScroll"))
        for (const QScrollBar* bar : {pages->horizontalScrollBar(), pages->verticalScrollBar()})
          if (bar->maximum() > 0)
            Record(shown + ": " + Name(child->widget()) + " scrolls its page " + PageShown(*child) + " by " +
                   std::to_string(bar->maximum()) + " px " + (bar->orientation() == Qt::Vertical ? "down" : "across"));
      LookAtPages(child, child, shown);
    }
    child->setWindowState(state);
    Settle();
  }
  void Covers(const std::string& where, const std::string& window, const std::string& other) {
    Record(where + ": the tool window " + window + " covers " + other);
  }
  std::vector<std::string> faults;

private:
  // The title of the page the window's tabs show.
  static std::string PageShown(const QWidget& window) {
    const auto* tabs = window.findChild<const QTabWidget*>("Pages");
    return tabs ? "'" + tabs->tabText(tabs->currentIndex()).toStdString() + "'" : std::string();
  }
  void Record(const std::string& fault) {
    if (seen_.insert(fault.substr(fault.find(": ") + 2)).second) faults.push_back(fault);
  }
  // A tab widget inside another one within the scope: walked with the page that holds it.
  static bool InnerTabs(const QWidget* tabs, const QWidget* scope) {
    for (const QWidget* p = tabs->parentWidget(); p && p != scope; p = p->parentWidget())
      if (qobject_cast<const QTabWidget*>(p)) return true;
    return false;
  }
  std::set<std::string> seen_;
};

// The user of the walk: every modal dialog is looked at, page by page, and cancelled, every
// interactive command on a map view is stopped, so that each command comes back.
class Walker {
public:
  Walker(CDocManager& documents, FaultLog& log) : documents_(documents), log_(log) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(1);
  }
  std::string command;
  std::vector<std::string> dialogs;

private:
  void Step() {
    if (looking_ || opening_) return;  // a page walk settles events, this timer's among them
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (!qobject_cast<QFileDialog*>(dialog)) {
        dialogs.push_back(command + ": " + Name(dialog));
        looking_ = true;
        log_.LookAtPages(dialog, dialog, command);
        looking_ = false;
        if (OpenInformation(dialog)) return;
      }
      dialog->reject();
      return;
    }
    if (documents_.IsCommandActive()) {
      looking_ = true;
      LookAtToolWindows();
      looking_ = false;
      documents_.StopLocators();
    }
  }
  // The tool windows an interactive command shows beside the main window, each kind once, and
  // whether one covers another.
  void LookAtToolWindows() {
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !qobject_cast<QMainWindow*>(w) && w->windowType() != Qt::Popup &&
          w->windowType() != Qt::ToolTip && !w->isModal())
        shown.push_back(w);
    for (QWidget* w : shown) {
      const QString kind = QString::fromStdString(Name(HostedTool(*w)));
      if (toolsSeen_.contains(kind)) continue;
      toolsSeen_.insert(kind);
      dialogs.push_back(command + ": " + kind.toStdString());
      log_.LookAtPages(w, w, command);
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        if (shown[i]->frameGeometry().intersects(shown[j]->frameGeometry()))
          log_.Covers(command, Name(HostedTool(*shown[i])), Name(HostedTool(*shown[j])));
  }
  // The form a tool's frame window ("ToolWindow") hosts, or the window itself.
  static QWidget* HostedTool(QWidget& window) {
    if (window.objectName() != QStringLiteral("ToolWindow")) return &window;
    for (QObject* child : window.children())
      if (auto* form = qobject_cast<QWidget*>(child); form && !form->isWindow()) return form;
    return &window;
  }
  // The information a dialog's own commands show about what it lists ("За избраната карта..." of the
  // list of maps), each kind of dialog once: run after this step, so that this timer looks at the
  // dialogs they open; the dialog is closed at the next step.
  bool OpenInformation(QDialog* dialog) {
    const QString kind = QString::fromStdString(Name(dialog));
    if (opened_.contains(kind)) return false;
    opened_.insert(kind);
    std::vector<QPointer<QAction>> informing;
    for (QAction* action : dialog->findChildren<QAction*>())
      if (action->objectName().startsWith("ac") && action->objectName().endsWith("Info") && action->isEnabled())
        informing.emplace_back(action);
    if (informing.empty()) return false;
    opening_ = true;
    QTimer::singleShot(0, dialog, [this, informing, where = command] {
      for (const QPointer<QAction>& action : informing) {
        if (!action) continue;
        command = where + ", " + action->objectName().toStdString();
        opening_ = false;
        action->trigger();
      }
      command = where;
      opening_ = false;
    });
    return true;
  }
  CDocManager& documents_;
  FaultLog& log_;
  QTimer timer_;
  bool looking_ = false;
  bool opening_ = false;  // a dialog's information commands are about to run
  QSet<QString> opened_;
  QSet<QString> toolsSeen_;
};

class DialogWalkAtScreen : public program_test::ProgramTest {
protected:
  void SetUp() override {
    if (!std::getenv(kWalkScreen)) GTEST_SKIP() << "run by DialogWalk.AtBothScreenSizes in a process per size";
    ProgramTest::SetUp();
    setUp_ = true;
    // Qt's texts in Bulgarian, as the program loads them.
    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()));
    // The Word documents' templates, for the dialogs of "Документи".
    ASSERT_GT(CopyFolder(ExecutableFolder() / "Templates", program_ / "Templates", "*"), 0);
    // The map lies as deep as a surveyor's maps do: its location is longer than a box's least width.
    config_->MapsRootPath = (dir_ / "Карти на общината" / "Кадастрални карти на землищата").string() + "/";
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
    if (!manager_->Document || !manager_->Document->Opened()) {
      ASSERT_TRUE(window_->OpenMap(folder_));
    }
  }
  // A record of each kind that the register windows' record pages show: an owner, a parcel with
  // the owner's right and a restriction, neither with a document, and a building of the cadastre, a
  // regulation contour without an order and a forest sub-compartment, the last two with columns an
  // import leaves null and codes the classifiers do not list.
  void AddRecords(CMapDocument& map) {
    auto& cadastre = *map.RegisterOf<CSDCadaster>(kCadastreLid);
    TSDPersonData owner;
    owner.person = "7001", owner.name = "Иван Петров", owner.subtype = 1;
    records_.owner = cadastre.Persons().AddPerson(owner);
    TSDImotCommonData number;
    number.eknm = 68134, number.identm = 12, number.identi = 345;
    records_.land = cadastre.Imoti().AddImot(number, 1001);
    number.identn = 1;
    records_.building = cadastre.Imoti().AddImot(number, 1002);
    // Codes as an import brings them, some of them not listed by the classifier, which a sheet shows
    // and must keep.
    for (const std::string& codes :
         {"NTP = 2100, NTP_n14 = 2100, VIDT = 99, KAT = 7, ZAKON = 55, WTYPE = 9, COMMENT = 'от файл' WHERE ID = " +
              std::to_string(records_.land),
          "VIDS = 10, CONSTR = 77, FUNC = 9999, FUNC_n14 = 9999 WHERE ID = " + std::to_string(records_.building)})
      db::Query(cadastre.Database, "UPDATE IMOTI SET " + codes).exec();
    // The owner's right on the parcel, for the rows of the rights list.
    TSDPravoData right;
    right.imot_id = static_cast<std::uint32_t>(records_.land), right.person_id = records_.owner;
    right.pravotype = 3, right.vids = 1, right.chpart = 1, right.znpart = 1.0;
    right.regdate = 40000;
    records_.right = cadastre.Prava().AddPravo(right, 0xFF);
    SetAsImported(cadastre.Database, "PRAVA",
                  "ENDDOC = NULL, DOCAREA = NULL, COMMENT = NULL, SROK = NULL, VNUM = NULL, PROIZHOD = NULL",
                  records_.right);
    TSDOgrData restriction;
    restriction.imot_id = records_.land, restriction.ogrtype = 1, restriction.regdate = 40000;
    records_.restriction = cadastre.Ogr().AddOgr(restriction);
    for (const char* table : {"PRAVA", "OGR"}) ASSERT_EQ(RegDoc(cadastre.Database, table), "0") << table;
    auto& regulation = *map.RegisterOf<CSDRegulacia>(kRegulationLid);
    TSDRegConturiData contour;
    contour.eknm = 68134, contour.regkv = 12, contour.regpar = 1;
    regulation.Conturi().Open();
    records_.contour = regulation.Conturi().AddContur(contour, 1003);
    SetAsImported(regulation.Database, "RegConturi",
                  "otr = 977, nzastr = NULL, codmer = NULL, grarea = NULL, comment = NULL", records_.contour);
    TSDPriMestoData place;
    place.eknm = 68134, place.pri_num = 1, place.reg_id = records_.contour, place.cad_id = records_.land;
    records_.place = regulation.PriMesta().AddPriMesto(place);
    auto& forestry = *map.RegisterOf<CSDLeso>(kForestryLid);
    TSDPodotdelData podotdel;
    podotdel.DL = "12", podotdel.OTDEL = 5, podotdel.PODOTDEL = "а";
    records_.podotdel = forestry.Podotdeli().AddPodotdel(podotdel, 1004);
    SetAsImported(forestry.Database, "PODOTDELI",
                  "VT = NULL, VIDGORA = NULL, VIDPOD = NULL, PROIZHOD = NULL, PREDNA = NULL, DVID = 977, "
                  "grarea = NULL, WASR = NULL, ENDDATE = NULL",
                  records_.podotdel);
  }
  // The register window that the data command opens on the layer, in the frame the work area holds.
  QMdiSubWindow* OpenRegister(int lid) {
    EnsureMap();
    EXPECT_TRUE(manager_->Document->SetCurrentLayer(lid, true)) << lid;
    return OpenRegisterOfCurrentLayer();
  }
  QMdiSubWindow* OpenRegisterOfCurrentLayer() {
    window_->Action("acNewSDView")->trigger();
    Settle();
    for (QMdiSubWindow* child : window_->findChildren<QMdiSubWindow*>())
      if (child->isVisible() && child->widget() && child->widget()->inherits("QMainWindow") &&
          child->widget()->objectName() != "MapViewWnd" && child->mdiArea()->activeSubWindow() == child)
        return child;
    ADD_FAILURE() << "no register window on the current layer";
    return nullptr;
  }
  // The row's columns as an import leaves them: nulls, and codes the classifiers do not list.
  static void SetAsImported(const std::shared_ptr<db::Database>& database, const std::string& table,
                            const std::string& columns, std::int32_t id) {
    db::Query(database, "UPDATE " + table + " SET " + columns + " WHERE ID = " + std::to_string(id)).exec();
  }
  // The registration document of the one row of the table, as SQLite quotes it.
  static std::string RegDoc(const std::shared_ptr<db::Database>& database, const std::string& table) {
    db::Query query(database, "SELECT quote(REGDOC) FROM " + table);
    query.open();
    return query.first() ? query.field(0).asString() : "(no row)";
  }
  // A record page saved as it was shown writes nothing: every column of its row stays byte for
  // byte, and the register's tables gain no row (an order or a document nobody entered).
  struct SavedPage {
    const char* page;
    std::shared_ptr<db::Database> database;
    const char* table;
    std::int32_t id;
    std::function<void()> show;
    const char* saveButton = "SaveBtn";
  };
  static void ExpectSavedAsStored(QMdiSubWindow* child, const SavedPage& c) {
    SCOPED_TRACE(c.page);
    const std::vector<std::string> before = QuotedRow(c.database, c.table, c.id);
    const std::vector<std::string> countsBefore = RowCounts(c.database);
    c.show();
    Settle();
    QPushButton* button = nullptr;
    for (QPushButton* shown : child->widget()->findChildren<QPushButton*>(c.saveButton))
      if (shown->isVisibleTo(child)) button = shown;
    ASSERT_NE(button, nullptr);
    button->click();
    Settle();
    EXPECT_EQ(QuotedRow(c.database, c.table, c.id), before);
    EXPECT_EQ(RowCounts(c.database), countsBefore);
  }
  // Each table of the database with its count of rows.
  static std::vector<std::string> RowCounts(const std::shared_ptr<db::Database>& database) {
    std::vector<std::string> tables;
    {
      db::Query names(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
      names.open();
      for (bool row = names.first(); row; row = names.next()) tables.push_back(names.field(0).asString());
    }
    std::vector<std::string> counts;
    for (const std::string& table : tables) {
      db::Query count(database, "SELECT count(*) FROM \"" + table + "\"");
      count.open();
      counts.push_back(table + "=" + (count.first() ? count.field(0).asString() : "?"));
    }
    return counts;
  }
  std::string folder_;
  struct {
    std::int32_t owner = 0, land = 0, building = 0, right = 0, restriction = 0, contour = 0, place = 0, podotdel = 0;
  } records_;
  bool setUp_ = false;  // skipped outside a walk's own process
};

TEST_F(DialogWalkAtScreen, EveryDialogFitsTheScreenAndShowsItsTextsWhole) {
  const QRect screen = window_->screen()->geometry();
  EXPECT_EQ(QString::fromLatin1(std::getenv(kWalkScreen)),
            QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
  FaultLog log;
  Walker walker(*manager_, log);
  // The child windows a command opened, each kind looked at once.
  QSet<QString> childrenSeen;
  const auto lookAtNewChildren = [&] {
    for (QMdiSubWindow* child : window_->findChildren<QMdiSubWindow*>())
      if (child->isVisible() && child->widget() && !childrenSeen.contains(child->widget()->metaObject()->className())) {
        childrenSeen.insert(child->widget()->metaObject()->className());
        walker.dialogs.push_back(walker.command + ": " + Name(child->widget()));
        log.LookAtChild(child, walker.command);
      }
  };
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
    lookAtNewChildren();
  }
  // The Word documents of the cadastre layer, as "Документи" lists them when it opens.
  EnsureMap();
  ASSERT_TRUE(manager_->Document->SetCurrentLayer(kCadastreLid, true));
  auto* reports = window_->findChild<QMenu*>("mnuReports");
  auto* word = window_->findChild<QMenu*>("miRepsWord");
  ASSERT_TRUE(reports && word);
  emit reports->aboutToShow();
  Settle();
  std::size_t documents = 0;
  for (QAction* action : word->actions()) {
    if (!action->isEnabled() || action->isSeparator()) continue;
    ++documents;
    walker.command = "Word " + action->text().toStdString();
    action->trigger();
    Settle();
    EnsureMap();
  }
  EXPECT_GT(documents, 0u) << "the Word documents of the cadastre";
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
    lookAtNewChildren();
  }
  // Every page of the register windows, each record page brought forward as the sheets' own
  // commands bring it, and the dialogs of the cadastre window's "Команди".
  using Wnd = TSemanticDataViewWnd;
  EnsureMap();
  AddRecords(*manager_->Document);
  const std::pair<const char*, std::function<void(Wnd&)>> cadastrePages[] = {
      {"Имот", [&](Wnd& w) { w.ShowImot(records_.land); }},
      {"Сграда", [&](Wnd& w) { w.ShowImot(records_.building); }},
      {"Собственик", [&](Wnd& w) { w.ShowPerson(records_.owner); }},
      {"Нов собственик", [&](Wnd& w) { w.ShowPerson(Wnd::kNewPerson); }},
      {"Права", [&](Wnd& w) { w.ShowImotPrava(records_.land); }},
      {"Право", [&](Wnd& w) { w.ShowPravo(records_.right); }},
      {"Ново право", [&](Wnd& w) { w.NewPravo(records_.land, records_.owner); }},
      {"Ограничения", [&](Wnd& w) { w.ShowImotOgr(records_.land); }},
      {"Ограничение", [&](Wnd& w) { w.ShowOgr(records_.restriction); }},
      {"Ново ограничение", [&](Wnd& w) { w.NewOgr(records_.land, 1); }},
      {"Сервитути", [&](Wnd& w) { w.ShowImotServ(records_.land); }},
      {"Нов сервитут", [&](Wnd& w) { w.NewServ(records_.land, 1); }},
      {"Етажни схеми", [&](Wnd& w) { w.ShowImotFloors(records_.building); }},
  };
  if (QMdiSubWindow* child = OpenRegister(kCadastreLid)) {
    walker.dialogs.push_back("cadastre: " + Name(child->widget()));
    auto& cadastre = *static_cast<Wnd*>(child->widget());
    for (const auto& [page, show] : cadastrePages) {
      show(cadastre);
      Settle();
      log.LookAtChild(child, std::string("cadastre, ") + page);
      // The dialogs and pages the page's own buttons open: the walker looks at each dialog and
      // cancels it, a page brought forward is looked at, and the walk comes back to the page.
      for (const QPointer<QAbstractButton>& button : OpeningButtons(*cadastre.Pages->currentWidget())) {
        if (!button || !button->isVisible() || !button->isEnabled()) continue;
        walker.command = std::string("cadastre, ") + page + ", " + Name(button);
        QWidget* shown = cadastre.Pages->currentWidget();
        button->click();
        Settle();
        if (cadastre.Pages->currentWidget() != shown) log.LookAtChild(child, walker.command);
        lookAtNewChildren();
        show(cadastre);
        Settle();
      }
      // The PAD search beside the record, opened and closed again by its button.
      for (QPushButton* pad : cadastre.Pages->currentWidget()->findChildren<QPushButton*>("btnPad")) {
        if (!pad->isVisibleTo(child)) continue;
        pad->click();
        Settle();
        log.LookAtChild(child, std::string("cadastre, ") + page + ", PAD");
        pad->click();
        Settle();
      }
    }
    const std::shared_ptr<db::Database>& database = cadastre.Cadaster().Database;
    const SavedPage saved[] = {
        {"Имот", database, "IMOTI", records_.land, [&] { cadastre.ShowImot(records_.land); }},
        {"Сграда", database, "IMOTI", records_.building, [&] { cadastre.ShowImot(records_.building); }},
        {"Собственик", database, "PERSONS", records_.owner, [&] { cadastre.ShowPerson(records_.owner); }},
        {"Право", database, "PRAVA", records_.right, [&] { cadastre.ShowPravo(records_.right); }},
        {"Ограничение", database, "OGR", records_.restriction, [&] { cadastre.ShowOgr(records_.restriction); }},
    };
    for (const SavedPage& c : saved) ExpectSavedAsStored(child, c);
    const std::function<void(QMenu&)> runMenu = [&](QMenu& menu) {
      for (QAction* action : menu.actions()) {
        if (action->menu()) runMenu(*action->menu());
        if (!action->isEnabled() || !action->objectName().startsWith("ac")) continue;
        walker.command = "cadastre " + action->objectName().toStdString();
        action->trigger();
        Settle();
      }
    };
    // The commands that ask before they change the registers are answered No, each question as
    // it comes: the walk looks at dialogs and changes nothing.
    const std::vector<std::string> questions = {
        "Вид Собственост: Копиране на Вид Собственост от Права в Имоти ?",
        "Генериране на улици: Генериране на улици за собствениците ?",
        "Административни номера: Създаване на надписи за административни номера ?",
        "Хора без собственост: Сигурни ли сте, че желаете да премахнете всички хора без собственост",
        "Неизползвани документи: Сигурни ли сте, че желаете да премахнете всички неизползвани документи"};
    answers_.assign(questions.size(), MessageBoxes::IDNO);
    const std::size_t shown = boxes_.size();
    runMenu(cadastre.CadSDVMenu);
    std::vector<std::string> asked;
    for (std::size_t i = shown; i < boxes_.size(); ++i)
      if ((boxes_[i].flags & 0xF) != MessageBoxes::MB_OK) asked.push_back(boxes_[i].caption + ": " + boxes_[i].text);
    EXPECT_EQ(asked, questions);
    // The cadastre's toolbar: the floor schemes of the buildings and the new building's wizard.
    ASSERT_NE(cadastre.Cadaster().GetToolbar(), nullptr);
    for (QAction* action : cadastre.Cadaster().GetToolbar()->actions()) {
      if (!action->isEnabled() || action->objectName().isEmpty()) continue;
      walker.command = "cadastre toolbar " + action->objectName().toStdString();
      action->trigger();
      Settle();
    }
  }
  // The cadastre window over a floor scheme of the building: the scheme's layer current in a map
  // view of its own, and the data command on it.
  // The closed window goes as the event loop would take it, before the next data command.
  if (QMdiSubWindow* child = OpenRegister(kCadastreLid)) child->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Settle();
  {
    auto& cadastre = manager_->Document->RequiredRegister<CSDCadaster>(kCadastreLid);
    TSDFloorData floor;
    floor.ImotID = records_.building, floor.Etaj = 1, floor.Name = "Първи етаж";
    floor.BegDate.Set(40000.25);
    const std::int32_t floorId = cadastre.Floors().AddFloor(floor, true, false);
    walker.command = "floor scheme";
    ASSERT_TRUE(OpenFloorSchemeView(*manager_, floorId));
    Settle();
    if (QMdiSubWindow* child = OpenRegisterOfCurrentLayer()) {
      walker.dialogs.push_back("floor scheme: " + Name(child->widget()));
      const auto* pages = child->widget()->findChild<QTabWidget*>("Pages");
      ASSERT_NE(pages, nullptr);
      EXPECT_GT(pages->count(), 0) << "the floor scheme's register pages";
      log.LookAtChild(child, "cadastre over a floor scheme");
      child->close();
      Settle();
    }
  }
  if (QMdiSubWindow* child = OpenRegister(kRegulationLid)) {
    walker.dialogs.push_back("regulation: " + Name(child->widget()));
    auto& regulation = *static_cast<TRegulaciaSDV*>(child->widget());
    const std::pair<const char*, std::function<void()>> pages[] = {
        {"Контур", [&] { regulation.ShowContur(records_.contour); }},
        {"Отреждания", [&] { regulation.ShowOtrejdania(records_.contour); }},
        {"Придаваеми места", [&] { regulation.ShowPriMesta(records_.contour); }},
        {"Придаваемо място", [&] { regulation.ShowPriMesto(records_.contour, records_.land, 1, 0, 0); }},
        {"Номенклатури", [&] { regulation.ShowNomenclature(); }},
    };
    for (const auto& [page, show] : pages) {
      show();
      Settle();
      log.LookAtChild(child, std::string("regulation, ") + page);
    }
    const std::shared_ptr<db::Database>& database = regulation.Regulacia().Database;
    const SavedPage saved[] = {
        {"Контур", database, "RegConturi", records_.contour, [&] { regulation.ShowContur(records_.contour); }},
        {"Придаваемо място", database, "RegPriMesta", records_.place,
         [&] { regulation.ShowPriMesto(records_.contour, records_.land, 1, 0, 0); }, "SaveButton"},
    };
    for (const SavedPage& c : saved) ExpectSavedAsStored(child, c);
  }
  if (QMdiSubWindow* child = OpenRegister(kForestryLid)) {
    walker.dialogs.push_back("forestry: " + Name(child->widget()));
    auto& forestry = *static_cast<TLesoDataViewWnd*>(child->widget());
    forestry.ShowPodotdel(records_.podotdel);
    Settle();
    log.LookAtChild(child, "forestry, Подотдел");
    ExpectSavedAsStored(child,
                        {"Подотдел", manager_->Document->RequiredRegister<CSDLeso>(kForestryLid).Database, "PODOTDELI",
                         records_.podotdel, [&] { forestry.ShowPodotdel(records_.podotdel); }, "edSave"});
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{}) << "a page that the walk brings forward fails";
  EXPECT_GT(walker.dialogs.size(), 10u) << ::testing::PrintToString(walker.dialogs);
  const auto walked = [&](const char* part) {
    return std::any_of(walker.dialogs.begin(), walker.dialogs.end(),
                       [part](const std::string& seen) { return seen.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(walked("floor scheme: ")) << "the cadastre window over a floor scheme";
  EXPECT_TRUE(walked("Btn: QDialog")) << "a dialog that a sheet's own button opens";
  EXPECT_TRUE(walked("acMapInfo: QDialog TMapInfoDlg")) << "the information of a map in the list of maps";

  std::string faults;
  for (const std::string& fault : log.faults) faults += "\n  " + fault;
  EXPECT_TRUE(log.faults.empty()) << log.faults.size() << " faults:" << faults
                                  << "\nwalked: " << ::testing::PrintToString(walker.dialogs);
}

// The room a line box leaves round its text: its size hint holds its frame and margins round the 17
// characters "x" it is made for; the cursor after the last character takes a pixel or two.
int RoundText(const QLineEdit& box) {
  return box.sizeHint().width() - box.fontMetrics().horizontalAdvance(QString(17, 'x')) + 4;
}

// The owner chosen for a new right and the value typed into a sketch's free field show whole, on
// the register window as the user maximises it and on the sketch's dialog as its command opens it.
TEST_F(DialogWalkAtScreen, AnOwnerAndASketchValueOfRealLengthShowWhole) {
  EnsureMap();
  CMapDocument& map = *manager_->Document;
  AddRecords(map);
  auto& cadastre = *map.RegisterOf<CSDCadaster>(kCadastreLid);
  TSDPersonData owner;
  owner.person = "7501011234", owner.name = "Александра Константинова Христозова-Попиванова", owner.subtype = 1;
  const std::int32_t ownerId = cadastre.Persons().AddPerson(owner);

  QMdiSubWindow* child = OpenRegister(kCadastreLid);
  ASSERT_NE(child, nullptr);
  child->showMaximized();
  auto* window = dynamic_cast<TSemanticDataViewWnd*>(child->widget());
  ASSERT_NE(window, nullptr);
  window->ShowImotPrava(records_.land);
  Settle();
  auto* picker = window->findChild<TClfSelector*>("clfPersons");
  ASSERT_NE(picker, nullptr);
  TClfData key;
  key.ID = ownerId;
  picker->SelectClf(key);
  Settle();
  const QLineEdit& name = *picker->TextBox();
  ASSERT_TRUE(name.text().contains(QString::fromStdString(owner.name))) << name.text().toStdString();
  EXPECT_GE(name.width(), name.fontMetrics().horizontalAdvance(name.text()) + RoundText(name))
      << "the owner picker cuts " << name.text().toStdString();

  // A recipient, typed into the sketch's free fields, shows whole in its cell.
  const QString recipient = QString::fromUtf8("Александра Константинова Христозова-Попиванова, гр. Пловдив");
  bool looked = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    look.stop();
    looked = true;
    auto* grid = dialog->findChild<QTableWidget*>("gridUserFields");
    if (!grid || grid->rowCount() == 0) {
      ADD_FAILURE() << "no free fields in " << Name(dialog);
    } else {
      int row = 0;
      while (row + 1 < grid->rowCount() && grid->item(row, 0)->text() != QString::fromUtf8("Получател")) ++row;
      grid->item(row, 1)->setText(recipient);
      Settle();
      const int needed = grid->fontMetrics().horizontalAdvance(recipient) +
                         2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 2;
      EXPECT_GE(grid->columnWidth(1), needed) << "the value column cuts the recipient";
      EXPECT_LE(grid->columnViewportPosition(1) + grid->columnWidth(1), grid->viewport()->width())
          << "the value column reaches past the grid's edge";
    }
    dialog->reject();
  });
  look.start(1);
  auto* reports = window_->findChild<QMenu*>("mnuReports");
  auto* word = window_->findChild<QMenu*>("miRepsWord");
  ASSERT_TRUE(reports && word);
  emit reports->aboutToShow();
  Settle();
  const QList<QAction*> documents = word->actions();
  const auto sketch = std::find_if(documents.begin(), documents.end(),
                                   [](const QAction* a) { return a->text() == QString::fromUtf8("Скица на имот"); });
  ASSERT_NE(sketch, documents.end()) << "no sketch among the Word documents";
  (*sketch)->trigger();
  Settle();
  look.stop();
  EXPECT_TRUE(looked) << "the sketch's command showed no dialog";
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
    // Both ran, the walk and the long values, none of them skipped.
    EXPECT_NE(output.find("[  PASSED  ] 2 tests"), std::string::npos) << output;
  }
  fs::remove_all(folder);
}

}  // namespace
