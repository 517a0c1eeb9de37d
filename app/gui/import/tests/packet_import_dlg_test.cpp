// The batch import over a scratch folder of CAD4 files written for the tests: the order of the
// files, the skipped ones and the failed maps said, the count, the logs in the new maps, the bars at
// every step, a stop at several moments of a run and a cancel.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/gui/import/import_windows.h"
#include "app/gui/import/packet_import_dlg.h"
#include "app/gui/shell/shell_windows.h"
#include "app/tests/shell/map_document_fixture.h"
#include "platform/dbfaults/map_digest.h"
#include "utils/cp1251.h"

namespace packet_import_dlg_test {

using namespace shell_test;

class PacketImportTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    batch_ = dir_ / "batch";
    std::filesystem::create_directories(batch_);
  }
  void Cad4(const std::string& name, int count) { cad4_contour_map::Write((batch_ / name).string(), count); }
  // The logs of the maps made, by map folder order, each as text.
  std::vector<std::string> Logs() const {
    std::vector<std::string> logs;
    auto folders = MapFolders();
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
      std::ifstream in(folder / "Import.log", std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      logs.push_back(cp1251::decode(bytes.str()));
    }
    return logs;
  }
  // Runs the batch over the folder; the action runs while it goes on.
  void Run(TPacketImportDlg& dialog, const std::function<void(TPacketImportDlg&)>& during = {}) {
    dialog.show();
    dialog.edPath->setText(QString::fromStdString(batch_.string()));
    QTimer timer;
    bool done = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (done || !during || !dialog.Running || dialog.pbFile->value() <= 0) return;
      done = true;
      during(dialog);
    });
    timer.start(0);
    QTest::mouseClick(dialog.ImportBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(!during || done);
  }
  std::filesystem::path batch_;
};

TEST_F(PacketImportTest, FilesComeCadFirstThenZemEachByName) {
  for (const char* name : {"b.zem", "a.ZEM", "z.cad", "m.CAD", ".hidden.cad", "x.txt"})
    std::ofstream(batch_ / name) << "HEADER\r\n";
  std::filesystem::create_directories(batch_ / "sub.cad");
  std::vector<std::string> names;
  for (const std::string& file : BatchFiles(batch_.string()))
    names.push_back(std::filesystem::path(file).filename().string());
  EXPECT_EQ((std::vector<std::string>{"m.CAD", "z.cad", "a.ZEM", "b.zem"}), names);
  EXPECT_TRUE(BatchFiles((batch_ / "missing").string()).empty());
}

TEST_F(PacketImportTest, EveryFileGetsAClosedMapWithItsLogAndTheSkippedAreNotCounted) {
  Cad4("a.cad", 3);
  Cad4("b.CAD", 2);
  import_test::WriteFile(batch_, "c.cad", "HEADER\r\nVERSION 2.5\r\nEND_HEADER\r\n");
  import_test::WriteFile(batch_, "d.cad", "HEADER\r\nVERSION 4\r\nEKATTE 68134\r\nEND_HEADER\r\n");  // no name
  import_test::WriteFile(batch_, "e.cad", "HEADER\r\nVERSION 1\r\nEND_HEADER\r\n");                  // no name either
  NewMap("Стара", 1111);
  // Through the registry, as the main window's batch command opens it.
  ShellWindows windows;
  RegisterImportWindows(windows, *manager_);
  QTimer::singleShot(0, [&] {
    TPacketImportDlg* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = dynamic_cast<TPacketImportDlg*>(widget); found && found->isVisible()) dialog = found;
    ASSERT_TRUE(dialog);
    dialog->edPath->setText(QString::fromStdString(batch_.string()));
    QTest::mouseClick(dialog->ImportBtn, Qt::LeftButton);
  });
  EXPECT_TRUE(windows.Open(Windows::kBatchImport, static_cast<QWidget*>(nullptr), *manager_));
  // The two that got no map are said, by name; the one of no kind is passed over.
  const std::string noMap = "Не са е зададен някой от основните атрибути на карата - име на обекта или ЕКАТТЕ.";
  EXPECT_EQ((std::vector<std::string>{"d.cad: " + noMap, "e.cad: " + noMap,
                                      "2 файлове импортирани успешно при пакетният импорт."}),
            messages_);
  EXPECT_FALSE(manager_->Document);
  // The old map and the two new ones; the ones without a name left nothing.
  EXPECT_EQ(3u, MapFolders().size());
  const auto logs = Logs();
  EXPECT_EQ(2, std::count_if(logs.begin(), logs.end(),
                             [](const std::string& log) { return log.find("Грешки във файла: ") == 0; }));
  int properties = 0;
  for (const auto& folder : MapFolders()) {
    if (!std::filesystem::exists(folder / "Import.log")) continue;
    CMapDocument& map = OpenMap(folder.string() + "/");
    properties += std::stoi(import_test::One(map.RegisterOf(0)->Database, "SELECT COUNT(*) FROM IMOTI"));
    manager_->CloseDocument(true);
  }
  EXPECT_EQ(5, properties);
}

