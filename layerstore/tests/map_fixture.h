// A fresh map folder per test with helpers that make layer folders holding all eight kind tables
// and put objects of every kind into them, each with its stored quad recorded for checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_rs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/transaction.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"

namespace map_test {

// One bit per kind table, eight in all.
inline constexpr int kAllKinds = 0xFF;
// The area Fill opens its redaction for. Objects made through Fill should lie within it.
inline constexpr TQuadWindow kWholeQuad{-100000, -100000, 100000, 100000};

// One object as made: primitive type, Info and the quad a search tests.
struct Made {
  int type;
  int info;
  TQuadWindow quad;
};

// A window one unit to each side of the point. It stands in for the real extent of kinds whose
// drawn size plays no part in these tests.
inline TUWindow Square(TUPoint p) { return {p.x - 1, p.y - 1, p.x + 1, p.y + 1}; }

// Objects of each kind through the layer's kind objects, inside its open redaction.
class Maker {
public:
  // Keeps a reference only, so the layer must outlive the maker.
  explicit Maker(TLayer& layer) : layer_(layer) {}

  // The number of points is set before the points themselves, which are then filled in by index.
  // The window is computed from the same points, so window and geometry agree.
  Made Chain(const std::vector<TUPoint>& points, int userIndex = 0) {
    TPrimitiveCH* ch = layer_.Get_CH();
    ch->InsertRecord();
    ch->Set_PointsCount(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) ch->Set_Points(static_cast<int>(i), points[i]);
    ch->Set_UserIndex(userIndex);
    return Post(ch,
                Transformhelpers::UWindow_OfPoints(points.data(), static_cast<int>(points.size())));
  }
  Made Node(TUPoint p) {
    TPrimitiveND* nd = layer_.Get_ND();
    nd->InsertRecord();
    nd->Set_Pos(p);
    // The window is a single point, yet the recorded quad has an area, because WindToQuad steps
    // outward: (5, 5) gives {5, 5, 6, 6}.
    return Post(nd, {p.x, p.y, p.x, p.y});
  }
  Made Polygon(TUPoint p) {
    TPrimitivePG* pg = layer_.Get_PG();
    pg->InsertRecord();
    pg->Set_Pos(p);
    return Post(pg, {p.x, p.y, p.x, p.y});
  }
  Made Symbol(TUPoint p, int userIndex = 0) {
    // Get_Prim returns the base type, so this cast is right only while number 4 stands for the
    // symbol object. The same holds for the numbers in the methods below.
    auto* sb = static_cast<TPrimitiveSB*>(layer_.Get_Prim(4));
    sb->InsertRecord();
    sb->Set_Pos(p);
    sb->Set_UserIndex(userIndex);
    return Post(sb, Square(p));
  }
  Made Text(TUPoint p, const std::string& text, int userIndex = 0) {
    auto* tx = static_cast<TPrimitiveTX*>(layer_.Get_Prim(5));
    tx->InsertRecord();
    tx->Set_Pos(p);
    tx->Set_UserIndex(userIndex);
    tx->Set_Text(text);
    return Post(tx, Square(p));
  }
  // Labels share their class with texts but are a kind of their own, number 0. The label is tied
  // to a chain, type 1, through the chain's Info, so the owner has to be made first to have its
  // number.
  Made Label(TUPoint p, int ownerInfo, int labelClass = 0) {
    auto* lb = static_cast<TPrimitiveTX*>(layer_.Get_Prim(0));
    lb->InsertRecord();
    lb->Set_Pos(p);
    lb->Set_ConObjType(1);
    lb->Set_ConObjInfo(ownerInfo);
    lb->Set_LabelUsrIndex(labelClass);
    lb->Set_Text("етикет");
    return Post(lb, Square(p));
  }
  Made Geoset(TUPoint p) {
    auto* gs = static_cast<TPrimitiveGS*>(layer_.Get_Prim(6));
    gs->InsertRecord();
    gs->Set_Pos(p);
    gs->Set_VisiblePointsCount(2);
    TVisiblePointInfo a{7, 1.5}, b{8, -2.0};
    gs->Set_VisiblePoints(0, a);
    gs->Set_VisiblePoints(1, b);
    return Post(gs, {p.x, p.y, p.x, p.y});
  }
  // No byte count goes along with the bits, so the caller must pass as many as the width and
  // height call for. The window is asked from the object last, once position and size are both
  // set.
  Made Tile(TUPoint p, int width, int height, const std::vector<std::uint8_t>& bits) {
    auto* rs = static_cast<TPrimitiveRS*>(layer_.Get_Prim(7));
    rs->InsertRecord();
    rs->Set_Pos(p);
    rs->Set_DIBits(bits.data(), {width, height});
    return Post(rs, rs->Get_DIBwindow());
  }
  // The data is passed with its length and may contain zero bytes. The width and height are fixed
  // and do not affect the window.
  Made Image(TUPoint p, const std::string& data) {
    auto* ix = static_cast<TPrimitiveIX*>(layer_.Get_Prim(8));
    ix->InsertRecord();
    ix->Set_Pos(p);
    ix->Set_Width(10);
    ix->Set_Height(5);
    ix->Set_IXdata(data.data(), static_cast<int>(data.size()));
    return Post(ix, Square(p));
  }

private:
  // Last step of every maker method, after InsertRecord and the kind's own values. The window is
  // set before posting so that it is stored with the record, and type and Info are read while the
  // record is still being edited.
  Made Post(TPrimitive* p, TUWindow w) {
    p->Set_Window(w);
    const Made made{p->Get_PrimitiveType(), p->Get_Info(), TLayer::WindToQuad(w)};
    p->PostRecord(true, true);
    return made;
  }
  TLayer& layer_;
};

class MapFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // A fixture made for a whole suite runs outside any test.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number and the test name keep tests that run at the same time in separate
    // folders.
    root_ =
        std::filesystem::temp_directory_path() /
        ("layerstore-map-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "suite"));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    // Paths are built by plain joining, as in folder_ + "000/", so the closing slash has to be
    // there.
    folder_ = root_.string() + "/map/";
    std::filesystem::create_directories(folder_);
    map_ = std::make_unique<TMap>();
  }

