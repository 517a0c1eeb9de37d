// The layer-database repair on a real layer folder whose sessions were left behind by
// workstations that stopped (child processes that end without closing their session) or are
// still at work (a child that holds its session open): the client list, the repair of one client
// and of all, an old-version and a read-only "Layer.bin", a lock held too long, the indexes, the
// lagging object counters and packing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "edkit/repair/fix_layer_dlg.h"
#include "edkit/repair/layer_bin_file.h"
#include "edkit/repair/layerstore_repair.h"
#include "edkit/repair/sql_query.h"
#include "formkit/tests/qt_app_fixture.h"
#include "layerstore/layer.h"
#include "layerstore/layer_info_file.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive.h"
#include "layerstore/tests/map_fixture.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "shapecore/symbols.h"
#include "utils/exception.h"
#include "utils/message_box.h"

namespace layer_repair_test {

namespace fs = std::filesystem;

constexpr int kFileSize = 1880;
constexpr int kSlotsOffset = 152, kSlotSize = 20, kClientsOffset = 792, kClientSize = 34;
constexpr int kNobody = 65534;

struct TShown {
  std::string text, caption;
  int flags;
};

// Holds a child at a point until the parent lets it go; the child reports one number first.
struct TGate {
  int toChild[2], toParent[2];
  TGate() { EXPECT_TRUE(pipe(toChild) == 0 && pipe(toParent) == 0); }
  void Report(int value) { (void)!write(toParent[1], &value, sizeof value); }
  int Wait() {
    int value = -1;
    (void)!read(toParent[0], &value, sizeof value);
    return value;
  }
  void HoldChild() {
    char c;
    (void)!read(toChild[0], &c, 1);
  }
  void Release() { (void)!write(toChild[1], "g", 1); }
};

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every (Info, RID) of a kind table.
using TRows = std::multimap<std::int64_t, std::int64_t>;

class LayerRepair : public QtAppTest {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("edkit-repair-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    folder_ = root_.string() + "/layer/";
    TLayer::CreateLayerDatabase(folder_.c_str(), {0, 0, 1000, 1000}, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0,
                                nullptr, map_test::kAllKinds);
    TUserObjects::CreateTable(folder_.c_str(), 0, nullptr);
    {
      TLayer layer(folder_.c_str(), 0);
      layer.BeginRedaction(map_test::kWholeQuad, "");
      for (int i = 0; i < 4; ++i) committed_.push_back(Symbol(layer, {100.0 + 100 * i, 100}));
      layer.ApplyRedaction();
    }
    Disconnect();
    previous_ = MessageBoxes::SetPresenter([this](const std::string& text, const std::string& caption, int flags) {
      boxes_.push_back({text, caption, flags});
      return answer_;
    });
  }

  void TearDown() override {
    MessageBoxes::SetPresenter(previous_);
    for (const auto& [pid, gate] : children_) {
      kill(pid, SIGKILL);
      WaitFor(pid);
    }
    Disconnect();
    fs::remove_all(root_);
  }

  // A forked child must not inherit a live connection of the folder.
  void Disconnect() { db::Database::open(folder_)->disconnect(); }

  static int Symbol(TLayer& layer, TUPoint at) {
    int info = 0;
    EXPECT_EQ(SB_Generate(static_cast<TPrimitiveSB*>(layer.Get_Prim(prim_kind::Symbol)), &info, 0, &at, 0, 0), 0);
    return info;
  }

  // A child that begins a session around the committed symbol `index`, adds a symbol and moves
  // the committed one (so that the session marks a new and a taken row), then either ends at once
  // without closing its session or, with `live`, holds it until released. Answers the slot.
  int Session(int index, bool live, TGate* gate = nullptr) {
    Disconnect();
    TGate own;
    TGate& g = gate ? *gate : own;
    const pid_t pid = fork();
    if (pid == 0) {
      int slot = -1;
      try {
        auto* layer = new TLayer(folder_.c_str(), 0);  // never destroyed: the workstation stops
        const double x = 100.0 + 100 * index;
        layer->BeginRedaction({static_cast<int>(x) - 40, 50, static_cast<int>(x) + 40, 150}, "");
        Symbol(*layer, {x + 10, 110});
        const TUPoint moved{x + 5, 105};
        SB_SetPrms(static_cast<TPrimitiveSB*>(layer->Get_Prim(prim_kind::Symbol)), committed_[index], &moved, 0, 0);
        slot = layer->Get_Session() - 1;
      } catch (...) {
      }
      g.Report(slot);
      if (live) g.HoldChild();
      _exit(0);
    }
    const int slot = g.Wait();
    if (live)
      children_.push_back({pid, &g});
    else
      WaitFor(pid);
    EXPECT_GE(slot, 0);
    return slot;
  }

