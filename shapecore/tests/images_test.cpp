// Images and embedded documents: the data block kept byte for byte through insert, commit, reopen,
// a move to another layer and its undo; the readers and changes of missing records; and an embedded
// document opened, edited and stored back into its row.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

#include "layerstore/tests/map_fixture.h"
#include "shapecore/engine_errors.h"
#include "shapecore/images.h"
#include "tools/embedded_blob.h"
#include "tools/nx_embedded_obj.h"

namespace images_test {

using Bytes = std::vector<std::uint8_t>;

Bytes Blob(const std::string& document) {
  tools::TEmbeddedDocument d;
  d.FileName = "скица.odt";
  d.MimeType = "application/vnd.oasis.opendocument.text";
  d.Document.assign(document.begin(), document.end());
  for (int i = 0; i < 256; ++i) d.Document.push_back(static_cast<std::uint8_t>(i));
  return tools::EncodeEmbeddedDocument(d);
}

class ImagesTest : public map_test::MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    for (int lid : {1, 2})
      map_->AddLayer(lid, "Слой " + std::to_string(lid),
                     MakeLayer(folder_ + "layer" + std::to_string(lid) + "/"));
    map_->Save(folder_);
    Reopen();
  }

  void Reopen() {
    map_->Close();
    map_->Open(folder_, 0);
  }

  TLayer* Layer(int lid) { return map_->GetLayer(lid); }
  TPrimitiveIX* Ix(int lid) {
    return static_cast<TPrimitiveIX*>(Layer(lid)->Get_Prim(prim_kind::Image));
  }

  int Image(int lid, const Bytes& data, TUPoint at = {100, 100}, int type = image_type::kEmbedded) {
    int info = 0;
    EXPECT_EQ(0, IX_Generate(Ix(lid), &info, type, &at, 30, 20, 0, 0, static_cast<int>(data.size()),
                             data.data()));
    EXPECT_NE(0, info);
    return info;
  }

  // The data of every live image of the layer.
  std::vector<Bytes> Data(int lid) {
    std::vector<int> infos;
    TPrimitiveIX* ix = Ix(lid);
    for (bool hit = ix->FindFirst({0, 0, 1000, 1000}, 0, nullptr); hit; hit = ix->FindNext())
      infos.push_back(ix->Get_Info());
    std::vector<Bytes> all;
    for (int info : infos) {
      EXPECT_TRUE(ix->FindRecord(info));
      const auto* p = static_cast<const std::uint8_t*>(ix->Get_IXdata());
      all.emplace_back(p, p + ix->Get_IXsize());
    }
    return all;
  }
};

TEST_F(ImagesTest, AnEmbeddedDocumentKeepsItsBytesThroughCommitReopenMoveAndUndo) {
  const Bytes blob = Blob("акт");
  Layer(1)->BeginRedaction(map_test::kWholeQuad, "");
  Image(1, blob);
  Layer(1)->ApplyRedaction();
  Reopen();
  ASSERT_EQ(std::vector<Bytes>{blob}, Data(1));

  Layer(1)->BeginRedaction(map_test::kWholeQuad, "");
  Layer(2)->BeginRedaction(map_test::kWholeQuad, "");
  const TUWindow window{0, 0, 1000, 1000};
  ASSERT_EQ(0, IX_CopyQuad(Ix(1), &window, 0, nullptr, Ix(2), true));
  EXPECT_TRUE(Data(1).empty());
  EXPECT_EQ(std::vector<Bytes>{blob}, Data(2));
  Layer(1)->UndoUpdate();
  Layer(2)->UndoUpdate();
  EXPECT_EQ(std::vector<Bytes>{blob}, Data(1));
  EXPECT_TRUE(Data(2).empty());
  // Copied again and committed on both layers.
  ASSERT_EQ(0, IX_CopyQuad(Ix(1), &window, 0, nullptr, Ix(2), false));
  Layer(1)->ApplyRedaction();
  Layer(2)->ApplyRedaction();
  Reopen();
  EXPECT_EQ(std::vector<Bytes>{blob}, Data(1));
  EXPECT_EQ(std::vector<Bytes>{blob}, Data(2));
}