  // The order matters: the map lets go of its layers first, then the databases are disconnected,
  // and only then are their files deleted.
  void TearDown() override {
    map_.reset();
    for (const std::string& f : folders_) db::Database::open(f)->disconnect();
    db::Database::open(folder_)->disconnect();
    std::filesystem::remove_all(root_);
  }

  // A layer folder with every kind table and the given classes; returns its path.
  std::string MakeLayer(const std::string& path, int uoCount = 0,
                        const TUserObjectPrms* classes = nullptr, int colorBits = 24) {
    std::vector<tagRGBQUAD> palette;
    // Up to 8 bits the palette has 2 to the power of colorBits entries, so 4 bits give 16 and
    // entry 3 is {3, 252, 7, 0}. With the default of 24 it stays empty, and the layer is created
    // with a colour count of 0.
    if (colorBits <= 8)
      for (int i = 0; i < (1 << colorBits); ++i)
        palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, 0});
    TLayer::CreateLayerDatabase(path.c_str(), {0, 0, 1000, 1000}, 1000, 0.001, 0.001, {300, 300},
                                static_cast<int>(palette.size()),
                                palette.empty() ? nullptr : palette.data(), 0, nullptr, kAllKinds);
    TUserObjects::CreateTable(path.c_str(), uoCount, classes);
    folders_.push_back(path);
    return path;
  }

  std::filesystem::path root_;
  std::string folder_;
  // Folders whose databases TearDown disconnects. MakeLayer adds its own; a test that opens a
  // database elsewhere has to add that folder itself.
  std::vector<std::string> folders_;
  std::unique_ptr<TMap> map_;
};

// Runs fill inside a redaction of the layer and one transaction, then commits.
template <class F>
void Fill(TLayer& layer, F&& fill) {
  // The redaction encloses the transaction: the inner block ends the transaction before the
  // redaction is applied. If fill throws, neither Commit nor ApplyRedaction is reached. The maker
  // lives only for the length of the block, so fill must not keep it.
  layer.BeginRedaction(kWholeQuad, "");
  {
    TTransaction transaction(*layer.Get_Database());
    Maker maker(layer);
    fill(maker);
    transaction.Commit();
  }
  layer.ApplyRedaction();
}

}  // namespace map_test