  TRows Rows(const char* table = "SB") {
    TRows rows;
    db::Query q(db::Database::open(folder_), std::string("SELECT Info, RID FROM ") + table);
    q.open();
    for (bool row = q.first(); row; row = q.next()) rows.emplace(q.field(0).asInt(), q.field(1).asInt());
    q.close();
    Disconnect();
    return rows;
  }
  static int CountRid(const TRows& rows, std::int64_t rid) {
    int n = 0;
    for (const auto& [info, r] : rows) n += r == rid;
    return n;
  }

  std::string LayerBin() {
    std::ifstream in(folder_ + "Layer.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteLayerBin(const std::string& bytes) { std::ofstream(folder_ + "Layer.bin", std::ios::binary) << bytes; }
  static bool SlotInUse(const std::string& bytes, int slot) { return bytes[kSlotsOffset + kSlotSize * slot] & 1; }
  static std::string Record(const std::string& bytes, int slot) {
    return bytes.substr(kClientsOffset + kClientSize * slot, kClientSize);
  }
  static std::string Slot(const std::string& bytes, int slot) {
    return bytes.substr(kSlotsOffset + kSlotSize * slot, kSlotSize);
  }

  std::unique_ptr<TFixLayerDlg> Dialog() {
    return std::make_unique<TFixLayerDlg>(nullptr, std::vector<TLayerData>{{"Слой", folder_, root_.string() + "/sd/"}});
  }
  // The live child held at `gate` stops without closing its session.
  void Stop(TGate& gate) {
    const auto child =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.second == &gate; });
    ASSERT_NE(child, children_.end());
    gate.Release();
    WaitFor(child->first);
    children_.erase(child);
  }
  static int Row(TFixLayerDlg& d, int slot) {
    const auto& listed = d.ClientSlots();
    return static_cast<int>(std::find(listed.begin(), listed.end(), slot) - listed.begin());
  }