TEST_F(PacketImportTest, AStopEndsOnlyTheCurrentFileWhichIsNotCounted) {
  Cad4("a.cad", 400);
  Cad4("b.cad", 2);
  Cad4("c.cad", 2);
  TPacketImportDlg dialog(nullptr, *manager_);
  Run(dialog, [this](TPacketImportDlg& d) {
    answers_.push_back(MessageBoxes::IDYES);
    QTest::mouseClick(d.Button1, Qt::LeftButton);
  });
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ("2 файлове импортирани успешно при пакетният импорт.", messages_.back());
  const auto logs = Logs();
  ASSERT_EQ(3u, logs.size());
  EXPECT_EQ(1, std::count_if(logs.begin(), logs.end(), [](const std::string& log) {
              return log.find("Импортът е прекъснат от потребителя.") != std::string::npos;
            }));
  EXPECT_FALSE(manager_->Document);
}

TEST_F(PacketImportTest, ACancelEndsTheBatchAfterTheCurrentFile) {
  Cad4("a.cad", 400);
  Cad4("b.cad", 2);
  Cad4("c.cad", 2);
  TPacketImportDlg dialog(nullptr, *manager_);
  Run(dialog, [](TPacketImportDlg& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); });
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ("0 файлове импортирани успешно при пакетният импорт.", messages_.back());
  EXPECT_EQ(1u, Logs().size());
  EXPECT_FALSE(manager_->Document);
}

// A reader steps at every line, with the byte it reached. The bars are set only when what they show
// moves, yet at every step they show what bars set at every step would show: the file's share, and
// the batch's share one step behind; the position returned is the file's before the step.
TEST_F(PacketImportTest, TheBarsShowTheShareOfEveryStepAndAreSetOnlyWhenItMoves) {
  const struct {
    std::vector<int> sizes;
    int step;
    bool bySet;
  } batches[] = {{{20000, 3, 1217}, 1, true}, {{20000, 500}, 1, false}, {{99999, 40000}, 7, true}};
  for (const auto& run : batches) {
    SCOPED_TRACE(testing::Message() << run.sizes.front() << " by " << run.step << (run.bySet ? " set" : " inc"));
    TPacketImportDlg dialog(nullptr, *manager_);
    dialog.show();
    CBatchProgreesImpl& progress = dialog.Progress;
    int total = 0;
    for (const int size : run.sizes) total += size;
    progress.BatchPos.SetRange(0, total);
    progress.BatchPos.SetValue(0);
    QProgressBar file, batch;  // the bars as they would be, set at every step
    batch.setRange(0, total);
    batch.setValue(0);
    int sets = 0, steps = 0;
    QObject::connect(dialog.pbFile, &QProgressBar::valueChanged, [&sets] { ++sets; });
    QObject::connect(dialog.pbBatch, &QProgressBar::valueChanged, [&sets] { ++sets; });
    for (const int size : run.sizes) {
      progress.LastFilePos = 0;
      progress.FilePos.SetValue(dialog.pbFile->minimum());
      file.setValue(file.minimum());
      progress.SetInterval(0, size);
      file.setRange(0, size);
      int last = 0;
      for (int position = 0; position < size;) {
        const int next = std::min(position + run.step, size);
        const int before = run.bySet ? progress.SetProgress(next) : progress.IncProgress(next - position);
        ASSERT_EQ(before, position);
        if (run.bySet) {
          if (position > last) batch.setValue(batch.value() + position - last);
          last = position;
        } else {
          batch.setValue(batch.value() + next - position);
        }
        file.setValue(next);
        position = next;
        ++steps;
        ASSERT_EQ(dialog.pbFile->text(), file.text()) << "file at " << position;
        ASSERT_EQ(dialog.pbBatch->text(), batch.text()) << "batch at " << position;
      }
      EXPECT_EQ(dialog.pbFile->value(), size) << "a file ends with its bar at its end";
    }
    // At most a set for every half percent and every pixel of each bar, not one a step.
    const int bound = int(run.sizes.size()) * (200 + dialog.pbFile->width() + 3) + 200 + dialog.pbBatch->width() + 3;
    EXPECT_LE(sets, std::min(2 * steps, bound));
  }
}

