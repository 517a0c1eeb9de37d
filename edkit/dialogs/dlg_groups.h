// TDlgGroups: the dialog in which the user arranges the user-object classes of a layer into named
// groups, one set per primitive kind: groups made, deleted and reordered, classes put into a group,
// taken out and ordered in it. Every change is posted to the layer's user-object table at once.
#pragma once

#include <QDialog>
#include <QString>

#include "edkit/tool_windows/class_sampler.h"
#include "ui_dlg_groups.h"

class QListWidget;
class QMenu;
class QAction;
class TBundles;
class TLayer;

// The form is laid out in dlg_groups.ui; the tabs of the kinds and the lists' menus come from the code.
class TDlgGroups : public QDialog, public Ui::TDlgGroups {
public:
  static constexpr int kGroupNameLength = 79;
  // The result of "Направи по подразбиране": the main program makes the grouping its template.
  static constexpr int kMadeDefault = 1234;

  TDlgGroups(QWidget* owner, TLayer* layer);
  void setLayer(TLayer* layer);

  // --- state ----------------------------------------------------------------------------------
  TLayer* Layer = nullptr;
  TBundles* MapBundles = nullptr;
  short Kind = 1;
  short GroupCode = 201;
  int UserIndex = 0;
  QString UserName;
  TClassSampler Sampler;

  // --- controls -------------------------------------------------------------------------------
  QMenu* miDel;
  QAction* miDelUO;
  QMenu* miAdd;
  QAction *miAddToGroup, *miShowCodes;

  // --- event handlers -------------------------------------------------------------------------
  void tcPrimitivesChange();
  void bnAddGroupClick();
  void bnDelGroupClick();
  void bnAddToGroupClick();
  void bnSetDefaultClick();
  void cbNoGroupClick();
  void lbGroupsClick();
  void lbUOClick(QListWidget* list);
  void miAddPopup();
  void miDelPopup();
  void miDelUOClick();
  void miShowCodesClick();
  // A drag of a row of `source` released over `target` at the point of its viewport.
  void DragDrop(QListWidget* source, QListWidget* target, QPoint at);
  bool DragOver(QListWidget* source, QListWidget* target) const;

  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void loadPrimUOs();
  void loadPrimGroups();
  void loadGroupUOs();
  void addUOtoGroup();
  void delUOfromGroup();
  void FillGroupUOOrder();
  void drawCurUO();
  void lbGroupsDragDrop(QPoint at);
  void lbGroupUODragDrop(QListWidget* source, QPoint at);
  int ChosenGroup() const;
};