  fs::path root_;
  std::string folder_;
  std::vector<int> committed_;
  std::vector<std::pair<pid_t, TGate*>> children_;
  std::vector<TShown> boxes_;
  int answer_ = MessageBoxes::IDYES;
  MessageBoxes::Presenter previous_;
};

TEST(RepairEnabling, OfferedForATickedClientOrForAllOfAListedOne) {
  struct Case {
    bool ticked, all, empty, want;
  } cases[] = {
      {false, false, false, false}, {true, false, false, true}, {false, true, false, true},
      {false, true, true, false},   {true, true, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RepairEnabled(c.ticked, c.all, c.empty), c.want) << c.ticked << c.all << c.empty;
}

TEST_F(LayerRepair, AnEmptyLayerListIsRefused) {
  try {
    TFixLayerDlg d(nullptr, {});
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Празен списък със слоеве.");
  }
}

TEST_F(LayerRepair, WithNoSessionTheListIsEmptyAndAllOffersNothing) {
  auto d = Dialog();
  EXPECT_EQ(d->LayerClients->count(), 0);
  d->RepairAll->click();
  EXPECT_FALSE(d->DoRepairs->isEnabled());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(LayerRepair, RepairingOneClientClearsItsRowsAndItsSlotAlone) {
  // Both stop once both have begun: the open of the layer by a later session of this workstation
  // ends the sessions it left behind.
  TGate first, second;
  const int a = Session(0, true, &first), b = Session(2, true, &second);
  Stop(first);
  Stop(second);
  const TRows before = Rows();
  ASSERT_EQ(CountRid(before, -(a + 1)), 2);  // the new symbol and the moved copy
  ASSERT_EQ(CountRid(before, a + 1), 1);     // the committed symbol it took
  ASSERT_EQ(CountRid(before, -(b + 1)), 2);
  const std::string fileBefore = LayerBin();

  auto d = Dialog();
  ASSERT_EQ(d->LayerClients->count(), 2);
  const std::string host = d->LayerClients->item(0)->text().toStdString();
  EXPECT_EQ(host.substr(0, 2), "\\\\");
  d->LayerClients->item(Row(*d, a))->setCheckState(Qt::Checked);
  EXPECT_TRUE(d->DoRepairs->isEnabled());
  d->DoRepairs->click();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].caption, "Предупреждение");
  EXPECT_EQ(boxes_[1].text, "Поправката завършена успешно.");

  const TRows after = Rows();
  EXPECT_EQ(CountRid(after, -(a + 1)), 0);
  EXPECT_EQ(CountRid(after, a + 1), 0);
  EXPECT_EQ(CountRid(after, -(b + 1)), 2);
  EXPECT_EQ(CountRid(after, b + 1), 1);
  EXPECT_EQ(after.size(), before.size() - 2);
  EXPECT_EQ(after.count(committed_[0]), 1u);  // given back as it was committed
  const std::string fileAfter = LayerBin();
  EXPECT_EQ(Slot(fileAfter, a), std::string(kSlotSize, '\0'));
  EXPECT_EQ(Record(fileAfter, a), std::string(kClientSize, '\0'));
  EXPECT_EQ(Slot(fileAfter, b), Slot(fileBefore, b));
  EXPECT_EQ(Record(fileAfter, b), Record(fileBefore, b));
  // The list is read again.
  ASSERT_EQ(d->ClientSlots(), std::vector<int>{b});
  EXPECT_FALSE(d->DoRepairs->isEnabled());
  EXPECT_FALSE(d->RepairAll->isChecked());

  // Without the user's yes nothing happens.
  answer_ = MessageBoxes::IDNO;
  d->LayerClients->item(0)->setCheckState(Qt::Checked);
  d->DoRepairs->click();
  EXPECT_EQ(CountRid(Rows(), -(b + 1)), 2);
}

TEST_F(LayerRepair, ALiveSessionIsListedAsActiveAndLeftByTheRepairOfAll) {
  TGate dying, gate;
  const int dead = Session(0, true, &dying);
  const int live = Session(2, true, &gate);
  Stop(dying);
  auto d = Dialog();
  ASSERT_EQ(d->LayerClients->count(), 2);
  QListWidgetItem* liveItem = d->LayerClients->item(Row(*d, live));
  EXPECT_TRUE(liveItem->text().endsWith(" (активна редакция)"));
  EXPECT_FALSE(liveItem->flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(d->LayerClients->item(Row(*d, dead))->text().contains("активна"));
  d->RepairAll->click();
  d->DoRepairsClick();
  EXPECT_EQ(boxes_.back().text, "Поправката завършена успешно.");
  const TRows rows = Rows();
  EXPECT_EQ(CountRid(rows, -(dead + 1)), 0);
  EXPECT_EQ(CountRid(rows, dead + 1), 0);
  EXPECT_EQ(CountRid(rows, -(live + 1)), 2);
  EXPECT_EQ(CountRid(rows, live + 1), 1);
  const std::string bytes = LayerBin();
  EXPECT_FALSE(SlotInUse(bytes, dead));
  EXPECT_TRUE(SlotInUse(bytes, live));
  EXPECT_EQ(d->ClientSlots(), std::vector<int>{live});

  // Once its workstation has stopped, the session is an ordinary one to repair.
  Stop(gate);
  RepairSessions(folder_, nullptr);
  EXPECT_EQ(CountRid(Rows(), -(live + 1)), 0);
  EXPECT_FALSE(SlotInUse(LayerBin(), live));
}

TEST_F(LayerRepair, AnOldVersionFileIsConvertedOnlyOnTheUsersWord) {
  const int a = Session(0, false);
  std::string old = LayerBin().substr(0, 1800);
  old[1500] = 'x';  // a workstation record of the old layout
  WriteLayerBin(old);
  answer_ = MessageBoxes::IDNO;
  auto d = Dialog();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Файлът Layer.bin е остаряла версия. Желаете ли да бъде обновен?");
  EXPECT_EQ(boxes_[0].caption, "Въпрос");
  EXPECT_EQ(LayerBin(), old);
  EXPECT_EQ(d->ClientSlots(), std::vector<int>{a});  // read as it is

  answer_ = MessageBoxes::IDYES;
  d->cbLayersChange();
  const std::string converted = LayerBin();
  ASSERT_EQ(converted.size(), static_cast<std::size_t>(kFileSize));
  EXPECT_EQ(converted.substr(0, 4), "LR11");
  EXPECT_EQ(converted.substr(4, 788), old.substr(4, 788));
  EXPECT_EQ(converted.substr(792), std::string(kFileSize - 792, '\0'));
  // The slot stays in use; its workstation record is gone.
  EXPECT_EQ(d->ClientSlots(), std::vector<int>{a});
}

TEST_F(LayerRepair, AReadOnlyFileIsReportedAndNothingIsChanged) {
  const int a = Session(0, false);
  const TRows before = Rows();
  const std::string file = LayerBin();
  // A workstation that may read the layer but not write "Layer.bin".
  Disconnect();
  TGate gate;
  const pid_t pid = fork();
  if (pid == 0) {
    int outcome = 1;
    if (setresgid(kNobody, kNobody, kNobody) == 0 && setresuid(kNobody, kNobody, kNobody) == 0) {
      try {
        RepairSessions(folder_, nullptr);
        outcome = 2;  // reported as done
      } catch (const Exception& e) {
        outcome = std::string(e.what()).find("за запис") != std::string::npos ? 0 : 3;
      }
    }
    gate.Report(outcome);
    _exit(0);
  }
  EXPECT_EQ(gate.Wait(), 0);
  WaitFor(pid);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(LayerBin(), file);
  EXPECT_TRUE(SlotInUse(LayerBin(), a));
}

TEST_F(LayerRepair, ALockHeldTooLongIsReportedNotWaitedForWithoutEnd) {
  Session(0, false);
  const int foreign = open((folder_ + "Layer.bin").c_str(), O_RDWR);
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = kSlotsOffset;
  range.l_len = kFileSize - kSlotsOffset;
  ASSERT_EQ(fcntl(foreign, F_OFD_SETLK, &range), 0);
  TLayerBinFile file(folder_, TLayerBinFile::kReadWrite);
  file.Set_LockTimeout(std::chrono::milliseconds(50));
  for (const auto& access : std::vector<std::function<void()>>{[&] { file.Clients(); }, [&] { file.ClearSlots({0}); },
                                                               [&] { file.Convert(); }}) {
    try {
      access();
      ADD_FAILURE() << "not refused";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("остават заключени"), std::string::npos) << e.what();
    }
  }
  close(foreign);
  EXPECT_EQ(file.Clients().size(), 1u);
}

TEST_F(LayerRepair, RegenerationRaisesLaggingCountersAndReportsAFailedQuery) {
  {
    // The largest symbol is 100 while the counter says 50; chains are empty.
    auto database = db::Database::open(folder_);
    db::Query q(database, "UPDATE SB SET Info = 100 WHERE Info = :info");
    q.param("info") = db::Value(committed_[3]);
    q.exec();
    database->disconnect();
    std::string bytes = LayerBin();
    const int offset = TLayerInfoFile::InfoCounterOffset(prim_kind::Symbol);
    bytes[offset] = 50;
    bytes[offset + 1] = bytes[offset + 2] = bytes[offset + 3] = 0;
    WriteLayerBin(bytes);
  }
  {
    // The semantic data's tables are regenerated too.
    fs::create_directories(root_ / "sd");
    auto sd = db::Database::open((root_ / "sd").string());
    sd->createTable("Owners", {{"ID", db::FieldType::Integer}, {"Name", db::FieldType::String, 20}},
                    {{"", {"ID"}, true, true}});
    sd->disconnect();
  }
  auto d = Dialog();
  d->RegenIndexBtn->click();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Регенерация на индекси завършена.");
  EXPECT_EQ(boxes_[0].caption, "Процес");
  {
    TLayerInfoFile info(folder_.c_str());
    EXPECT_EQ(info.Get_MaxInfo(prim_kind::Symbol), 102);
    EXPECT_EQ(info.Get_MaxInfo(prim_kind::Chain), 2);  // at least one number is drawn
  }

  // A kind table without the Info field: its query fails and is reported; the kinds before it
  // are repaired, the ones after it are not read as empty.
  {
    auto database = db::Database::open(folder_);
    database->createTable("TX", {{"Other", db::FieldType::Integer}}, {});
    database->disconnect();
  }
  boxes_.clear();
  TLayerInfoFile info(folder_.c_str());
  const int gsBefore = info.Get_MaxInfo(prim_kind::GeoPoint);
  d->RegenIndexBtnClick();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].text, "Регенерация на индекси завършена.");
  EXPECT_EQ(boxes_[1].caption, "Грешка");
  EXPECT_EQ(boxes_[1].text.substr(0, 8), "  ERROR ");
  EXPECT_EQ(info.Get_MaxInfo(prim_kind::Symbol), 103);
  EXPECT_EQ(info.Get_MaxInfo(prim_kind::GeoPoint), gsBefore);
}

