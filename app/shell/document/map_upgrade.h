// TUpdateMapDlg: brings a map folder written by an older version of the program up to this
// version's structure, showing each step in its log. The first phase runs on the closed folder:
// the layer list, the intersections table, and for every layer folder its user-object classes and
// the structure of its semantic database; it is all or nothing for the map's own tables (held in
// one transaction per folder until every step went through). The second phase runs on the open
// map: the stored windows of symbols, geodetic points and texts of a layer, in one redaction.
#pragma once

#include <QDialog>

#include <string>

class CMapDocument;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TLayer;

class TUpdateMapDlg : public QDialog {
public:
  explicit TUpdateMapDlg(QWidget* owner = nullptr);

  // The first phase; nothing for a null document. A failure leaves the layer list and the classes
  // as they were and passes on.
  void UpdateMap(const std::string& folder, CMapDocument* document);
  // The second phase for one layer; nothing for a null one. A failure leaves the layer as it was.
  void RegenerateLabels(TLayer* layer);
  // The end: the result in a message, then the log shown modally until the user confirms it.
  void Finish(bool succeeded);

  void Log(const std::string& line);
  std::string LogText() const;

  static int GetLayerKindByFolder(std::string folderName);
  static std::string GetLayerNameByFolder(const std::string& folderName);

  CMapDocument* MapDocument = nullptr;

private:
  QPlainTextEdit* mProgress;
  QProgressBar* cgProgress;
  QPushButton* btnOK;
};