// The maps as they stand, by the map each file of the batch got, in the order they were made: each
// right after it was made, and each after the batch.
class MadeMaps : public shell_test::RecordingFrame {
public:
  explicit MadeMaps(std::vector<std::string>& journal) : RecordingFrame(journal) {}
  bool SetDocument(CMapDocument* document, bool force) override {
    if (document) made.emplace_back(document->Path, Digest(document->Path));
    return RecordingFrame::SetDocument(document, force);
  }
  // The extent a layer's record keeps is left out: every open of the map computes it from the rows,
  // and a run that ends computes it too, where the map as made still has the extent of a new layer.
  static db_faults::Digest Digest(const std::filesystem::path& folder) {
    return db_faults::digestOf(folder, {"HS.DateTime", "Layer.bin.guid", "LR.XMin", "LR.YMin", "LR.XMax", "LR.YMax"});
  }
  std::vector<db_faults::Digest> Now() const {
    std::vector<db_faults::Digest> now;
    for (const auto& [folder, before] : made) now.push_back(Digest(folder));
    return now;
  }
  std::vector<std::pair<std::filesystem::path, db_faults::Digest>> made;
};

// "Стоп!" pressed at several moments of a batch of three files: at the first step the file's bar
// shows, half way, and once the file is read whole (the import goes on past the reading). The
// stopped file's map is the map as it was made, the others as a batch never stopped leaves them.
TEST_F(PacketImportTest, AStopAtAnyMomentLeavesTheStoppedMapAsItWasMade) {
  Cad4("a.cad", 400);
  Cad4("b.cad", 300);
  Cad4("c.cad", 2);
  MadeMaps maps(journal_);
  manager_->SetFrame(&maps);
  const auto batch = [&](int stopFile, int stopPercent) {
    maps.made.clear();
    TPacketImportDlg dialog(nullptr, *manager_);
    bool pressed = false;
    QObject::connect(dialog.pbFile, &QProgressBar::valueChanged, &dialog, [&](int value) {
      const int file = int(maps.made.size()) - 1;
      if (pressed || file != stopFile || dialog.pbFile->maximum() <= 100) return;
      if (qint64(value - dialog.pbFile->minimum()) * 100 < qint64(stopPercent) * dialog.pbFile->maximum()) return;
      if (value <= dialog.pbFile->minimum()) return;
      pressed = true;
      // The bar shows the share of the byte the reader reached.
      QProgressBar shown;
      shown.setRange(dialog.pbFile->minimum(), dialog.pbFile->maximum());
      shown.setValue(dialog.Progress.FilePos.Value());
      EXPECT_EQ(dialog.pbFile->text(), shown.text());
      answers_.push_back(MessageBoxes::IDYES);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    Run(dialog);
    EXPECT_TRUE(pressed || stopFile < 0);
    EXPECT_FALSE(manager_->Document);
  };
  batch(-1, 0);
  ASSERT_EQ(maps.made.size(), 3u);
  std::vector<db_faults::Digest> whole = maps.Now();
  for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_NE(whole[i], maps.made[i].second) << i;
  const struct { int file, percent; } stops[] = {{0, 0}, {0, 50}, {0, 100}, {1, 0}, {1, 60}};
  for (const auto& stop : stops) {
    SCOPED_TRACE(testing::Message() << "file " << stop.file << " at " << stop.percent << "%");
    messages_.clear();
    batch(stop.file, stop.percent);
    ASSERT_EQ(maps.made.size(), 3u);
    const std::vector<db_faults::Digest> now = maps.Now();
    for (std::size_t i = 0; i < now.size(); ++i) {
      const db_faults::Digest& expected = int(i) == stop.file ? maps.made[i].second : whole[i];
      EXPECT_EQ("", db_faults::differences(now[i], expected)) << "map " << i;
    }
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ("2 файлове импортирани успешно при пакетният импорт.", messages_.back());
  }
  manager_->SetFrame(frame_.get());
}

TEST_F(PacketImportTest, AMissingOrEmptyFolderIsSaid) {
  TPacketImportDlg dialog(nullptr, *manager_);
  EXPECT_FALSE(dialog.ImportBtn->isEnabled());
  Run(dialog);
  EXPECT_EQ("Не са намерени CAD файлове в посочената директория.", messages_.back());
  std::filesystem::remove_all(batch_);
  TPacketImportDlg again(nullptr, *manager_);
  Run(again);
  EXPECT_EQ("Зададеният път не е намерен.", messages_.back());
  EXPECT_TRUE(MapFolders().empty());
}

}  // namespace packet_import_dlg_test
