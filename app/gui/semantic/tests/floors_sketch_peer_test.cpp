// The building sketch of the floor-scheme search seen from another workstation: every object the
// sketch stored is found by that workstation's window search at the object's right end, which
// reaches left only as far as the widest width the layer's shared file holds. While that
// workstation reads the widths, none can be stored: the sketch then fails whole and says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/semantic/floors/bulk_generation.h"
#include "app/gui/semantic/floors/floor_skica_params_dlg.h"
#include "app/gui/semantic/floors/floors_sheets.h"
#include "app/gui/semantic/tests/floors_window_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/layer_info_file.h"
#include "layerstore/prim_kind.h"

namespace floors_sketch_peer_test {

using semwin_test::FloorsWindowTest;

// What the other workstation sees of a layer: the objects of the sketch's kinds, and how many of
// them a search of a small window at their right ends misses.
struct Seen {
  int objects = -1;
  int missed = -1;
};

Seen SeenFrom(const std::string& folder) {
  constexpr double kEdge = 0.01;
  TLayer layer(folder.c_str(), 0);
  Seen seen{0, 0};
  for (const int kind : {prim_kind::Chain, prim_kind::Polygon, prim_kind::Symbol, prim_kind::Text}) {
    TPrimitive* p = layer.Get_Prim(kind);
    if (!p) continue;
    std::vector<std::pair<int, TUWindow>> objects;
    TFind find;
    for (bool hit = find.FindFirst(p, BulkGeneration::WholePlaneWindow(), 0, nullptr); hit; hit = find.FindNext())
      objects.emplace_back(p->Get_Info(), p->Get_Window());
    for (const auto& [info, w] : objects) {
      ++seen.objects;
      const TUWindow end{w.XMax - kEdge, w.YMin - kEdge, w.XMax + kEdge, w.YMax + kEdge};
      bool found = false;
      for (bool hit = find.FindFirst(p, end, 0, nullptr); hit && !found; hit = find.FindNext())
        found = p->Get_Info() == info;
      if (!found) ++seen.missed;
    }
  }
  return seen;
}

// The other workstation: a process of its own, made before this one opens the drawings layer, that
// looks at the layer of each folder it is sent until it is sent no more.
class Peer {
public:
  Peer() {
    EXPECT_EQ(0, ::pipe(ask_));
    EXPECT_EQ(0, ::pipe(answer_));
    pid_ = ::fork();
    if (pid_ != 0) {
      ::close(ask_[0]);
      ::close(answer_[1]);
      return;
    }
    ::close(ask_[1]);
    ::close(answer_[0]);
    for (std::string folder; Receive(folder);) {
      Seen seen;
      try {
        seen = SeenFrom(folder);
      } catch (...) {
        // Told as nothing seen.
      }
      (void)!::write(answer_[1], &seen, sizeof seen);
    }
    ::_exit(0);
  }
  ~Peer() {
    ::close(ask_[1]);
    ::close(answer_[0]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  Seen Look(const std::string& folder) {
    const std::string line = folder + '\n';
    (void)!::write(ask_[1], line.data(), line.size());
    Seen seen;
    if (::read(answer_[0], &seen, sizeof seen) != sizeof seen) seen = {};
    return seen;
  }

private:
  bool Receive(std::string& folder) {
    folder.clear();
    char c = 0;
    while (::read(ask_[0], &c, 1) == 1) {
      if (c == '\n') return true;
      folder += c;
    }
    return false;
  }

  int ask_[2] = {-1, -1}, answer_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// A reader of the widths in the layer's shared file, as long as it lives: a shared lock on the
// width of every kind, which a store of a width waits for.
class WidthsRead {
public:
  explicit WidthsRead(const std::string& file) : fd_(::open(file.c_str(), O_RDWR)) {
    EXPECT_GE(fd_, 0) << file;
    for (int k = 1; k <= TLayerInfoFile::kTableKinds; ++k) {
      struct flock range {};
      range.l_type = F_RDLCK;
      range.l_whence = SEEK_SET;
      range.l_start = TLayerInfoFile::InfoCounterOffset(k) + 4;
      range.l_len = 4;
      EXPECT_EQ(0, ::fcntl(fd_, F_OFD_SETLK, &range)) << k;
    }
  }
  ~WidthsRead() { ::close(fd_); }

private:
  int fd_;
};

class FloorsSketchPeerTest : public FloorsWindowTest {};

TEST_F(FloorsSketchPeerTest, AnotherWorkstationFindsEveryObjectOfTheSketchAtItsRightEnd) {
  for (int etaj : {1, 2}) AddFloor(building, etaj, "Етаж " + std::to_string(etaj), 40000 + etaj, true);
  TFloorsSearchSheetDlg* sheet = forms_.FloorsSearch(Cadaster());
  sheet->btnSearch->click();
  sheet->tvShemi->setCurrentItem(sheet->tvShemi->topLevelItem(0));
  ASSERT_EQ(map->Map.GetLayer(kDrawingsLid), nullptr) << "the peer is made before this process opens the drawings";
  const struct Case {
    const char* what;
    bool widthsRead;
  } cases[] = {{"while the widths are read elsewhere", true}, {"alone", false}};
  Peer peer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLayer* drawings = map->GetLayer(kDrawingsLid, true);
    ASSERT_NE(drawings, nullptr);
    TLayerInfoFile& shared = drawings->Get_InfoFile();
    // The wait for a width stops long before the reader would; how long makes no difference.
    shared.Set_LockTimeout(c.widthsRead ? std::chrono::milliseconds(50) : TLayerInfoFile::kDefaultLockTimeout);
    messages_.clear();
    {
      std::optional<WidthsRead> reader;
      if (c.widthsRead) reader.emplace(shared.FileName());
      whenModal<TFloorSkicaParamsDlg>([](TFloorSkicaParamsDlg* d) {
        d->edColumns->setText("1");
        d->edRows->setText("2");
        d->btnCopy->click();
      });
      sheet->acSkica->trigger();
    }
    shared.Set_LockTimeout(TLayerInfoFile::kDefaultLockTimeout);
    const std::string file = shared.FileName();
    const Seen seen = peer.Look(file.substr(0, file.size() - std::string("Layer.bin").size()));
    EXPECT_EQ(seen.missed, 0) << seen.objects << " objects";
    if (c.widthsRead) {
      EXPECT_TRUE(Said("Базата данни вероятно е повредена")) << "the failure is told";
      EXPECT_EQ(seen.objects, 0) << "a sketch that failed stores nothing";
      EXPECT_EQ(floors_test::ContentsOf(*drawings), floors_test::Contents{});
    } else {
      EXPECT_TRUE(messages_.empty()) << messages_.front();
      EXPECT_GT(seen.objects, 0);
      EXPECT_EQ(seen.objects, [&] {
        const floors_test::Contents here = floors_test::ContentsOf(*drawings);
        return here.chains + here.polygons + here.symbols + here.texts;
      }());
    }
  }
}

}  // namespace floors_sketch_peer_test
