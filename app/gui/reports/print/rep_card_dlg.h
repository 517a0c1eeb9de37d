// TRepWordRepKDlg: the benchmark card ("Реперен карнет"). The user picks a geodetic point and the
// reference points on the map view (the dialog hides meanwhile and shows again), sees the card
// window and the points as an echo over the view, and generates the card into the drawings layer,
// from where it goes to Word or to a CAD4 file. The host removes the card's objects when the card
// is closed.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/gui/reports/print/rep_card_generator.h"
#include "app/gui/reports/word/report_form.h"
#include "ui_rep_card_dlg.h"

class QFileDialog;
class TLayer;
class TLocator;
class TPanelWst;

// What the card's state allows.
struct CardState {
  bool Generated = false;
  bool PointPicked = false;
  bool HasRepPnts = false;
  bool CardInRedaction = false;
};
struct CardActions {
  bool Generate, AddRepPnt, AddVertex, AddSymbol, Clear, Hide, CadGen, WordGen, Remove, GeosetGroup;
  friend bool operator==(const CardActions&, const CardActions&) = default;
};
CardActions EnabledCardActions(const CardState& state);

// The card's own part of the form is laid out in rep_card_dlg.ui, a panel over the report form's
// content; "Изход в Word" is the report form's print button, set among the card's actions.
class TRepWordRepKDlg : public TWordReportForm, public Ui::TRepWordRepKDlg {
public:
  enum Action : int { kClose = 0, kPickGeoset, kAddGeoset, kAddVertices, kAddSymbol, kGenerated, kHide };
  static constexpr const char* kCaption = "Реперен карнет";

  TRepWordRepKDlg(QWidget* owner, TLayer* cardLayer, int templateIndex, CSDReportServicesImp& services);
  ~TRepWordRepKDlg() override;

  // 0 the card was closed, 4 a card was generated, 1 hidden.
  int Execute(int mode) override;
  std::vector<MadeObject> MadeObjects() const override { return made_.Objects; }

  // The card window around the centre (the picked point by default) at the scale (edScale's by
  // default); none without a point or with a scale that is not a whole number.
  std::optional<TUWindow> ComputeCardWindow(std::optional<TUPoint> centre = {}, std::optional<int> scale = {});
  // Draws the card; false with the reason shown when nothing was written.
  bool GenerateCard();
  // Deletes the card's texts outside its window and its frame.
  void acClearExecute();
  void acCadGenExecute();
  void PaintEcho(TPanelWst* panel);

  // Breaks the drawing midway, for tests of the one-unit drawing.
  std::function<void(const MadeObject&)> OnCardWritten;

  QPushButton* btnWordGen;

  // The state the dialog shows.
  int NextAction = kClose;
  TLayer* CardLayer;
  TLayer* GeosetLayer = nullptr;
  int GeosetInfo = 0;
  TUPoint GeosetPos{};
  std::vector<RepPnt> RepPnts;
  double XOffset = 0, YOffset = 0;
  TDrawArea SketchSize;
  int CardScale = 1000;
  TUWindow CardWindow{};
  bool CardWindowValid = false;
  bool Generated = false;
  const CardResult& Card() const { return made_; }

protected:
  bool HasPicture() const override { return true; }
  void DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale) override;
  bool WritesUserField(const std::string&) const override { return false; }
  void FillBookmarks(TWTReport& report) override;
  void reject() override { CloseBtnClick(); }

private:
  void Finish(int action);
  void CloseBtnClick();
  void UpdateActions();
  void RedrawView();
  void InitSketchSize();
  void ScaleChanged();
  void OffsetChanged();
  void PickGeoset();
  void AddGeosetRepPnt();
  void AddSymbolRepPnt();
  void AddVertexRepPnts();
  void OnVertexPicked(TLocator& locator);
  void AppendRepPnt(const RepPnt& point);
  void FillGrid();
  void acRemoveExecute();

  CardResult made_;
  int lastGridRow_ = -1;
  IIOServicesBase::TPaintEvent previousPaint_;
};

// The dialog of the benchmark card, for the Word reports of its DialogType.
std::unique_ptr<ReportDialog> MakeBenchmarkCard(QWidget* owner, int templateIndex, CSDReportServicesImp& services);