TEST_F(ImagesTest, ReadersAndChangesOfMissingOrRefusedRecords) {
  Layer(1)->BeginRedaction({0, 0, 500, 500}, "");
  const int hpd = Image(1, {1, 2, 3}, {100, 100}, image_type::kHpd);
  const int dib = Image(1, {'B', 'M'}, {100.5, 100}, image_type::kBitmap);
  const int ole = Image(1, Blob("x"));
  int flag = 7;
  EXPECT_EQ(0, IX_CanRotate(Ix(1), hpd, &flag));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(0, IX_CanRotate(Ix(1), ole, &flag));
  EXPECT_EQ(0, flag);
  flag = 7;
  EXPECT_EQ(engine_error::kFailed, IX_CanRotate(Ix(1), 99999, &flag));
  EXPECT_EQ(0, flag);
  int w = 0, h = 0, align = 0, type = 0;
  TUPoint at{};
  double rot = 0;
  EXPECT_EQ(engine_error::kFailed, IX_GetPrms(Ix(1), 99999, &w, &h, &at, &rot, &align));
  ASSERT_EQ(0, IX_GetPrms(Ix(1), dib, &w, &h, &at, &rot, &align));
  EXPECT_EQ(30, w);
  EXPECT_EQ(20, h);
  ASSERT_TRUE(Ix(1)->FindRecord(dib));
  EXPECT_EQ(0, IX_GetIXType(Ix(1), &type));
  EXPECT_EQ(image_type::kBitmap, type);

  const TUPoint outside{600, 600}, inside{200, 200};
  EXPECT_EQ(engine_error::kMissingRecord, IX_SetPrms(Ix(1), 99999, 1, 1, &inside, 0, 0));
  EXPECT_EQ(12293, IX_SetPrms(Ix(1), dib, 1, 1, &outside, 0, 0));
  ASSERT_EQ(0, IX_GetPrms(Ix(1), dib, &w, &h, &at, &rot, &align));
  EXPECT_EQ(100.5, at.x);
  ASSERT_EQ(0, IX_SetPrms(Ix(1), dib, 5, 6, &inside, 0, 0));
  ASSERT_EQ(0, IX_GetPrms(Ix(1), dib, &w, &h, &at, &rot, &align));
  EXPECT_EQ(200, at.x);
  EXPECT_EQ(5, w);

  // Two images under the point: the first the search meets, not the nearest.
  int info = 0;
  const TUPoint pick{100.4, 100};
  ASSERT_EQ(0, IX_Find(Ix(1), &pick, 0.1, nullptr, &info));
  EXPECT_TRUE(info == hpd || info == ole);
  EXPECT_EQ(info, Ix(1)->Get_Info());
  const TUPoint none{400, 400};
  EXPECT_EQ(1, IX_Find(Ix(1), &none, 0.1, nullptr, &info));
  ASSERT_TRUE(Ix(1)->FindRecord(ole));
  EXPECT_EQ(0, IX_Delete(Ix(1)));
  EXPECT_FALSE(Ix(1)->FindRecord(ole));
}

TEST_F(ImagesTest, AnOpenedDocumentsEditIsStoredBackIntoItsRow) {
  Layer(1)->BeginRedaction(map_test::kWholeQuad, "");
  const int ole = Image(1, Blob("първо"));
  const int dib = Image(1, {'B', 'M', 0, 0}, {300, 300}, image_type::kBitmap);
  tools::NxEmbeddedObj* object = nullptr;
  ASSERT_TRUE(Ix(1)->FindRecord(dib));
  EXPECT_EQ(engine_error::kFailed, IX_EditOleObj(Ix(1), 0, &object));
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(engine_error::kFailed, IX_EditOleObj(Ix(1), 1, &object));
  EXPECT_EQ(engine_error::kFailed, IX_EditOleObj(Ix(1), 2, &object));

  QString opened;
  const auto opener = tools::NxEmbeddedObj::SetOpener([&](const QString& path) {
    opened = path;
    return true;
  });
  ASSERT_TRUE(Ix(1)->FindRecord(ole));
  ASSERT_EQ(0, IX_EditOleObj(Ix(1), 0, &object));
  ASSERT_NE(nullptr, object);
  object->Ask = [](const std::string&) { return true; };
  EXPECT_EQ(0, IX_EditOleObj(Ix(1), 2, &object));
  {
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("второ");
  }
  Ix(1)->FindRecord(dib);  // the table moved on meanwhile
  EXPECT_EQ(0, IX_EditOleObj(Ix(1), 1, &object));
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(engine_error::kFailed, IX_EditOleObj(Ix(1), 1, &object));
  tools::NxEmbeddedObj::SetOpener(opener);

  ASSERT_TRUE(Ix(1)->FindRecord(ole));
  const auto stored = tools::DecodeEmbeddedDocument(Ix(1)->Get_IXdata(),
                                                    static_cast<std::size_t>(Ix(1)->Get_IXsize()));
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::string("второ"), std::string(stored->Document.begin(), stored->Document.end()));
  // The store is a step of undo like any other change.
  Layer(1)->UndoUpdate();
  const std::vector<Bytes> all = Data(1);
  EXPECT_NE(all.end(), std::find(all.begin(), all.end(), Blob("първо")));
}

}  // namespace images_test