TEST_F(LayerRepair, PackingKeepsEveryRow) {
  const TRows before = Rows();
  auto d = Dialog();
  d->PackBtn->click();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Пакетиране завършено.");
  EXPECT_EQ(Rows(), before);
}

TEST_F(LayerRepair, TheBorrowedQueryIsGivenBackAsItWas) {
  auto database = db::Database::open(folder_);
  db::Query query(database, "SELECT Info FROM SB WHERE Info = :info");
  query.param("info") = db::Value(committed_[0]);
  query.open();
  {
    CSQLQuery q(query);
    EXPECT_EQ(q.Run("UPDATE SB SET UserIndex = :u WHERE Info = :i"), "SELECT Info FROM SB WHERE Info = :info");
    EXPECT_FALSE(query.isOpen());
    q.Param("u") = db::Value(7);
    q.Param("i") = db::Value(committed_[1]);
    q.Execute();
  }
  EXPECT_EQ(query.sql(), "SELECT Info FROM SB WHERE Info = :info");
  EXPECT_TRUE(query.isOpen());
  EXPECT_EQ(query.recordCount(), 1);
  db::Query check(database, "SELECT UserIndex FROM SB WHERE Info = :i");
  check.param("i") = db::Value(committed_[1]);
  check.open();
  EXPECT_EQ(check.field(0).asInt(), 7);
}

}  // namespace layer_repair_test
