// NxEmbeddedObj: the container of one embedded document of a map. It is made from a user's file,
// from a stored blob or from the clipboard, draws its preview (or a framed placeholder with the file
// name), opens a temporary copy in the desktop's program for the document's type, and on close
// takes an edited copy back when the user confirms, handing the new blob to its save event.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/embedded_blob.h"

class QPainter;

namespace tools {

class NxEmbeddedObj {
public:
  // The verb that opens the document in its own program.
  static constexpr int kOpenVerb = -2;
  // DoVerb's answer without a document (the window system's E_POINTER).
  static constexpr int kNoObject = static_cast<int>(0x80004003u);
  // The clipboard format of an embedded document: the blob.
  static constexpr const char* kMimeType = "application/x-trv2004-embedded-object";

  // Opens a file in the desktop's program; true when it could be started. Tests put their own.
  using Opener = std::function<bool(const QString& path)>;
  static Opener SetOpener(Opener opener);
  // Receives the owner value and the new blob after the user kept an edit; answers whether it
  // was stored. The blob is freed afterwards, so the event copies it.
  using SaveEvent = std::function<bool(std::int32_t owner, const void* blob, int size)>;
  // Asks the user a yes-or-no question (true: yes), and tells the user of a failure. Without a
  // question an edit is never taken: its copy stays on disk.
  using Question = std::function<bool(const std::string& text)>;
  using Notice = std::function<void(const std::string& text)>;

  NxEmbeddedObj();
  ~NxEmbeddedObj();
  NxEmbeddedObj(const NxEmbeddedObj&) = delete;
  NxEmbeddedObj& operator=(const NxEmbeddedObj&) = delete;

  // "Insert object": the file's bytes, name and type, with a preview when it is a picture.
  bool CreateFromFile(const QString& path);
  bool CreateFromData(int size, const void* bytes);
  bool CreateFromClipboard();
  static bool IsEmbeddedObjInClp();
  void DestroyObject();
  bool HasObject() const { return document_.has_value(); }
  const TEmbeddedDocument* Document() const { return document_ ? &*document_ : nullptr; }

  // The blob of the document (empty without one).
  std::vector<std::uint8_t> GetObjectData() const;
  bool SendToClipboard() const;
  void Draw(QPainter& dc) const;
  // 0, kNoObject without a document, 1 when the copy cannot be written or opened.
  int DoVerb(int verb);
  // Ends the editing: when the opened copy differs from the document the user is asked whether to
  // keep the changes; kept ones go to the save event. A copy that cannot be read or stored stays
  // where it is and the user is told so; otherwise it is removed.
  void Close();
  // The opened temporary copy (empty when none).
  const QString& OpenedCopy() const { return opened_; }

  QRect GetDestinationRect() const { return destination_; }
  void SetDestinationRect(int left, int top, int right, int bottom);

  std::int32_t Owner = 0;
  SaveEvent OnSaveData;
  Question Ask;
  Notice Tell;
  std::string AppName = "ТАРВИК";
  std::string DocName = "ТАРВИК карта";

private:
  std::optional<TEmbeddedDocument> document_;
  QRect destination_{0, 0, 10, 10};
  QString opened_;
  QString openedFolder_;
};

}  // namespace tools
