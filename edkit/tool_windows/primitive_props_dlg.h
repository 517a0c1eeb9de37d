// TPrimitivePropsDlg: the tool window of the map view's new-object and edit tools. In new mode it
// holds everything about the primitive to be made except its points (class, chain or polygon
// class, text, rotation, alignment, geodetic values, picture, linear object, arc and circle) and
// creates it from the points the tool collects; in edit mode it shows a picked primitive's class
// and values and changes them for it, for every primitive of its kind in the editing window, or
// for the view's selection.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "edkit/tool_windows/a_tool_form.h"
#include "edkit/tool_windows/class_sampler.h"
#include "edkit/tool_windows/prim_props_rules.h"
#include "utils/coordinates.h"
#include "utils/local_array.h"
#include "viewkit/bundles.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class ILastSelectedPrimitive;
class THintListBox;
class TLayer;
class TPanelWst;
class TPrimitive;
class TSampleGrid;

class TPrimitivePropsDlg : public TAToolForm {
public:
  static constexpr int kClientWidth = 286, kClientHeight = 349;
  static constexpr const char* kBundlesFileName = "DisplayBundles.ini";
  // The largest picture file a new picture primitive takes, read whole into its row.
  static constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
  // The picture's bytes when the file is a bitmap this program can store; otherwise the user is
  // told why, before the file is read whole.
  static std::optional<QByteArray> PictureBytes(const QString& path);

  using TSelectPrimEvent = std::function<void(TPrimitivePropsDlg* sender, TPrimitive* prim, bool select)>;
  using TNewPrimitiveEvent =
      std::function<void(TPrimitivePropsDlg* sender, short kind, TPrimitive* prim, bool& accept)>;
  using TPrimChangedEvent = std::function<void(TPrimitivePropsDlg* sender, TPrimitive* prim)>;
  using TGetSelectedEvent = std::function<void(TPrimitivePropsDlg* sender, std::set<int>& infos)>;

  TPrimitivePropsDlg(QWidget* owner, TPanelWst* view, short kind, ILastSelectedPrimitive* last);
  ~TPrimitivePropsDlg() override;

  void SetPrimType(short kind);
  void SetPrimST(TNewPrimSubType subType);
  // Edit mode on the current row of a kind table; null goes back to new mode.
  void SetEditPrim(TPrimitive* prim);
  void SelectPrimitive(short group, int userIndex);
  void SelectUserIndex(int userIndex);
  void EditSelected(const std::set<int>& infos, int classValue);
  void CreateObject(const TLocalArray<TUPoint, 0>& points);
  void CreateArc(TUPoint p1, TUPoint p2, TUPoint p3, double chord);
  void CreateCircle(TUPoint p1, TUPoint p2, double chord);
  static bool IsSupportedPrim(int kind) { return prim_props::IsSupportedPrim(kind); }
  int GetTXAlign() const;
  void SetTXAlign(int code);
  void DefSelectPrim(TPrimitivePropsDlg* sender, TPrimitive* prim, bool select);

  // The bundle file the window loads when shown: "DisplayBundles.ini" in the program's folder.
  std::filesystem::path BundlesFile;
  // The picture file chosen for a new picture, asked when "..." is pressed.
  std::function<QString()> OnAskPictureFile;

  // --- state ----------------------------------------------------------------------------------
  TPanelWst* View;
  TClassSampler Sampler;
  TLayer* Layer = nullptr;
  short GroupCode = 0;
  int UserIndex = 0;
  QString UserName;
  double PreviewAngle = 0;
  short Kind;
  TNewPrimSubType SubType = nstPlain;
  int EditInfo = 0;
  ILastSelectedPrimitive* LastSelected;
  bool Ready = false;
  TSelectPrimEvent OnSelectPrim;
  TNewPrimitiveEvent OnNewPrimitive;
  TPrimChangedEvent OnPrimChanged;
  TGetSelectedEvent OnGetSelected;
  TBundles Bundles;

