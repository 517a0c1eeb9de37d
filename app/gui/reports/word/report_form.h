// TSDReportForm: the base of every report dialog. It holds the document's report services, into
// which the main window stores what the user picked on the map between two runs; Execute's result
// says whether the user wants to pick.
//
// TWordReportForm: the dialog of a Word template with the flow every Word report shares: the pick
// taken from the services, the free fields of the template in a grid, and the print button that
// makes the document from the template (picture, free fields, map texts, the report's own
// bookmarks, linked fields), saves it under a name of the minute in the reports folder and opens it
// with the desktop's program. A failure saves and opens nothing, shows its message and keeps the
// dialog open.
#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>

#include "app/gui/reports/word/report_services.h"
#include "app/gui/reports/word/word_templates.h"
#include "app/gui/shell/report_dialogs.h"
#include "formkit/word_report.h"

class QPushButton;
class QTableWidget;
class QVBoxLayout;

class TSDReportForm : public QDialog, public ReportDialog {
public:
  // Results of Execute beside ReportDialog::kWantsMap.
  static constexpr int kClosed = 0;

  TSDReportForm(QWidget* owner, CSDReportServicesImp& services);

  void SetLastPrimitive(int info) override;
  void SetLastWindow(const TUWindow* window) override;

protected:
  CSDReportServicesImp& ReportServices;
};

class TWordReportForm : public TSDReportForm {
public:
  // What the report is about, picked on the map.
  enum class PickKind { kPolygon, kGeoset, kWindow };
  // The resolution of the picture in the document: the screen's pixels print blurred.
  static constexpr int kPictureDpi = 300;

  // "Невалиден индекс на шаблон." for a bad index.
  TWordReportForm(QWidget* owner, int templateIndex, CSDReportServicesImp& services, PickKind pick);

  // Takes the object picked since the last run, if any, and shows the dialog modally.
  int Execute(int mode) override;
  // The print button: makes, saves and opens the document; false (the message shown) on a failure.
  virtual bool Print();

  // How the saved document, or the folder of a group of them, is opened: the desktop's program for
  // its type unless replaced; false when there is none. Gives the one before.
  using OpenDocument = std::function<bool(const std::filesystem::path& file)>;
  static OpenDocument SetOpenDocument(OpenDocument open);

  const TWordTmlCfg& Template() const { return template_; }
  bool HasObject() const { return hasObject_; }
  // The polygon the report is about: picked on the map or found by number.
  int PickedPolygon() const { return PickedInfo; }
  QTableWidget& UserFields() const { return *userFields_; }
  QPushButton& PickButton() const { return *pickButton_; }
  QPushButton& PrintButton() const { return *printButton_; }
  QPushButton& CloseButton() const { return *closeButton_; }

  // The polygon sketch's options of the picture.
  int Hatch = -1;
  bool Border = false;
  int HatchColour = -1;
  bool PointNumbers = false;
  bool SideLengths = false;

protected:
  // The free fields' grid fitted to its captions and high enough for its rows, as the dialog shows.
  void showEvent(QShowEvent* event) override;
  // Says in the status bar what was saved where, and opens it with the desktop's program; a box
  // says it, with `noProgram` after it, when there is none.
  void TellSaved(const std::filesystem::path& saved, const std::string& said, const std::string& noProgram);
  // The report's own place for its controls, above the free fields.
  QVBoxLayout& Content() const { return *content_; }
  // Whether the document gets the picture of the object.
  virtual bool HasPicture() const { return pick_ == PickKind::kPolygon; }
  // Draws the picture of the object at the size; `scale` gets the scale drawn at.
  virtual void DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale);
  // Whether a free field of that name receives its text.
  virtual bool WritesUserField(const std::string& name) const { return !name.empty() && name[0] == 'u'; }
  // The text a free field of that name receives for the user's text.
  virtual std::string UserFieldText(const std::string& name, const std::string& text) const { return text; }
  // Whether the print button is enabled when the dialog shows.
  virtual bool CanPrint() const { return hasObject_; }
  // The report's own bookmarks, before the picture and after it.
  virtual void FillBookmarks(TWTReport& report) {}
  virtual void FillBookmarksAfterPicture(TWTReport& report) {}
  // When the linked fields of the template are updated from their files: after the picture went
  // in, before it, or never.
  enum class LinkedFieldPass { kAfterPicture, kBeforePicture, kNone };
  virtual LinkedFieldPass LinkedFields() const { return LinkedFieldPass::kAfterPicture; }
  // The picked object came: the dialog shows its data.
  virtual void ObjectPicked() {}

  int PickedInfo = 0;
  TUWindow PickedWindow{};

  // The document made in memory; raises with the step's message.
  void FillDocument();
  TWTReport& Report() { return report_; }

private:
  // The picture as PNG at the print resolution, through a scratch file that goes once read.
  std::string PicturePng(int& scale);
  void TakePick();

  int templateIndex_;
  TWordTmlCfg template_;
  PickKind pick_;
  int result_ = kClosed;
  bool hasObject_ = false;
  TWTReport report_;
  QVBoxLayout* content_;
  QTableWidget* userFields_;
  QPushButton* pickButton_;
  QPushButton* printButton_;
  QPushButton* closeButton_;
};
