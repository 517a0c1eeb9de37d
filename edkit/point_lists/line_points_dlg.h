// TLinePointsDlg: the non-modal window that numbers the vertices of chains. It lists the vertices
// of the chains its tool feeds it (an end at a node once), lets the user type numbers or number the
// rows in sequence, writes them with "&Запис" (an end number to every chain at the node), and shows
// the numbers and the selected vertex over the map view through the services' overlay painter.
// A vertex whose number could not be written, or whose cell is not an integer, is listed again.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "edkit/point_lists/chain_points.h"
#include "edkit/services/io_services_base.h"
#include "ui_line_points_dlg.h"

class TBundles;
class TPanelWst;
class TPrimitiveCH;
class TPrimitiveND;

// The form is laid out in line_points_dlg.ui; the texts that the line's data replace come from the code.
class TLinePointsDlg : public QDialog, public Ui::TLinePointsDlg {
public:
  using TLocateLine = std::function<void(TLayer* layer, int chainInfo)>;
  using TSaveBegin = std::function<void()>;
  using TSaveEnd = std::function<void(bool allSaved)>;
  using TNotify = std::function<void(QObject* sender)>;

  // The grid's columns.
  static constexpr int kPointColumn = 0, kNumberColumn = 1;
  // The pen of the selection circles: a window-system colour value (0x00BBGGRR).
  static constexpr std::uint32_t kSelectionColor = 2615788;
  static constexpr int kOuterRadius = 6, kInnerRadius = 5;

  // Installs its painter in the services, keeping the one it replaces.
  TLinePointsDlg(QWidget* owner, IIOServicesBase& services);
  ~TLinePointsDlg() override;

  void SetChain(TLayer* layer, int chainInfo);
  void SetChains(TLayer* layer, const std::vector<int>& chainInfos);
  void SetPoints(TLayer* layer, const std::vector<ChainPoint>& points);
  void SetLocateLineCallback(TLocateLine callback) { locateLine_ = std::move(callback); }
  void SetSaveBeginEvent(TSaveBegin event) { saveBegin_ = std::move(event); }
  void SetSaveEndEvent(TSaveEnd event) { saveEnd_ = std::move(event); }
  TNotify OnExitClick;
  // Gives the services their previous painter back and redraws the view without the numbers.
  void HideNumbers();

  // The layer's chain or node table positioned on the object; null without a layer or object.
  TPrimitiveCH* GetChain(int info);
  TPrimitiveND* GetNode(int info);
  // Writes one number in its own update group; a failure lists the vertex as not saved.
  bool SetPointNumber(const ChainPoint& point, int number);

  const std::vector<ChainPoint>& Points() const { return points_; }
  const std::vector<ChainPoint>& Unsaved() const { return unsaved_; }
  int Selected() const { return selected_; }

  void AutoNumberButtonClick();
  void SaveButtonClick();
  void PointsListEditorSelectCell(int row);
  void btnCloseClick();
  void FormCreate();
  // The overlay: the numbers, then the selection circles in XOR (drawn twice they vanish).
  void PaintEvent(TPanelWst* panel, TBundles* bundles);
  void DrawPointNumbers(TPanelWst& panel);
  void DrawSelectedPoint(TPanelWst& panel);

private:
  void Fill(TLayer* layer, const std::vector<TListedVertex>& rows);
  void RedrawView();
  void ShowLabels(const QString& line, const QString& type);
  // The vertex's number as stored now, 0 when it has none.
  int StoredNumber(const ChainPoint& point);

  IIOServicesBase& services_;
  IIOServicesBase::TPaintEvent previousPaint_;
  // Whether the services still hold this window's painter.
  bool painting_ = false;
  TLayer* layer_ = nullptr;
  std::vector<ChainPoint> points_;
  std::vector<ChainPoint> unsaved_;
  int selected_ = -1;
  TLocateLine locateLine_;
  TSaveBegin saveBegin_;
  TSaveEnd saveEnd_;
};
