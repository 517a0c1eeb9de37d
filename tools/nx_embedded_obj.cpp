// The embedded document lives as its bytes; opening writes them to a private temporary folder and
// hands the copy to the desktop's program, and closing compares the copy with the bytes, so that an
// edit is either stored, refused by the user, or left on disk with the user told where.
#include "tools/nx_embedded_obj.h"

#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

namespace tools {
namespace {

// The longest side of a preview picture, in pixels.
constexpr int kPreviewSide = 256;

NxEmbeddedObj::Opener& CurrentOpener() {
  static NxEmbeddedObj::Opener opener;
  return opener;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> PreviewOf(const std::vector<std::uint8_t>& bytes) {
  QImage image;
  if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return {};
  if (image.width() > kPreviewSide || image.height() > kPreviewSide)
    image = image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return {png.begin(), png.end()};
}

// The picture of a document's preview: a null image when it has none or it cannot be read.
QImage PreviewImage(const TEmbeddedDocument& document) {
  QImage preview;
  if (!document.Preview.empty())
    preview.loadFromData(document.Preview.data(), static_cast<int>(document.Preview.size()));
  return preview;
}

// The document of the blob on the clipboard, when a whole one is there.
std::optional<TEmbeddedDocument> ClipboardDocument() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(NxEmbeddedObj::kMimeType)) return std::nullopt;
  const QByteArray blob = data->data(NxEmbeddedObj::kMimeType);
  return DecodeEmbeddedDocument(blob.constData(), static_cast<std::size_t>(blob.size()));
}

}  // namespace

NxEmbeddedObj::Opener NxEmbeddedObj::SetOpener(Opener opener) {
  Opener previous = std::move(CurrentOpener());
  CurrentOpener() = std::move(opener);
  return previous;
}

NxEmbeddedObj::NxEmbeddedObj() = default;

// Without Close an opened copy stays on disk: dropping it unasked could lose an edit.
NxEmbeddedObj::~NxEmbeddedObj() = default;

bool NxEmbeddedObj::CreateFromFile(const QString& path) {
  const auto bytes = ReadFile(path);
  if (!bytes) return false;
  DestroyObject();
  TEmbeddedDocument d;
  d.FileName = QFileInfo(path).fileName().toStdString();
  d.MimeType = QMimeDatabase().mimeTypeForFile(path).name().toStdString();
  d.Preview = PreviewOf(*bytes);
  d.Document = *bytes;
  document_ = std::move(d);
  return true;
}

bool NxEmbeddedObj::CreateFromData(int size, const void* bytes) {
  DestroyObject();
  if (size <= 0) return false;
  document_ = DecodeEmbeddedDocument(bytes, static_cast<std::size_t>(size));
  return document_.has_value();
}

bool NxEmbeddedObj::IsEmbeddedObjInClp() { return ClipboardDocument().has_value(); }

bool NxEmbeddedObj::CreateFromClipboard() {
  auto decoded = ClipboardDocument();
  if (!decoded) return false;
  DestroyObject();
  document_ = std::move(decoded);
  return true;
}

void NxEmbeddedObj::DestroyObject() {
  document_.reset();
  opened_.clear();
  openedFolder_.clear();
}

std::vector<std::uint8_t> NxEmbeddedObj::GetObjectData() const {
  return document_ ? EncodeEmbeddedDocument(*document_) : std::vector<std::uint8_t>{};
}

bool NxEmbeddedObj::SendToClipboard() const {
  if (!document_) return false;
  const std::vector<std::uint8_t> blob = GetObjectData();
  auto* data = new QMimeData;
  data->setData(kMimeType, QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<int>(blob.size())));
  const QImage preview = PreviewImage(*document_);
  if (!preview.isNull()) data->setImageData(preview);
  QGuiApplication::clipboard()->setMimeData(data);
  return true;
}

void NxEmbeddedObj::Draw(QPainter& dc) const {
  if (!document_) return;
  const QImage preview = PreviewImage(*document_);
  if (!preview.isNull()) {
    dc.drawImage(destination_, preview);
    return;
  }
  dc.save();
  dc.setPen(QPen(Qt::black, 0));
  dc.setBrush(Qt::NoBrush);
  dc.drawRect(destination_.adjusted(0, 0, -1, -1));
  dc.drawText(destination_, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(document_->FileName));
  dc.restore();
}

int NxEmbeddedObj::DoVerb(int verb) {
  if (!document_) return kNoObject;
  if (verb != kOpenVerb) return 0;
  if (opened_.isEmpty()) {
    QTemporaryDir folder(QDir::tempPath() + "/trv2004-embedded-XXXXXX");
    folder.setAutoRemove(false);
    const QString name =
        document_->FileName.empty() ? QString("document") : QString::fromStdString(document_->FileName);
    const QString path = folder.filePath(QFileInfo(name).fileName());
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(document_->Document.data()),
                   static_cast<qint64>(document_->Document.size())) !=
            static_cast<qint64>(document_->Document.size())) {
      QDir(folder.path()).removeRecursively();
      return 1;
    }
    file.close();
    opened_ = path;
    openedFolder_ = folder.path();
  }
  const Opener& opener = CurrentOpener();
  const bool started = opener ? opener(opened_) : QDesktopServices::openUrl(QUrl::fromLocalFile(opened_));
  return started ? 0 : 1;
}

void NxEmbeddedObj::Close() {
  if (!document_ || opened_.isEmpty()) return;
  const QString copy = opened_;
  const auto edited = ReadFile(copy);
  bool keepCopy = false;
  if (!edited) {
    keepCopy = true;
  } else if (*edited != document_->Document) {
    if (!Ask) {
      keepCopy = true;
    } else if (Ask("Вграденият документ \"" + document_->FileName +
                   "\" е променен. Да се запазят ли промените в картата?")) {
      TEmbeddedDocument changed = *document_;
      changed.Document = *edited;
      if (!changed.Preview.empty()) changed.Preview = PreviewOf(*edited);
      const std::vector<std::uint8_t> blob = EncodeEmbeddedDocument(changed);
      if (OnSaveData && OnSaveData(Owner, blob.data(), static_cast<int>(blob.size())))
        document_ = std::move(changed);
      else
        keepCopy = true;
    }
  }
  if (keepCopy) {
    if (Tell)
      Tell(
          "Промените във вградения документ не могат да бъдат записани в картата. "
          "Редактираното копие остава във файла " +
          copy.toStdString());
  } else {
    QDir(openedFolder_).removeRecursively();
  }
  opened_.clear();
  openedFolder_.clear();
}

void NxEmbeddedObj::SetDestinationRect(int left, int top, int right, int bottom) {
  destination_ = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace tools