  // --- controls -------------------------------------------------------------------------------
  QLabel* lbGroup;
  QComboBox* cbGroup;
  QTabWidget* tcPrimitives;
  QWidget *tsCH, *tsPG, *tsSB, *tsTX, *tsGS, *tsIX;
  QWidget* pnCHPGTX;
  QLineEdit* edCHType;
  THintListBox* lbUO;
  QWidget* pbView;
  QCheckBox* cbLinObj;
  QToolButton* sbLinObj;
  QPushButton* btnCirArcProps;
  QLabel* lbLNClass;
  QCheckBox* cbClassEnabled;
  QSlider* tbLNClass;
  QWidget* pnLinParams;
  QLineEdit *edNumLines, *edDist;
  QRadioButton *rbLeft, *rbRight, *rbLeftRight;
  QWidget* pnlCirProps;
  QTabWidget* pcCirArcProps;
  QGroupBox *rgCircleType, *rgArcType;
  QLineEdit* edHorda;
  QSlider* tbPGClass;
  QWidget *pnSB, *pnGS;
  TSampleGrid* dgSBGS;
  QLineEdit* edSBRot;
  QSpinBox* udSBRot;
  QLineEdit* edTX;
  QLineEdit* edTXRot;
  QSpinBox* udTXRot;
  QGroupBox* grpTXAlign;
  QGroupBox* gbGSCoords;
  QLineEdit *edGSXCoord, *edGSYCoord, *edGSh, *edGSclass, *edGSclassh;
  QLabel* imIXView;
  QLineEdit* edIXpath;
  QToolButton* sbIXpath;
  QLineEdit *edIXHeight, *edIXWidth;
  QCheckBox* cbIXScaled;
  QCheckBox *cbWindow, *cbSelected;
  QPushButton* bnChange;

  // The chosen entries of the radio groups (0 the first).
  int CircleType() const;
  int ArcType() const;
  // The chain type and polygon type the tracks stand for.
  int ChainType() const;
  int PolygonType() const;

  // --- event handlers, also run by program --------------------------------------------------
  void tcPrimitivesChange();
  void cbGroupChange();
  void lbUOClick();
  void dgSBGSClick();
  void sbIXpathClick();
  void sbLinObjClick();
  void cbLinObjClick();
  void bnChangeClick();
  void udSBRotClick();
  void cbWindowClick();
  void cbSelectedClick();
  void cbClassEnabledClick();
  void edCHTypeChange();
  void btnCirArcPropsClick();
  void tbLNClassChange(QSlider* track);
  void BundlesLoaded();
  // Loads the picture into the preview; false when it is none.
  bool LoadPicture(const QString& path);

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TChangeReport;

  void FormCreate();
  void FormShow();
  void FormHide();
  void BuildTop();
  void BuildChainPage();
  void BuildPolygonPage();
  void BuildSymbolPage();
  void BuildTextPage();
  void BuildGeoPointPage();
  void BuildPicturePage();
  void BuildBottom();
  QSpinBox* RotationUpDown(QWidget* page, QLineEdit* edit, int x, int y);

  void ChangeDlgType(bool edit);
  void EvalCaption();
  void loadPrimGroups();
  void loadGroupUOs();
  void drawCurUO();
  void GetEditPrimData();
  void SetTrackBarPos(TPrimitive* prim);
  void OnUserIndexChange();
  void chTypeInWin(int classValue);
  void pbViewPaint(QPainter& painter);
  void dgSBGSDrawCell(QPainter& painter, const QRect& rect, int number);
  void ApplyEditEnabling();
  void ChooseClassItem(int item);
  int GroupNumber() const;
  bool HasClassList() const;
  int ClassValue() const;
  // The kind table of Kind positioned on EditInfo; null when the row is gone.
  TPrimitive* EditedRow();
  void Highlight(bool select);
  // The change of the edited primitive: every value checked first, then class and values stored
  // as one step of undo or not at all.
  void ChangeEdited(int classValue);
  int CreateKind(TPrimitive& table, const TLocalArray<TUPoint, 0>& points);
  int CreateChain(TPrimitive& table, const TLocalArray<TUPoint, 0>& points);
  int CreateMarked(TPrimitive& table, const TUPoint& at);
  int CreatePicture(TPrimitive& table, const TUPoint& at);
  std::optional<double> Chord(double given);
  void DrawNewChains(TPrimitive& table, const TLocalArray<unsigned int, 0>& infos);
  // Draws the new chains of an arc or circle, or names the failure.
  void FinishCurve(int code, const TLocalArray<unsigned int, 0>& made);
  void ReportFailures(const TChangeReport& report);

  QButtonGroup* circleTypes_ = nullptr;
  QButtonGroup* arcTypes_ = nullptr;
  QList<QRadioButton*> alignButtons_;
  // Why the last creation was refused, when the engine's code does not say it; shown instead.
  std::string refusal_;
};
