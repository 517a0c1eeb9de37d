// TFiltersEditDlg: the editor of a map's current display filter. The first tab shows and toggles
// which layers and kinds are drawn and can be picked, which user-object classes are hidden, and
// the drawing order; the second the drawing options of derived objects; the third the date each
// layer is viewed at. The first and third tabs act on the map at once; OK stores the drawing
// options and the whole filter under the current name; "Отказ" puts back the flags, masks, order
// and dates the map had when the editor was bound to it.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "ui_filters_edit_dlg.h"
#include "utils/calendar.h"

class QListWidget;
class QToolButton;
class TLayerItem;
class TMap;
class TMemoryStream;

// The form is laid out in filters_edit_dlg.ui: three columns of a list and its buttons on the first tab.
class TFiltersEditDlg : public QDialog, public Ui::TFiltersEditDlg {
public:
  // The icons of a row, as the editor loads them.
  enum TIcon { kDrawn, kHidden, kPickable, kNotPickable, kIconCount };
  // The speed buttons' tags.
  enum TAllTag { kAllVisible = 1, kAllHidden = 2, kAllSelectable = 3, kAllNotSelectable = 4 };

  explicit TFiltersEditDlg(QWidget* owner);
  ~TFiltersEditDlg() override;

  void Set_Map(TMap* map);
  void Set_InitLayer(const std::string& name);

  TMap* Map = nullptr;
  // Beside the layers and the kinds, by tag 1 to 4; beside the user objects, tags 1 and 2.
  std::array<QToolButton*, 4> sbLayers, sbPrimitives;
  std::array<QToolButton*, 2> sbUserObjects;
  std::array<QCheckBox*, 6> cbLNClass;
  std::array<QCheckBox*, 4> cbPGClass;

  // A click or a drag in one of the three owner-drawn lists, at a point of its viewport.
  void ListPress(QListWidget* list, QPoint at, Qt::KeyboardModifiers keys);
  void ListRelease(QListWidget* list, QPoint at);
  void MoveKind(int from, int to);
  void pnColorClick();
  // Draws a row of one of the three lists.
  void DrawRow(QListWidget* list, QPainter& painter, const QRect& rect, int row, bool selected);

  void accept() override;
  void reject() override;

private:
  TLayerItem* LayerItem(int row) const;
  void ShowLayer(bool force = false);
  void ShowKind(bool force = false);
  // The layer of the date list's selected row.
  TLayerItem* DatedItem() const;
  void ShowDate();
  void DateChanged();
  void SetAll(QListWidget* list, int tag);
  void SetAllUserObjects(int tag);
  void MoveLayer(int from, int to);
  void ReadOptions();
  void WriteOptions();
  QColor PanelColor() const;
  void SetPanelColor(const QColor& color);
  // The layer viewed at the date, with its kind objects' row filters rebuilt and its view cache
  // emptied.
  void ApplyDate(TLayerItem& item, TDateTime date);

  std::array<QPixmap, kIconCount> icons_;
  int lastLayer_ = -1, lastKind_ = -1;
  QListWidget* dragList_ = nullptr;
  int dragRow_ = -1;
  // What "Отказ" puts back: the filter as the map wrote it, and each open layer's date.
  std::unique_ptr<TMemoryStream> opened_;
  std::map<TLayerItem*, TDateTime> openedDates_;
};
