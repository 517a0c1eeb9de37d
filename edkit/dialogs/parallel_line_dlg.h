// TParallelLineDlg: the window of the map view's parallel-line tool. The user picks a chain of any
// layer of the map; the window marks its start and direction on the view and generates chains
// parallel to it, on its left, its right or both sides, in its own layer with the chosen class.
#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

#include "edkit/tool_windows/class_sampler.h"
#include "utils/coordinates.h"
#include "viewkit/bundles.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class THintListBox;
class TLayer;
class TPanelWst;
class TPrimitive;

namespace parallel_line {

inline constexpr double kMinDistance = 0.005, kMaxDistance = 300.0;
// Sides as chain generation takes them.
inline constexpr int kBothSides = 0, kLeftSide = 1, kRightSide = 2;

// The distance typed, when it is a number within the limits.
std::optional<double> Distance(const QString& text);

// Where and how large the direction marker stands on a chain starting at `first` towards `second`
// at the view scale 1:`scale`: lifted by a unit for every thousand of the scale.
struct TMarkerPlace {
  TUPoint pos;
  double angle;
  int factor;
};
TMarkerPlace MarkerPlace(TUPoint first, TUPoint second, int scale);

}  // namespace parallel_line

class TParallelLineDlg : public QWidget {
public:
  static constexpr int kClientWidth = 279, kClientHeight = 391;
  static constexpr const char* kBundlesFileName = "DisplayBundles.ini";
  // The symbol bundle of the direction marker.
  static constexpr int kMarkerBundle = 171;
  // MarkerAngle while no marker is drawn.
  static constexpr double kNoMarker = -1.0;

  using TSelectPrimEvent = std::function<void(QObject* sender, TPrimitive* prim, bool select)>;

  TParallelLineDlg(QWidget* owner, TLayer* layer, TPanelWst* view, short kind);
  ~TParallelLineDlg() override;

  void SetEditPrim(TPrimitive* prim);
  // Redraws the direction marker of the picked chain.
  void rb_LeftClick();
  static bool IsSupportedPrim(int kind);
  void SetPrimType(short kind);
  void SetTrackBarPos(TPrimitive* chain);
  void DefSelectPrim(QObject* sender, TPrimitive* prim, bool select);

  // The bundle file loaded when the window is shown: "DisplayBundles.ini" in the program's folder.
  std::filesystem::path BundlesFile;

  // --- state ----------------------------------------------------------------------------------
  TPanelWst* View;
  TClassSampler Sampler;
  TLayer* SourceLayer = nullptr;
  TLayer* Layer;
  short GroupCode;
  int UserIndex = 0;
  QString UserName;
  TSymbolBundle Marker{};
  TUPoint MarkerPos{};
  double MarkerAngle = kNoMarker;
  TPrimitive* SourceChain = nullptr;
  short Kind;
  TSelectPrimEvent OnSelectPrim;
  TBundles Bundles;

  // --- controls -------------------------------------------------------------------------------
  QComboBox* cbGroup;
  THintListBox* lbUO;
  QWidget* pbView;
  QSlider* tbLNClass;
  QLineEdit* edLineDist;
  QRadioButton *rb_Left, *rb_Right, *rbBoth;
  QPushButton* bnGenerate;

  // --- event handlers -------------------------------------------------------------------------
  void cbGroupChange();
  void lbUOClick();
  void tbLNClassChange();
  void edLineDistChange();
  void bnGenerateClick();
  void BundlesLoaded();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormCreate();
  void loadPrimGroups();
  void loadGroupUOs();
  void drawCurUO();
  void pbViewPaint(QPainter& painter);
  void Select(bool select);
  void DrawMarker(std::uint32_t color, int factor);
  int Side() const;

  int sourceInfo_ = 0;
  int markerFactor_ = 0;
};
