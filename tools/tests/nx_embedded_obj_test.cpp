// Embedded documents: the blob read back byte for byte and every damaged form refused, the preview
// or the framed placeholder drawn, an opened copy whose edit is stored, refused or kept on disk, and
// the clipboard round trip under the project's own type.
#include "tools/nx_embedded_obj.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "raster_probe.h"
#include "tools/nx_image_x.h"
#include "tools/status_codes.h"

namespace tools {
namespace nx_embedded_obj_test {

using Bytes = std::vector<std::uint8_t>;

TEmbeddedDocument Sample() {
  TEmbeddedDocument d;
  d.Aspect = TEmbeddedDocument::kIcon;
  d.FileName = "акт № 5.txt";
  d.MimeType = "text/plain";
  d.Document = {'a', 0, 'b', 0xFF, '\n'};
  return d;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

TEST(EmbeddedBlob, ReadsBackWhatWasWrittenAndRefusesEveryDamagedForm) {
  const TEmbeddedDocument d = Sample();
  const Bytes blob = EncodeEmbeddedDocument(d);
  const auto back = DecodeEmbeddedDocument(blob.data(), blob.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(d.Aspect, back->Aspect);
  EXPECT_EQ(d.FileName, back->FileName);
  EXPECT_EQ(d.MimeType, back->MimeType);
  EXPECT_EQ(d.Document, back->Document);
  // Cut short anywhere, or longer than itself.
  for (std::size_t n = 0; n < blob.size(); ++n) EXPECT_FALSE(DecodeEmbeddedDocument(blob.data(), n)) << n;
  Bytes longer = blob;
  longer.push_back(0);
  EXPECT_FALSE(DecodeEmbeddedDocument(longer.data(), longer.size()));
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {{"signature", 0, 'X'}, {"aspect", 8, 2}, {"name length", 12, 0xFF}};
  for (const Case& c : cases) {
    Bytes bad = blob;
    bad[c.at] = c.value;
    EXPECT_FALSE(DecodeEmbeddedDocument(bad.data(), bad.size())) << c.what;
  }
  EXPECT_FALSE(DecodeEmbeddedDocument(nullptr, 0));
}

TEST(NxEmbeddedObj, EmptyContainerHasNothingToGiveOpenOrCopy) {
  NxEmbeddedObj object;
  EXPECT_TRUE(object.GetObjectData().empty());
  EXPECT_EQ(NxEmbeddedObj::kNoObject, object.DoVerb(NxEmbeddedObj::kOpenVerb));
  EXPECT_FALSE(object.SendToClipboard());
  const Bytes notBlob{'B', 'M', 0, 0};
  EXPECT_FALSE(object.CreateFromData(static_cast<int>(notBlob.size()), notBlob.data()));
  EXPECT_FALSE(object.HasObject());
}

TEST(NxEmbeddedObj, PicturesDrawTheirPreviewOtherFilesAFramedName) {
  QTemporaryDir dir;
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  red.save(dir.filePath("plan.png"));
  NxEmbeddedObj picture;
  ASSERT_TRUE(picture.CreateFromFile(dir.filePath("plan.png")));
  EXPECT_EQ("image/png", picture.Document()->MimeType);
  EXPECT_FALSE(picture.Document()->Preview.empty());

  QImage canvas = test::Canvas(100, 100);
  {
    QPainter dc(&canvas);
    picture.SetDestinationRect(10, 10, 50, 30);
    picture.Draw(dc);
  }
  EXPECT_EQ(QColor(Qt::red).rgb(), canvas.pixel(30, 20));
  EXPECT_EQ(QColor(Qt::white).rgb(), canvas.pixel(60, 20));

  NxEmbeddedObj text;
  ASSERT_TRUE(text.CreateFromFile(WriteFile(dir, "бележка.txt", "текст")));
  EXPECT_TRUE(text.Document()->Preview.empty());
  EXPECT_EQ("бележка.txt", text.Document()->FileName);
  // Through the image tool, as map drawing reaches it: the frame of the box is drawn.
  const Bytes blob = text.GetObjectData();
  QImage framed = test::Canvas(200, 200);
  {
    QPainter dc(&framed);
    NxImageX tool;
    const QPoint at(20, 20);
    EXPECT_EQ(kOk, tool.DrawOLEObject(&dc, 20, 10, &at, 0, 0, static_cast<int>(blob.size()), blob.data()));
    const Bytes damaged(blob.begin(), blob.end() - 1);
    EXPECT_EQ(kBadArguments,
              tool.DrawOLEObject(&dc, 20, 10, &at, 0, 0, static_cast<int>(damaged.size()), damaged.data()));
  }
  EXPECT_NE(QColor(Qt::white).rgb(), framed.pixel(20, 25));  // the left edge of the frame
  EXPECT_GT(test::InkCount(framed, framed.rect()), 0);
}

TEST(NxEmbeddedObj, AnEditIsStoredRefusedOrLeftOnDiskNeverLostSilently) {
  NxEmbeddedObj object;
  const Bytes blob = EncodeEmbeddedDocument(Sample());
  ASSERT_TRUE(object.CreateFromData(static_cast<int>(blob.size()), blob.data()));
  QString opened;
  const auto previous = NxEmbeddedObj::SetOpener([&](const QString& path) {
    opened = path;
    return true;
  });
  Bytes saved;
  bool storeWorks = true, yes = true;
  std::vector<std::string> shown;
  object.Ask = [&](const std::string& text) {
    shown.push_back(text);
    return yes;
  };
  object.Tell = [&](const std::string& text) { shown.push_back(text); };
  object.Owner = 42;
  object.OnSaveData = [&](std::int32_t owner, const void* data, int size) {
    EXPECT_EQ(42, owner);
    saved.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    return storeWorks;
  };
  const auto edit = [&](const QByteArray& bytes) {
    EXPECT_EQ(0, object.DoVerb(NxEmbeddedObj::kOpenVerb));
    QFile file(opened);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const Bytes& own = object.Document()->Document;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(own.data()), static_cast<int>(own.size())),
              file.readAll());  // the document's own bytes
    file.close();
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  };

  {  // Unchanged: nothing is asked and the copy goes.
    EXPECT_EQ(0, object.DoVerb(NxEmbeddedObj::kOpenVerb));
    object.Close();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(QFile::exists(opened));
  }
  {  // Refused by the user.
    yes = false;
    edit("refused");
    object.Close();
    EXPECT_EQ(1u, shown.size());
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(Sample().Document, object.Document()->Document);
  }
  QString kept;
  {  // Kept by the user but the map cannot store it: the copy stays and the user is told where.
    yes = true;
    storeWorks = false;
    edit("not stored");
    kept = opened;
    object.Close();
    ASSERT_EQ(3u, shown.size());
    EXPECT_NE(std::string::npos, shown[2].find(kept.toStdString()));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(Sample().Document, object.Document()->Document);
  }
  QFile::remove(kept);
  {  // Kept and stored: the event got the new blob and the container holds it.
    storeWorks = true;
    edit("stored");
    object.Close();
    const auto stored = DecodeEmbeddedDocument(saved.data(), saved.size());
    ASSERT_TRUE(stored);
    EXPECT_EQ((Bytes{'s', 't', 'o', 'r', 'e', 'd'}), stored->Document);
    EXPECT_EQ(stored->Document, object.Document()->Document);
    EXPECT_FALSE(QFile::exists(opened));
  }
  // Without anyone to ask, an edit is not taken and its copy stays.
  object.Ask = nullptr;
  edit("unasked");
  const QString unasked = opened;
  object.Close();
  EXPECT_TRUE(QFile::exists(unasked));
  QFile::remove(unasked);
  NxEmbeddedObj::SetOpener(previous);
}

TEST(NxEmbeddedObj, ClipboardCarriesTheBlobUnderTheProjectsType) {
  NxEmbeddedObj object;
  const Bytes blob = EncodeEmbeddedDocument(Sample());
  ASSERT_TRUE(object.CreateFromData(static_cast<int>(blob.size()), blob.data()));
  ASSERT_TRUE(object.SendToClipboard());
  EXPECT_TRUE(NxEmbeddedObj::IsEmbeddedObjInClp());
  NxEmbeddedObj pasted;
  ASSERT_TRUE(pasted.CreateFromClipboard());
  EXPECT_EQ(blob, pasted.GetObjectData());
  QGuiApplication::clipboard()->setText("не е обект");
  EXPECT_FALSE(NxEmbeddedObj::IsEmbeddedObjInClp());
  EXPECT_FALSE(pasted.CreateFromClipboard());
  EXPECT_EQ(blob, pasted.GetObjectData());  // a failed paste keeps what the container had
}

}  // namespace nx_embedded_obj_test

}  // namespace tools
